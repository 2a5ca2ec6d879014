/*
 * Edits one company rental in a form and stores it together with its deposit. prepareAdd sets the
 * boxes for a new rental, fillFromRow and showFound for a stored one; Var_GongNeng tells the cases
 * apart: "0" shows, "1" adds, "2" modifies. The deposit button only parks a confirmed cash book
 * entry in m_deposit. Saving goes through save, store and writeFields, and store is where the
 * parked entry is booked. KeHuID and m_kind belong together, because the kind decides whether the
 * number is looked up among customers or employees.
 */
#include "client/office/FBGZX_GSZJXX.h"

#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/RecordDialog.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

const QString TBGZX_GSZJXX::kTable = QStringLiteral("BGZX_GongSiZuJieXiangXi_SJB");

namespace {

// A kind is kept as its caption: the same text labels the radio, is compared in the handlers and
// is stored in C_ZuJieLeiBie. fillFromRow finds the radio by comparing the stored text with the
// caption, so with a changed wording the rows stored before would match no radio.
const QString kCustomer = QStringLiteral("客户租借");
const QString kEmployee = QStringLiteral("员工租借");
// One name for the insert, the balance update and the read back in store; fillFromRow reads the
// same column through its own literal.
const QString kDeposit = QStringLiteral("M_ZuJieDingJin");

QString text(const QComboBox* box) { return box->currentText().trimmed(); }

QComboBox* namedBox(QWidget* parent, const QString& name, const QStringList& items = {}) {
    QComboBox* box = ui::typableBox(parent, items);
    box->setObjectName(name);
    return box;
}

// The row ID of the renter chosen by number, the key the cash book's party
// rows carry; empty for a typed name.
QString partyRowId(const QString& table, const QString& column, const QString& number) {
    // Table and column are joined into the SQL as text, so callers pass fixed names; the number
    // goes in as a bound value. If several rows carry the number the lowest ID wins, and no row
    // gives an empty string like a blank number does.
    if (number.trimmed().isEmpty()) return QString();
    // The query object is shared: a result a caller still had open on it is gone after this.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + column
                 + QStringLiteral(" = ? ORDER BY ID LIMIT 1"),
             {number.trimmed()});
    return q->recordCount() == 0 ? QString() : q->fieldByName(QStringLiteral("ID")).asString();
}

}  // namespace

TBGZX_GSZJXX::TBGZX_GSZJXX(QWidget* parent)
    : RowByIdDialog(kTable, QStringLiteral("当前租借不存在或已删除，系统自动进入事务添加"), parent) {
    setWindowTitle(QStringLiteral("公司租借详细"));

    GroupBox1 = new QGroupBox(this);
    auto* kinds = new QHBoxLayout;
    // Addresses of the three members, so the loop can create the radios and still fill
    // RadioButton1 to RadioButton3. Position i ties together the member, the caption in kindTexts
    // and the object name: i = 1 gives RadioButton2 with the employee caption.
    QRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3};
    const QString kindTexts[] = {kCustomer, kEmployee, QStringLiteral("其它租借")};
    auto* kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(kindTexts[i], GroupBox1);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        kindGroup->addButton(r);
        kinds->addWidget(r);
        *radios[i] = r;
        // Checking a radio (by the person or by loading a row) runs its click.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Moving to another radio toggles two of them, one off and one on. Only the one going
            // on counts, so the renter boxes are cleared once per change.
            if (on) ui::guarded([this] { RadioButton1Click(); });
        });
    }
    kinds->addStretch();

    Label1 = new QLabel(QStringLiteral("客户名称"), GroupBox1);
    ComboBox1 = namedBox(GroupBox1, QStringLiteral("ComboBox1"));
    SpeedButton1 = ui::textButton(GroupBox1, QStringLiteral("选择"), QStringLiteral("SpeedButton1"));
    ComboBox2 = namedBox(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox3 = namedBox(GroupBox1, QStringLiteral("ComboBox3"),
                         {QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("学习证"),
                          QStringLiteral("房产证")});
    ComboBox4 = namedBox(GroupBox1, QStringLiteral("ComboBox4"));
    ComboBox5 = namedBox(GroupBox1, QStringLiteral("ComboBox5"));
    ComboBox6 = namedBox(GroupBox1, QStringLiteral("ComboBox6"));
    ComboBox7 = namedBox(GroupBox1, QStringLiteral("ComboBox7"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(50);
    Memo2 = new QPlainTextEdit(GroupBox1);
    Memo2->setFixedHeight(50);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    ui::makeAmountBox(Edit1);
    ui::makeAmountBox(Edit2);
    Edit3 = new QLineEdit(GroupBox1);
    // Disabled for typing: the amount here must come from the payment dialog or the row, as store
    // never reads this box.
    Edit3->setEnabled(false);
    SpeedButton2 = ui::textButton(GroupBox1, QStringLiteral("压金"), QStringLiteral("SpeedButton2"));
    DateTimePicker1 = ui::dateBox(GroupBox1);
    DateTimePicker2 = ui::dateBox(GroupBox1);
    DateTimePicker3 = ui::dateBox(GroupBox1);
    CheckBox1 = new QCheckBox(QStringLiteral("到期提醒"), GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    g->addLayout(kinds, 0, 0, 1, 4);
    auto* renter = new QHBoxLayout;
    renter->addWidget(ComboBox1, 1);
    renter->addWidget(SpeedButton1);
    g->addWidget(Label1, 1, 0);
    g->addLayout(renter, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("联系方式"), GroupBox1), 1, 2);
    g->addWidget(ComboBox2, 1, 3);
    // Seven pairs, two to a grid row, starting at row 2: they take rows 2 to 4 and the left half
    // of row 5. The right half of row 5 is then filled by hand with the deposit and its button, so
    // one more pair here would land on top of it.
    ui::addPairs(g, 2,
                 {{QStringLiteral("证件名称"), ComboBox3}, {QStringLiteral("证件号码"), ComboBox4},
                  {QStringLiteral("详细地址"), ComboBox5}, {QStringLiteral("租借品种"), ComboBox6},
                  {QStringLiteral("租借方式"), ComboBox7}, {QStringLiteral("租借时间"), Edit1},
                  {QStringLiteral("租借金额"), Edit2}});
    auto* deposit = new QHBoxLayout;
    deposit->addWidget(Edit3, 1);
    deposit->addWidget(SpeedButton2);
    g->addWidget(new QLabel(QStringLiteral("租借压金"), GroupBox1), 5, 2);
    g->addLayout(deposit, 5, 3);
    ui::addPairs(g, 6,
                 {{QStringLiteral("开始时间"), DateTimePicker1}, {QStringLiteral("结束时间"), DateTimePicker2}});
    auto* registered = new QLabel(QStringLiteral("登记日期"), GroupBox1);
    registered->setObjectName(QStringLiteral("Label13"));
    g->addWidget(registered, 7, 0);
    g->addWidget(DateTimePicker3, 7, 1);
    g->addWidget(CheckBox1, 7, 3);
    g->addWidget(new QLabel(QStringLiteral("相关附件"), GroupBox1), 8, 0, Qt::AlignTop);
    g->addWidget(Memo1, 8, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("摘要"), GroupBox1), 9, 0, Qt::AlignTop);
    g->addWidget(Memo2, 9, 1, 1, 3);

    SpeedButton3 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton4 = ui::dialogButton(this, QStringLiteral("关闭"));
    auto* buttons = ui::buttonRow({SpeedButton3, SpeedButton4});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox1);
    outer->addLayout(buttons);
    resize(600, 460);

    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::onGuarded(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::onGuarded(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    ui::installEnterAsTab(this);
    // Enter in the last memo saves, where elsewhere in the form it moves on like Tab.
    ui::setEnterHandler(Memo2, [this] { ui::guarded([this] { SpeedButton3Click(); }); });

    // Has to stay behind the creation of the widgets: the check runs RadioButton1Click at once,
    // and that writes to ComboBox1 to ComboBox4, Label1 and SpeedButton1. It also gives m_kind its
    // first value.
    RadioButton1->setChecked(true);
}

// Serves all three radios and starts the renter over. The number is dropped with the names,
// because a customer number kept under the employee kind would be looked up in the wrong table by
// SpeedButton2Click.
void TBGZX_GSZJXX::RadioButton1Click() {
    KeHuID.clear();
    // The address stays: a renter of another kind may live at the same place.
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) box->setEditText(QString());
    if (RadioButton1->isChecked()) {
        m_kind = kCustomer;
        Label1->setText(QStringLiteral("客户名称"));
    } else if (RadioButton2->isChecked()) {
        m_kind = kEmployee;
        Label1->setText(QStringLiteral("员工名称"));
    } else {
        m_kind = RadioButton3->text();
        Label1->setText(QStringLiteral("其它名称"));
    }
    // Only customers and employees have a chooser; a renter of the third kind is typed in and
    // keeps an empty KeHuID.
    SpeedButton1->setVisible(!RadioButton3->isChecked());
}

// The chooser follows m_kind, not the radios, so it matches the kind that will be saved. The third
// kind opens nothing.
void TBGZX_GSZJXX::SpeedButton1Click() {
    if (m_kind == kCustomer)
        TKHZL_KHZLXZ::open(this, QStringLiteral("3"));
    else if (m_kind == kEmployee)
        TYGJBZL_YGZLXZ::open(this, QStringLiteral("2"), QStringLiteral("员工资料选择"));
}

// The deposit shown and stored: the one stored before plus what is booked now.
QString TBGZX_GSZJXX::depositText(qint64 bookedCents, const QString& booked) const {
    // Works in cents. With 100 stored and 50 booked, before goes from 10000 to 15000 and is
    // formatted from there. With nothing stored, or a stored text that does not parse, the booked
    // text is returned just as it was typed.
    qint64 before = 0;
    if (!money::parse(m_storedDeposit, &before) || before == 0) return booked;
    money::addSum(&before, bookedCents, QStringLiteral("租借压金"));
    return money::format(before);
}

// Prepares the payment dialog from the boxes as they are now and keeps what it confirms. Nothing
// is booked here, so the renter and item named in the entry are those of this moment; later
// changes in the boxes do not reach it.
void TBGZX_GSZJXX::SpeedButton2Click() {
    const QString name = text(ComboBox1), item = text(ComboBox6);
    PaymentPreset p;
    p.callerCode = QStringLiteral("8");
    p.direction = QStringLiteral("收入");
    p.caption = QStringLiteral("租借压金添加");
    if (m_kind == kCustomer) {
        p.party = cashbook::Party::Customer;
        // The cash book wants the row ID, while KeHuID holds the number, hence the lookup. A name
        // typed without the chooser has no number and gives an empty key; partyName still carries
        // the name.
        p.partyKey = partyRowId(QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"), QStringLiteral("C_BianHaoID"), KeHuID);
    } else if (m_kind == kEmployee) {
        p.party = cashbook::Party::Employee;
        p.partyKey = partyRowId(cashbook::kEmployees, QStringLiteral("C_YuanGongID"), KeHuID);
    } else {
        p.party = cashbook::Party::Other;
    }
    p.partyName = ComboBox1->currentText();
    p.item = ComboBox1->currentText() + m_kind + ComboBox6->currentText();
    p.summary = name + m_kind + item + QStringLiteral("，租借方式：") + text(ComboBox7) + QStringLiteral("，租借时间：")
                + Edit1->text() + QStringLiteral("天，租借金额：") + Edit2->text() + QStringLiteral("每天。");
    p.fixedDirection = cashbook::Direction::Income;
    // Booked with the rental, in its transaction: a deposit never stands
    // for a rental that was not stored, nor a rental for a deposit that was not booked.
    p.bookedByOpener = true;
    // Modal: the rental cannot be closed while its deposit is being taken.
    const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
    // Each opening replaces the pending entry, it does not add to it. Confirming 50 and then 80
    // leaves 80 to be booked, and leaving the dialog without an entry also drops the one confirmed
    // earlier, so Edit3 goes back to the stored deposit.
    m_deposit = r.entry;
    if (!m_deposit) {
        Edit3->setText(m_storedDeposit);
        return;
    }
    qint64 cents = 0;
    money::parse(r.amount, &cents);
    Edit3->setText(depositText(cents, r.amount));
}

// Brings the form to an empty rental starting today, with no deposit stored or pending.
void TBGZX_GSZJXX::prepareAdd() {
    RadioButton1->setChecked(true);
    // Called directly as well, because checking a radio that is already checked emits no signal
    // and the renter would stay.
    RadioButton1Click();
    KeHuID.clear();
    // clear() also empties the drop-down lists of these three, which belong to a renter. The other
    // boxes lose only their text, so ComboBox3 keeps its document names.
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox4}) box->clear();
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7})
        box->setEditText(QString());
    Memo1->clear();
    Memo2->clear();
    m_storedDeposit = QStringLiteral("0");
    m_deposit.reset();
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setText(QStringLiteral("0"));
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) d->setDate(today);
    ComboBox1->setFocus();
}

// Loads the current row into the boxes. The kind comes first, since choosing it wipes the renter
// number and four of the boxes that are filled further down.
void TBGZX_GSZJXX::fillFromRow() {
    const QString kind = field(*SQL, "C_ZuJieLeiBie").trimmed();
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        if (r->text() == kind) r->setChecked(true);
    RadioButton1Click();
    // Set again after the click handler, which took the kind from the checked radio. A stored kind
    // that matches no radio is thereby kept and written back unchanged.
    m_kind = kind;
    CheckBox1->setChecked(field(*SQL, "C_ShiFouTiXing") == QLatin1String("True"));
    KeHuID = field(*SQL, "C_KeHuBianHao");
    ComboBox1->setEditText(field(*SQL, "C_KeHuMingCheng"));
    ComboBox2->setEditText(field(*SQL, "C_LianXiFangShi"));
    ComboBox3->setEditText(field(*SQL, "C_ZhengJiMingCheng"));
    ComboBox4->setEditText(field(*SQL, "C_ZhengJianBaoma"));
    ComboBox5->setEditText(field(*SQL, "C_XiangXiDiZhi"));
    ComboBox6->setEditText(field(*SQL, "C_ZujiePinZhong"));
    ComboBox7->setEditText(field(*SQL, "C_ZuJieFangShi"));
    Memo1->setPlainText(field(*SQL, "C_XiangGuanFuJian"));
    Memo2->setPlainText(field(*SQL, "C_BeiZhu"));
    Edit1->setText(field(*SQL, "T_ZuJieShiJian"));
    Edit2->setText(field(*SQL, "M_ZujieJinE"));
    // Kept as the base for depositText and as the text Edit3 returns to. It is the amount at
    // loading time, used for display only; store adds to the row itself.
    m_storedDeposit = field(*SQL, "M_ZuJieDingJin");
    m_deposit.reset();
    Edit3->setText(m_storedDeposit);
    DateTimePicker1->setDate(RecordDialog::readDate(field(*SQL, "T_KaiShiShiJian")));
    DateTimePicker2->setDate(RecordDialog::readDate(field(*SQL, "T_JieShuShhiJian")));
}

void TBGZX_GSZJXX::showFound() {
    // Disabling the group box disables everything inside it, the chooser and deposit buttons
    // included. Only 关闭 is left, as 确定 sits outside the box and is hidden.
    if (Var_GongNeng == QLatin1String("0")) {
        GroupBox1->setEnabled(false);
        SpeedButton3->hide();
        return;
    }
    // The renter, its contact, document and address stay as registered.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5,
                                                      RadioButton1, RadioButton2, RadioButton3})
        w->setEnabled(false);
    // RadioButton1Click makes this button visible again for customers and employees, so hiding it
    // has to come after the row is filled in.
    SpeedButton1->hide();
}

// Copies the boxes into the current record, which store has already put into append or edit state
// and posts afterwards. The operator and the time are written at every save, so after a change
// they name the last one who saved.
void TBGZX_GSZJXX::writeFields() {
    ClientDataSet& r = *SQL;
    r.fieldByName(QStringLiteral("C_ZuJieLeiBie")).setAsString(m_kind.trimmed());
    r.fieldByName(QStringLiteral("C_KeHuBianHao")).setAsString(KeHuID.trimmed());
    r.fieldByName(QStringLiteral("C_KeHuMingCheng")).setAsString(text(ComboBox1));
    r.fieldByName(QStringLiteral("C_LianXiFangShi")).setAsString(text(ComboBox2));
    r.fieldByName(QStringLiteral("C_ZhengJiMingCheng")).setAsString(text(ComboBox3));
    r.fieldByName(QStringLiteral("C_ZhengJianBaoma")).setAsString(text(ComboBox4));
    r.fieldByName(QStringLiteral("C_XiangXiDiZhi")).setAsString(text(ComboBox5));
    r.fieldByName(QStringLiteral("C_ZujiePinZhong")).setAsString(text(ComboBox6));
    r.fieldByName(QStringLiteral("C_ZuJieFangShi")).setAsString(text(ComboBox7));
    r.fieldByName(QStringLiteral("C_XiangGuanFuJian")).setAsString(Memo1->toPlainText());
    r.fieldByName(QStringLiteral("T_ZuJieShiJian")).setAsString(Edit1->text().trimmed());
    r.fieldByName(QStringLiteral("M_ZujieJinE")).setAsString(Edit2->text().trimmed());
    // A stored rental's deposit moves only by what is booked (another
    // workstation may have booked to it since it was shown).
    if (r.state() == ClientDataSet::State::Insert) r.fieldByName(kDeposit).setAsString(QStringLiteral("0"));
    r.fieldByName(QStringLiteral("T_KaiShiShiJian")).setAsString(dateText(DateTimePicker1->date()));
    r.fieldByName(QStringLiteral("T_JieShuShhiJian")).setAsString(dateText(DateTimePicker2->date()));
    r.fieldByName(QStringLiteral("C_BeiZhu")).setAsString(Memo2->toPlainText());
    r.fieldByName(QStringLiteral("C_ShiFouTiXing"))
        .setAsString(CheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    r.fieldByName(QStringLiteral("C_CaoZuoYuan")).setAsString(session::operatorName().trimmed());
    r.fieldByName(QStringLiteral("T_FaShengShiJian")).setAsString(nowText());
}

// The rent due in the list multiplies these: they must be numbers.
bool TBGZX_GSZJXX::checkNumbers() {
    // Checked before any question is asked. The texts themselves are what writeFields stores;
    // nothing is converted on the way.
    if (!ui::isNumberText(Edit1->text())) {
        ui::error(QStringLiteral("请输入正确的租借时间"));
        Edit1->setFocus();
        return false;
    }
    // Only whether the amount is readable matters here, the cents are not used.
    qint64 cents = 0;
    return money::readBox(Edit2, QStringLiteral("租借金额"), money::Kind::Amount, &cents);
}

void TBGZX_GSZJXX::SpeedButton3Click() { save(); }

// Checks the boxes, asks, stores and closes. A refusal at any step returns with the dialog open
// and the entries intact, so the person can correct them and press again. With Var_GongNeng "0"
// neither branch applies and nothing is written.
void TBGZX_GSZJXX::save() {
    const QPair<QWidget*, QString> required[] = {
        {ComboBox1, QStringLiteral("请输入名称")},        {ComboBox2, QStringLiteral("请输入联系方式")},
        {ComboBox4, QStringLiteral("请输入证件号码")},    {ComboBox5, QStringLiteral("请输入详细地址")},
        {ComboBox6, QStringLiteral("请输入租借品种")},    {ComboBox7, QStringLiteral("请输入或选择租借方式")},
        {Edit1, QStringLiteral("请输入租借时间")},        {Edit2, QStringLiteral("请输入租借金额")},
    };
    // Stops at the first empty box in this order and puts the cursor there. The document name,
    // attachments, summary and deposit may stay empty.
    for (const auto& [control, message] : required) {
        if (RecordDialog::textOf(control).trimmed().isEmpty()) {
            ui::error(message);
            control->setFocus();
            return;
        }
    }
    if (!checkNumbers()) return;
    const QString item = text(ComboBox6);
    if (Var_GongNeng == QLatin1String("1")) {
        if (!ui::ask(QStringLiteral("是否添加公司租借"))) return;
        if (!store(true, QStringLiteral("添加公司租借") + item, QStringLiteral("添加成功"), QStringLiteral("公司租借添加失败")))
            return;
        // Printed before done(), while the boxes still hold the rental and store has put the
        // booked deposit into Edit3.
        if (ui::ask(QStringLiteral("现金公司租借添加成功，是否打印当前租借单"))) print();
        done(QDialog::Accepted);
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(QStringLiteral("是否修改当前公司租借"))) return;
        if (!store(false, QStringLiteral("修改公司租借") + item, QStringLiteral("修改成功"), QStringLiteral("公司租借修改失败")))
            return;
        ui::info(QStringLiteral("公司租借修改成功"));
        done(QDialog::Accepted);
    }
}

// Everything that must stand or fall together runs inside inTransaction: the row, the deposit
// booking and the balance. Each refusal leaves it by an exception, because a plain return would
// end the bracket as a success. The catches then turn the exception into a message and false;
// unknown errors are passed on.
bool TBGZX_GSZJXX::store(bool adding, const QString& action, const QString& result, const QString& failed) {
    // Leaving the bracket by this undoes it without an error box; what the
    // person is told comes with it (a refused row with the server's reason).
    struct NotStored {
        QString told;
    };
    // Filled inside the transaction but shown only after it has ended, so Edit3 never displays a
    // deposit that was undone.
    QString deposit;
    try {
        inTransaction([&] {
            const auto write = [&] {
                if (adding) {
                    openForAppend();
                    SQL->append();
                    writeFields();
                    SQL->fieldByName(QStringLiteral("D_DengJiRiQi")).setAsString(dateText(DateTimePicker1->date()));
                } else {
                    // The row as it is now: voided meanwhile, there is nothing to modify.
                    if (!loadRow()) throw NotStored{failed};
                    SQL->edit();
                    writeFields();
                }
                qint64 cents = 0;
                if (m_deposit) {
                    // bookInside joins the bracket already open here, so the booking is undone
                    // with the row. The amount it returns, not the one in the entry, is what goes
                    // to the rental.
                    cashbook::CashBook book;
                    const cashbook::Result booked = book.bookInside(*m_deposit);
                    if (!money::parse(booked.amount, &cents)) throw NotStored{failed};
                    // A new rental holds exactly what was booked, as typed.
                    if (adding) {
                        deposit = booked.amount.trimmed();
                        SQL->fieldByName(kDeposit).setAsString(deposit);
                    }
                }
                SQL->post();
                if (SQL->applyUpdates(0) != 0) throw NotStored{applyFailure(failed, SQL)};
                // A stored deposit is raised in the database by the booked cents, then read back.
                // Say it was shown as 100, another workstation has made it 150 and 50 is booked
                // now: the row ends at 200, where writing back the shown sum would leave 150. Any
                // count but one changed row undoes the whole save.
                if (m_deposit && !adding) {
                    ClientDataSet* q = Tdata->GOSQL;
                    if (money::addToBalance(q, kTable, kDeposit, QStringLiteral("租借压金"), QStringLiteral("ID"),
                                            ID.trimmed().toLongLong(), cents, false) != 1)
                        throw NotStored{failed};
                    q->query(QStringLiteral("SELECT ") + kDeposit + QStringLiteral(" FROM ") + kTable
                                 + QStringLiteral(" WHERE ID = ?"),
                             {ID.trimmed().toLongLong()});
                    deposit = q->fieldByName(kDeposit).asString();
                    q->close();
                }
                return true;
            };
            // A new rental goes with the add's key: one a try whose end was
            // never heard stored is not stored again.
            if (adding)
                storeRowOnce(Tdata->GOSQL, addKey(), table(), write);
            else
                write();
            // Reached only when nothing above has thrown, so a refused save leaves no success
            // entry.
            CL_CaoZuoJiLu(windowTitle(), action, result);
        });
    } catch (const NotStored& n) {
        // Drops the half-written record, so the next try starts from a clean append or a reloaded
        // row. m_deposit is not touched in these branches and is still pending for that try.
        SQL->close();
        ui::warn(n.told);
        return false;
    } catch (const StoredBefore& before) {
        SQL->close();
        ui::warn(before.message());
        return false;
    } catch (const cashbook::Refusal& r) {
        SQL->close();
        ui::dialogs().message(QStringLiteral("您好"), r.result.message, r.result.icon);
        return false;
    } catch (...) {
        // Nothing was stored: the row is written afresh at the next 确定.
        SQL->close();
        throw;
    }
    // The entry is now booked. Clearing it keeps a second save from booking it again and
    // beforeClose from reporting it as unbooked; the new total becomes the base for a further
    // deposit.
    if (m_deposit) {
        m_storedDeposit = deposit;
        m_deposit.reset();
        Edit3->setText(deposit);
    }
    return true;
}

// Takes all values from the boxes, not from the row, so it is meant to follow a successful store.
// The lines are handed over as one ordered list, with an empty string in the first and last place.
void TBGZX_GSZJXX::print() {
    WTWH_DYTYMB->DaYinXieYi(
        QStringLiteral("公司租借业务打印模板"),
        {QString(),
         QStringLiteral("操作员：") + session::operatorName().trimmed(),
         QStringLiteral("租借类别：") + m_kind.trimmed(),
         QStringLiteral("租借方式：") + text(ComboBox7),
         QStringLiteral("日期：") + todayText(),
         QStringLiteral("客户名称：") + text(ComboBox1) + QStringLiteral("      联系方式：") + text(ComboBox2)
             + QStringLiteral("      证件号码：") + text(ComboBox4),
         QStringLiteral("租借品种：") + text(ComboBox6),
         QStringLiteral("相关附件：") + Memo1->toPlainText().trimmed(),
         QStringLiteral("租借摘要：") + Memo2->toPlainText().trimmed(),
         QStringLiteral("租借时间：") + Edit1->text().trimmed() + QStringLiteral("天，租借金额：") + Edit2->text().trimmed()
             + QStringLiteral("元/天，租借压金：") + Edit3->text().trimmed() + QStringLiteral("元"),
         QStringLiteral("开始时间：") + dateText(DateTimePicker1->date()),
         QStringLiteral("结束时间：") + dateText(DateTimePicker2->date()),
         QStringLiteral("签名:______________"),
         QString()});
}

QString TBGZX_GSZJXX::closeQuestion() const {
    return QStringLiteral("当前正在登记") + m_kind + QStringLiteral("中，是否退出");
}

void TBGZX_GSZJXX::beforeClose() {
    // The deposit is booked only with the rental.
    if (m_deposit)
        ui::info(QStringLiteral("当前租借没有保存，租借压金") + m_deposit->amount.trimmed() + QStringLiteral("元没有入账"));
    // Dropped after the message, so a later opening cannot book the deposit of an abandoned
    // rental.
    m_deposit.reset();
}

void TBGZX_GSZJXX::SpeedButton4Click() { closeClicked(); }
