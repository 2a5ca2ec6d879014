/*
 * Edits a title text and four switches kept in the first row, by ID, of a settings table in the
 * local Adata database. FormShow fills the controls when the dialog is shown. SpeedButton1Click
 * checks the permission, asks for confirmation and writes the settings together with a log entry,
 * then closes the dialog; SpeedButton2Click closes it without writing.
 */
#include "client/frame/FWTWH_XTQTSZ.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/LocalDb.h"
#include "client/kit/QuanXian.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVariant>

namespace {
// Used as the window title, which also goes into the log entry, and as the module name for the
// permission check.
const QString kSettingsModule = QStringLiteral("系统基本设置");
const QString kSettingsTable = QStringLiteral("系统配置数据表");
}  // namespace

TWTWH_XTQTSZ::TWTWH_XTQTSZ(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kSettingsModule);
    setFixedSize(380, 236);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 8, 364, 180);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("基本配置"));
    PageControl1->addTab(TabSheet2, QStringLiteral("运行配置"));

    Label1 = new QLabel(QStringLiteral("软件标题"), TabSheet1);
    Label1->setGeometry(16, 20, 64, 24);
    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setGeometry(84, 20, 256, 24);
    Label2 = new QLabel(QStringLiteral("提示：可软件本软件标题改成您的标题"), TabSheet1);
    Label2->setGeometry(16, 56, 324, 24);
    CheckBox4 = new QCheckBox(QStringLiteral("开启"), TabSheet1);
    CheckBox4->setGeometry(16, 92, 120, 24);

    CheckBox1 = new QCheckBox(QStringLiteral("开启来电监视"), TabSheet2);
    CheckBox1->setGeometry(24, 20, 200, 24);
    CheckBox2 = new QCheckBox(QStringLiteral("开启短信功能"), TabSheet2);
    CheckBox2->setGeometry(24, 52, 200, 24);
    CheckBox3 = new QCheckBox(QStringLiteral("开启事务提醒"), TabSheet2);
    CheckBox3->setGeometry(24, 84, 200, 24);
    PageControl1->setCurrentWidget(TabSheet2);

    SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton1->setGeometry(212, 198, 75, 28);
    SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
    SpeedButton2->setGeometry(297, 198, 75, 28);
    // Push buttons in a dialog are auto-default, so Enter in the title box would otherwise press
    // one of them.
    SpeedButton1->setAutoDefault(false);
    SpeedButton2->setAutoDefault(false);
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, &TWTWH_XTQTSZ::SpeedButton1Click);
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, &TWTWH_XTQTSZ::SpeedButton2Click);
}

void TWTWH_XTQTSZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; reloading then would overwrite unsaved input.
    if (!e->spontaneous()) ui::guarded([this] { FormShow(); });
}

void TWTWH_XTQTSZ::FormShow() {
    QSqlQuery ADO(localdb::adata());
    if (!ADO.exec(QStringLiteral("select * from ") + kSettingsTable + QStringLiteral(" ORDER BY ID")))
        throw LocalDbError(ADO.lastError().text());
    // With an empty table the controls keep their state, and a later save inserts the first row.
    if (!ADO.next()) {
        ui::dialogs().message(QStringLiteral("您好"), QStringLiteral("数据不存在或已删除，请与我们联系"), ui::Icon::Error);
        return;
    }
    Edit1->setText(ADO.value(QStringLiteral("文本1")).toString());
    // The numbers are shifted: CheckBox4 holds True1, and CheckBox1 to CheckBox3 hold True2 to
    // True4.
    CheckBox4->setChecked(ADO.value(QStringLiteral("True1")).toBool());
    CheckBox1->setChecked(ADO.value(QStringLiteral("True2")).toBool());
    CheckBox2->setChecked(ADO.value(QStringLiteral("True3")).toBool());
    CheckBox3->setChecked(ADO.value(QStringLiteral("True4")).toBool());
}

void TWTWH_XTQTSZ::SpeedButton1Click() {
    CL_GengXin();
    if (!PermissionGate(kSettingsModule).allows(1)) {
        ui::info(QStringLiteral("您没有当前权限，请与超级管理员联系"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否保存基本配置"))) return;

    QSqlDatabase db = localdb::adata();
    // Every failed step throws, so the one catch below can roll back and report.
    const auto fail = [](const QSqlError& e) { throw LocalDbError(e.text()); };
    try {
        if (!db.transaction()) fail(db.lastError());
        QSqlQuery ADO(db);
        if (!ADO.exec(QStringLiteral("select ID from ") + kSettingsTable + QStringLiteral(" ORDER BY ID LIMIT 1")))
            fail(ADO.lastError());
        const bool hasRow = ADO.next();
        // Copied out before finish(), because the result can no longer be read after it; the same
        // query object is then prepared again for the write.
        const QVariant id = hasRow ? ADO.value(0) : QVariant();
        ADO.finish();
        if (hasRow)
            ADO.prepare(QStringLiteral("UPDATE ") + kSettingsTable
                        + QStringLiteral(" SET 文本1 = ?, True1 = ?, True2 = ?, True3 = ?, True4 = ? WHERE ID = ?"));
        else
            ADO.prepare(QStringLiteral("INSERT INTO ") + kSettingsTable
                        + QStringLiteral(" (文本1, True1, True2, True3, True4) VALUES (?, ?, ?, ?, ?)"));
        ADO.addBindValue(Edit1->text());
        // CheckBox4 goes first to match True1 in both statements; a different order would swap the
        // switches.
        for (QCheckBox* box : {CheckBox4, CheckBox1, CheckBox2, CheckBox3}) ADO.addBindValue(box->isChecked() ? 1 : 0);
        // Both statements share the first five values; only the update has a sixth placeholder,
        // for the ID.
        if (hasRow) ADO.addBindValue(id);
        if (!ADO.exec()) fail(ADO.lastError());
        ADO.finish();
        // The log row goes before the commit: if it cannot be written, the
        // settings stay as they were rather than changing unrecorded.
        CL_CaoZuoJiLu(windowTitle(), QStringLiteral("修改公司基本配置成功"), QStringLiteral("修改成功"));
        if (!db.commit()) fail(db.lastError());
    } catch (...) {
        // Also reached when the log call throws. The dialog stays open with the input intact, so
        // the user can try again.
        db.rollback();
        ui::info(QStringLiteral("公司基本配置修改失败"));
        return;
    }
    ui::info(QStringLiteral("公司基本配置修改成功！"));
    accept();
}

void TWTWH_XTQTSZ::SpeedButton2Click() { reject(); }
