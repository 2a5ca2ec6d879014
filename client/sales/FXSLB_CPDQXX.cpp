/*
 * Edits one shortage note in a dialog whose behaviour hangs on Var_GongNeng: "1" adds, "2"
 * modifies, "0" shows. It builds on RowByIdDialog, and the overrides here empty the boxes, fill
 * them from SQL or lock them. Button1Click checks the required boxes, asks, puts SQL into append
 * or edit state, copies the boxes with writeFields, posts, and then stores the change together
 * with its log texts. The opener has to set the mode, and the ID for an existing note, before
 * showing the dialog.
 */
#include "client/sales/FXSLB_CPDQXX.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/RecordDialog.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString TXSLB_CPDQXX::kTable = QStringLiteral("XSLB_ChanPinDuanQueXiangXi_SJB");

TXSLB_CPDQXX::TXSLB_CPDQXX(QWidget* parent)
    : RowByIdDialog(kTable, QStringLiteral("当前短缺信息不存在或已删除，系统自动进入短缺信息添加"), parent) {
    setObjectName(QStringLiteral("TXSLB_CPDQXX"));
    setWindowTitle(QStringLiteral("产品短缺详细"));
    auto* main = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    auto* grid = new QGridLayout(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    Edit1 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo2 = new QPlainTextEdit(GroupBox1);
    // These three are suggestions: the box is typable, and writeFields stores whatever text it
    // holds.
    ComboBox4 = ui::typableBox(GroupBox1, {QStringLiteral("公司短缺产品"), QStringLiteral("员工指定配件"),
                                           QStringLiteral("客户订购产品")});
    ui::addPairs(grid, 0,
                 {{QStringLiteral("产品名称"), ComboBox1}, {QStringLiteral("规格"), ComboBox2},
                  {QStringLiteral("单位"), ComboBox3}, {QStringLiteral("数量"), Edit1},
                  {QStringLiteral("说明"), Memo1}, {QStringLiteral("备注"), Memo2},
                  {QStringLiteral("需求成度"), ComboBox4}});
    main->addWidget(GroupBox1);
    auto* foot = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    Button1 = ui::dialogButton(this, QStringLiteral("确定"));
    Button2 = ui::dialogButton(this, QStringLiteral("关闭"));
    foot->addWidget(CheckBox1);
    foot->addStretch();
    foot->addWidget(Button1);
    foot->addWidget(Button2);
    main->addLayout(foot);
    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::onGuarded(Button2, &QPushButton::clicked, this, [this] { closeClicked(); });
    ui::installEnterAsTab(this);
}

void TXSLB_CPDQXX::prepareAdd() {
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) b->setEditText(QString());
    // The starting "0" isn't empty, so it passes the required check in Button1Click if left as it
    // is.
    Edit1->setText(QStringLiteral("0"));
    Memo1->clear();
    Memo2->clear();
    ComboBox1->setFocus();
}

void TXSLB_CPDQXX::fillFromRow() {
    ComboBox1->setEditText(field(*SQL, "C_CPMC"));
    ComboBox2->setEditText(field(*SQL, "C_GG"));
    ComboBox3->setEditText(field(*SQL, "C_DW"));
    Edit1->setText(field(*SQL, "I_SL"));
    Memo1->setPlainText(field(*SQL, "C_SM"));
    Memo2->setPlainText(field(*SQL, "C_BZ"));
    ComboBox4->setEditText(field(*SQL, "C_XQCD"));
}

void TXSLB_CPDQXX::showFound() {
    if (Var_GongNeng != QLatin1String("0")) return;
    // Disabling the group box disables the inputs inside it; Button1 lies outside, so it is hidden
    // separately. Button2 stays usable to close the dialog.
    GroupBox1->setEnabled(false);
    Button1->hide();
}

QString TXSLB_CPDQXX::closeQuestion() const { return QStringLiteral("当前正在登记短缺产品中，是否退出"); }

void TXSLB_CPDQXX::writeFields() {
    // The combo boxes and Edit1 are trimmed, while the two memos keep their spaces and line
    // breaks. D_CJRQ isn't among these fields, since adding and modifying both come through here
    // and just adding sets the creation date.
    ClientDataSet& r = *SQL;
    r.fieldByName(QStringLiteral("C_CPMC")).setAsString(ComboBox1->currentText().trimmed());
    r.fieldByName(QStringLiteral("C_GG")).setAsString(ComboBox2->currentText().trimmed());
    r.fieldByName(QStringLiteral("C_DW")).setAsString(ComboBox3->currentText().trimmed());
    r.fieldByName(QStringLiteral("I_SL")).setAsString(Edit1->text().trimmed());
    r.fieldByName(QStringLiteral("C_XQCD")).setAsString(ComboBox4->currentText().trimmed());
    r.fieldByName(QStringLiteral("C_SM")).setAsString(Memo1->toPlainText());
    r.fieldByName(QStringLiteral("C_BZ")).setAsString(Memo2->toPlainText());
}

bool TXSLB_CPDQXX::store(const QString& action, const QString& result, const QString& failed) {
    // Serves the modify branch; adding goes through storeAdded. On failure SQL is closed and the
    // user warned, and Button1Click then returns with the dialog still open.
    if (applyLogged(SQL, windowTitle(), action, result)) return true;
    SQL->close();
    ui::warn(applyFailure(failed, SQL));
    return false;
}

void TXSLB_CPDQXX::Button1Click() {
    const QPair<QWidget*, QString> required[] = {
        {ComboBox1, QStringLiteral("请输入产品名称")},
        {Edit1, QStringLiteral("请输入产品数量")},
        {Memo1, QStringLiteral("请输入说明")},
        {ComboBox4, QStringLiteral("请输入或选择需求成度")},
    };
    // Checks run in table order and stop at the first empty control, which gets the focus. With
    // the name and 说明 both blank, the name is reported first and the memo on the next try. Text
    // made of spaces counts as empty.
    for (const auto& [control, message] : required) {
        if (RecordDialog::textOf(control).trimmed().isEmpty()) {
            ui::info(message);
            control->setFocus();
            return;
        }
    }
    const QString name = ComboBox1->currentText().trimmed();
    // Mode "0" matches neither branch, so nothing is written for a note that is just shown.
    if (Var_GongNeng == QLatin1String("1")) {
        if (!ui::ask(QStringLiteral("是否添加产品短缺信息"))) return;
        openForAppend();
        SQL->append();
        writeFields();
        // Set before post and in this branch alone, so that a later modification keeps the day of
        // creation.
        SQL->fieldByName(QStringLiteral("D_CJRQ")).setAsString(todayText());
        SQL->post();
        if (!storeAdded(QStringLiteral("添加产品短缺信息") + name, QStringLiteral("添加成功"),
                        QStringLiteral("短缺产品添加失败")))
            return;
        ui::info(QStringLiteral("短缺产品添加成功"));
        // With 连续添加 ticked the dialog stays open and beginAdd prepares the next note; otherwise it
        // ends as accepted.
        if (CheckBox1->isChecked())
            beginAdd();
        else
            done(QDialog::Accepted);
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(QStringLiteral("是否修改当前短缺产品"))) return;
        // The note as it is now: deleted meanwhile, there is nothing to modify.
        if (!loadRow()) {
            ui::warn(QStringLiteral("短缺产品修改失败"));
            return;
        }
        // loadRow has just fetched the current row into SQL, so writeFields replaces its own
        // fields and leaves the others, such as D_CJRQ, as read.
        SQL->edit();
        writeFields();
        SQL->post();
        if (!store(QStringLiteral("修改短缺产品资料") + name, QStringLiteral("修改成功"), QStringLiteral("短缺产品修改失败")))
            return;
        ui::info(QStringLiteral("短缺产品修改成功"));
        done(QDialog::Accepted);
    }
}
