/*
 * Shows one company account for viewing, adding or modifying, on top of RecordDialog, which moves
 * the bound columns between boxes and row. The balance travels outside those bindings: fillFrom()
 * shows it, checkBeforeSave() tests it, and writeTo() stores it for an add alone. Var_GongNeng,
 * the mode given to open(), decides which of these steps act and which boxes can be typed in.
 */
#include "client/finance/FCWGL_GSZHXX.h"

#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

const QString TCWGL_GSZHXX::kTable = QStringLiteral("CWGL_GongSiZhangHuXiangXi_SJB");
const QString TCWGL_GSZHXX::kFlowTable = QStringLiteral("CWGL_GongSiZhangHuLiuDongQingKuang_SJB");
const QString TCWGL_GSZHXX::kBalanceName = QStringLiteral("账户资金");

namespace {
const QString kBalance = QStringLiteral("M_ZhanghuZiJin");
}

// The three texts go to modeCaption() in the order view, add, modify, not in the order of the mode
// digits' use by the list.
QString TCWGL_GSZHXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("公司账户详细"), QStringLiteral("公司账户添加"), QStringLiteral("公司账户修改"));
}

QStringList TCWGL_GSZHXX::searchColumns() {
    return {QStringLiteral("C_GongSiZhangHao"), QStringLiteral("C_ZhangHuMingCheng"), QStringLiteral("C_ZhangHuWangZhi"),
            QStringLiteral("I_FuWuReXian"), QStringLiteral("C_BeiZhu")};
}

int TCWGL_GSZHXX::open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                       Refresh refresh) {
    return openModal<TCWGL_GSZHXX>(opener, {GongNeng, YinYong, QString(), number, captionFor(GongNeng)},
                                   std::move(refresh));
}

// Makes the boxes first, then binds them to columns, then fills the config; setupRecord() comes
// last because it takes the finished config together with the key box.
TCWGL_GSZHXX::TCWGL_GSZHXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("公司账户详细"));
    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("中国银行"), QStringLiteral("中国建设银行"),
                                           QStringLiteral("中国农业银行"), QStringLiteral("中国工商银行"),
                                           QStringLiteral("中国邮政银行")});
    ComboBox4 = ui::typableBox(GroupBox1, {QStringLiteral("保密")});
    Edit2 = new QLineEdit(GroupBox1);
    // The balance is summed and compared as money later: an amount only.
    ui::makeAmountBox(Edit2);
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(60);
    DateTimePicker1 = ui::dateBox(GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("公司账号"), Edit1}, {QStringLiteral("账户名称"), ComboBox1},
                  {QStringLiteral("开户姓名"), ComboBox4}, {QStringLiteral("账户资金"), Edit2},
                  {QStringLiteral("账户网址"), ComboBox2}, {QStringLiteral("服务热线"), ComboBox3}});
    // The six pairs above stand two to a row and fill rows 0 to 2, so the remark starts at row 3.
    // Another pair up there would push these row numbers down.
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 3, 0, Qt::AlignTop);
    g->addWidget(Memo1, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("创建日期"), GroupBox1), 4, 0);
    g->addWidget(DateTimePicker1, 4, 1);
    placeBelow(GroupBox1);
    resize(520, 300);

    // The balance is read and written apart from the bound columns.
    bind(ComboBox1, QStringLiteral("C_ZhangHuMingCheng"));
    bind(ComboBox4, QStringLiteral("C_KaiHuXingMing"));
    bind(ComboBox2, QStringLiteral("C_ZhangHuWangZhi"));
    bind(ComboBox3, QStringLiteral("I_FuWuReXian"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_ChuangJianRiQi"));
    // The account number is required but not bound: it reaches the base as the key box in
    // setupRecord(), under keyColumn.
    require(Edit1, QStringLiteral("请输入账户编号"));
    require(ComboBox1, QStringLiteral("请输入账户名称"));
    require(Edit2, QStringLiteral("请输入账户资金"));
    setLogKey(Edit1);
    setAddFocus(Edit1);
    // A modify starts at the account name because afterShow() disables the number box in that
    // mode.
    setModifyFocus(ComboBox1);

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_GongSiZhangHao");
    s.duplicateText = QStringLiteral("当前账户编号存在,请更改其它编号");
    s.missingText = QStringLiteral("当前账户不存在或已删除，系统自动进入账户添加");
    s.addCaption = QStringLiteral("公司账户添加");
    s.textsFor(QStringLiteral("账户"), QStringLiteral("公司账户"));
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    // "0" the account list, "1" the account chooser; every close.
    s.refreshCodes = {QStringLiteral("0"), QStringLiteral("1")};
    // The balance has no binding that would name its column, yet fillFrom() and writeTo() both use
    // the field, so it is asked for here.
    readAlso({kBalance});  // shown, set by an add
    setupRecord(s, Edit1, GroupBox1);

    ui::setEnterHandler(DateTimePicker1, [this] { save(); });
}

void TCWGL_GSZHXX::fillFrom(ClientDataSet& row) {
    RecordDialog::fillFrom(row);
    Edit2->setText(row.fieldByName(kBalance).asString());
}

// Writing the balance on a modify would undo movements made while the dialog was open: shown as
// 500, lowered to 300 by a transfer, it would go back to 500.
void TCWGL_GSZHXX::writeTo(ClientDataSet& row) {
    RecordDialog::writeTo(row);
    // Only an add sets the balance; a modify leaves the stored one alone.
    if (Var_GongNeng == QLatin1String("1")) row.fieldByName(kBalance).setAsString(Edit2->text().trimmed());
}

// Starts the required balance box with a 0, so a new account without money needs no typing there.
void TCWGL_GSZHXX::afterClear() { Edit2->setText(QStringLiteral("0")); }

// A modify passes at once, since its balance box is disabled and never written. For an add the
// amount is parsed only as a test; cents is dropped and writeTo() stores the text.
bool TCWGL_GSZHXX::checkBeforeSave() {
    if (Var_GongNeng != QLatin1String("1")) return true;
    // Every later allocation and transfer counts with this balance in cents.
    qint64 cents = 0;
    return money::readBox(Edit2, QStringLiteral("账户资金"), money::Kind::Amount, &cents);
}

void TCWGL_GSZHXX::afterShow() {
    // A shown account keeps its number and its balance.
    const bool adding = Var_GongNeng == QLatin1String("1");
    // Both boxes are open in mode "1" alone. The number is the key the row is found by, and the
    // balance belongs to the flows after the add.
    Edit1->setEnabled(adding);
    Edit2->setEnabled(adding);
}

// The base prepares the bound boxes; the number box is not one of them and is emptied here.
void TCWGL_GSZHXX::prepareAdd() {
    RecordDialog::prepareAdd();
    Edit1->clear();
}

// 连续添加: the next account starts from an empty number too.
void TCWGL_GSZHXX::afterSaved(bool added) {
    // After a modify, or with the box unticked, the number stays as it is.
    if (added && CheckBox1->isChecked()) Edit1->clear();
}
