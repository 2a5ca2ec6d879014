/*
 * Shows one department's row for viewing, adding or modifying, as a form built on RecordDialog.
 * The constructor makes the controls, binds most of them to their columns and hands the table, key
 * column and messages to setupRecord; after that the class takes part through its overrides. The
 * superior department has no column of its own: it is stored inside CTQX as superior, slash and
 * name, so fillFrom takes the path apart and writeTo puts it together again. The two drop-down
 * lists are read from the database when they are opened.
 */
#include "client/masterdata/FYGJBZL_GSBMXX.h"

#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TYGJBZL_GSBMXX* YGJBZL_GSBMXX = nullptr;

const QString TYGJBZL_GSBMXX::kTable = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");

namespace {
// closeClicked compares the window title with this text, so an opener that wants a plain view has
// to pass exactly this caption to open(); with a different one 退出 asks first.
const QString kViewCaption = QStringLiteral("公司部门详细");
}

TYGJBZL_GSBMXX* TYGJBZL_GSBMXX::open(QObject* opener, const QString& GongNeng, const QString& number,
                                     const QString& caption) {
    return request(YGJBZL_GSBMXX, opener, {GongNeng, QString(), QString(), number, caption});
}

TYGJBZL_GSBMXX::TYGJBZL_GSBMXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("公司部门信息"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    ComboBox6 = new DropDownBox(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox4 = ui::typableBox(GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(48);
    DateTimePicker1 = ui::dateBox(GroupBox1);
    ComboBox5 = new DropDownBox(GroupBox1);
    ui::makeTypable(ComboBox5);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("编号"), Edit1}, {QStringLiteral("部门"), Edit2},
                  {QStringLiteral("上级"), ComboBox6}, {QStringLiteral("部门领导"), ComboBox5},
                  {QStringLiteral("电话"), ComboBox1}, {QStringLiteral("传真"), ComboBox2},
                  {QStringLiteral("信箱"), ComboBox3}, {QStringLiteral("网址"), ComboBox4},
                  {QStringLiteral("创建日期"), DateTimePicker1}});
    g->addWidget(new QLabel(QStringLiteral("地址"), GroupBox1), 5, 0);
    g->addWidget(Edit3, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 6, 0, Qt::AlignTop);
    g->addWidget(Memo1, 6, 1, 1, 3);

    SpeedButton1 = ui::dialogButton(this, QStringLiteral("帮助"));
    // SpeedButton1 of this class hides the member of the same name in RecordDialog, so the frame's
    // buttons are reached by their qualified names. Without the qualifier this line would pick up
    // 帮助.
    SpeedButton2 = RecordDialog::SpeedButton1;
    SpeedButton3 = RecordDialog::SpeedButton2;
    SpeedButton2->setText(QStringLiteral("保存"));
    SpeedButton3->setText(QStringLiteral("退出"));
    CheckBox1->setChecked(true);

    bind(Edit2, QStringLiteral("C_MingCheng"));
    bind(ComboBox1, QStringLiteral("C_DianHua"));
    bind(ComboBox2, QStringLiteral("C_ChuanZhen"));
    bind(ComboBox3, QStringLiteral("C_XinXiang"));
    bind(ComboBox4, QStringLiteral("C_WangZhi"));
    bind(Edit3, QStringLiteral("C_DiZhi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    // 连续添加 keeps the head and the date for the next department.
    bind(ComboBox5, QStringLiteral("I_LingDao"), true);
    enableCustomFields(QStringLiteral("公司部门数据扩展"), QStringLiteral("您没有设置公司部门数据扩展"), 543, 854);
    bind(DateTimePicker1, QStringLiteral("T_ChuangJianRiQi"), true);
    GroupBox2 = customGroup();
    Panel1 = customStrip();
    SpeedButton4 = widenButton();
    SpeedButton5 = narrowButton();

    require(Edit1, QStringLiteral("请输入部门编号"));
    require(Edit2, QStringLiteral("请输入部门名称"));
    require(Edit3, QStringLiteral("请输入部门地址"));
    setLogKey(Edit2);
    setAddFocus(Edit1);

    placeBelow(GroupBox1, {SpeedButton1});

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_BuMenID");
    s.proposesNumber = true;
    s.duplicateText = QStringLiteral("当前部门编号或名称存在");
    s.requiredIcon = ui::Icon::Error;
    s.missingText = QStringLiteral("当前部门不存在或已删除，系统进入自动添加");
    s.modifyFallbackPrepares = false;
    s.modifyMissingText = QStringLiteral("当前部门不存在或已删除");
    s.addCaption = QStringLiteral("公司部门添加");
    s.textsFor(QStringLiteral("部门信息"), QStringLiteral("公司部门"));
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    s.continuousInAddOnly = true;
    s.reconnectOnActivate = true;
    // fillFrom reads both columns to work out the superior, and CTQX has no bound control that
    // would name it.
    readAlso({QStringLiteral("C_MingCheng"), QStringLiteral("CTQX")});
    setupRecord(s, Edit1, GroupBox1);

    ComboBox5->onDropDown = [this] { ComboBox5DropDown(); };
    ComboBox6->onDropDown = [this] { ComboBox6DropDown(); };
    ui::setEnterHandler(DateTimePicker1, [this] { save(); });
}

void TYGJBZL_GSBMXX::prepareAdd() {
    RecordDialog::prepareAdd();
    // Kept by 连续添加, but not by a new add.
    ComboBox6->setCurrentIndex(-1);
    DateTimePicker1->setDate(QDate::currentDate());
}

void TYGJBZL_GSBMXX::fillFrom(ClientDataSet& row) {
    // CTQX holds superior + "/" + name: the box shows the superior, so a
    // modify writes the same path again instead of nesting it.
    const QString name = row.fieldByName(QStringLiteral("C_MingCheng")).asString().trimmed();
    QString superior = row.fieldByName(QStringLiteral("CTQX")).asString();
    // With the name 维修部 and CTQX 总公司/维修部 the ending /维修部 matches and 4 characters are cut, which
    // leaves 总公司. A department without a superior is stored as /维修部 and leaves an empty text. A
    // path with another ending is shown whole.
    if (superior.endsWith(QLatin1Char('/') + name)) superior.chop(name.size() + 1);
    superior = superior.trimmed();
    // The list is filled only when it drops down, so the stored superior may not be an item yet.
    // It is added first, because findText would otherwise give -1 and the box would show nothing.
    if (!superior.isEmpty() && ComboBox6->findText(superior) < 0) ComboBox6->addItem(superior);
    ComboBox6->setCurrentIndex(ComboBox6->findText(superior));
    RecordDialog::fillFrom(row);
}

// The path is built from the name as it is now in Edit2, so renaming a department renames the last
// part of its own CTQX too. With no superior chosen the path starts with the slash, the form
// fillFrom expects.
void TYGJBZL_GSBMXX::writeTo(ClientDataSet& row) {
    RecordDialog::writeTo(row);
    row.fieldByName(QStringLiteral("CTQX")).setAsString(ComboBox6->currentText().trimmed() + QLatin1Char('/') +
                                                        Edit2->text().trimmed());
}

void TYGJBZL_GSBMXX::ComboBox5DropDown() { ComboBox5->listColumn(TYGJBZL_YGXXXX::kTable, QStringLiteral("C_XingMing")); }

void TYGJBZL_GSBMXX::ComboBox6DropDown() { ComboBox6->listColumn(kTable, QStringLiteral("C_MingCheng")); }

void TYGJBZL_GSBMXX::closeClicked() {
    if (windowTitle() == kViewCaption) {
        done(QDialog::Rejected);
        return;
    }
    if (!ui::ask(QStringLiteral("当前正在") + windowTitle().trimmed() + QStringLiteral("中，是否退出"))) return;
    done(QDialog::Rejected);
}
