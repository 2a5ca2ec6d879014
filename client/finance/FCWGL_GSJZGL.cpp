/*
 * Books money between the company and a customer, merchant or employee: cash lent, cash repaid and
 * debts from business. The static open presets the dialog, runs it modally and returns the
 * outcome. The confirm button leads to book, which checks the fields and goes on to lend, repay or
 * debt by the direction radios; these ask first, write their rows through bookTogether and leave
 * the outcome in m_result. A repayment needs a loan, which lookUpLoan finds and the m_loan fields
 * remember. A debt may also be handed back unbooked, for the opener to store with its own document
 * through bookDebtInside.
 */
#include "client/finance/FCWGL_GSJZGL.h"

#include "client/finance/CashBook.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/OpenerWriters.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

using cashbook::Party;

// Serves as the window title and as the category of the log rows written here.
const QString kCaption = QStringLiteral("公司借支管理");
const QString kSlip = QStringLiteral("公司资金借支打印模板");
using cashbook::kCustomerLoans;
using cashbook::kEmployeeLoans;
using cashbook::kMerchantLoans;
// Where a loan number counts as taken: every loan table, and the history,
// which keeps the numbers of the cash directions (a repayment's number is
// found nowhere else).
const QStringList kNumberPlaces = {
    kCustomerLoans, kMerchantLoans, kEmployeeLoans,
    QStringLiteral("(SELECT C_DB AS I_DH FROM CXZX_GongSiShouZhiJiLuXiangXi_SJB) ShouZhi")};

// An amount box's cents; a text that is no amount is refused, naming the box.
qint64 centsOf(const QString& text, const QString& box = QStringLiteral("金额")) {
    qint64 cents = 0;
    const QString refused = money::refusal(box, text, money::Kind::Amount, &cents);
    // Thrown, not returned, so that no caller goes on with cents that were never read.
    if (!refused.isEmpty()) throw AppError(refused);
    return cents;
}

QString t(const QString& s) { return s.trimmed(); }

// The operator's employee row must be there before anything is booked.
bool operatorThere(cashbook::CashBook& cash, const cashbook::Operator& op, const QString& refusal) {
    // No cents are asked for: only the row's existence matters here, and a stored text that holds
    // no amount is refused only when cents are wanted. This is an early answer for the person; the
    // bookings that move cash find a missing row again through the balance move.
    if (cash.cashInHand(op.employeeNo, nullptr)) return true;
    ui::error(refusal);
    return false;
}

}  // namespace

TCWGL_GSJZGL::TCWGL_GSJZGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    // The party word used in the questions, remarks and slip lines; it starts as the customer,
    // like the radio checked below.
    LB = QStringLiteral("客户");

    Label13 = new QLabel(QStringLiteral("公司业务欠款"), this);
    QFont title = Label13->font();
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    Label13->setFont(title);
    Label13->setAlignment(Qt::AlignCenter);
    Label12 = new QLabel(this);
    Label12->setObjectName(QStringLiteral("Label12"));

    // Radio buttons exclude each other within one parent, so party and direction sit in separate
    // boxes and are chosen independently.
    auto* parties = new QGroupBox(this);
    RadioButton1 = new QRadioButton(QStringLiteral("客户欠款"), parties);
    RadioButton2 = new QRadioButton(QStringLiteral("商家欠款"), parties);
    RadioButton3 = new QRadioButton(QStringLiteral("员工欠款"), parties);
    RadioButton1->setChecked(true);
    auto* partyRow = new QHBoxLayout(parties);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) partyRow->addWidget(r);
    auto* directions = new QGroupBox(this);
    RadioButton4 = new QRadioButton(QStringLiteral("客户借款"), directions);
    RadioButton5 = new QRadioButton(QStringLiteral("客户还款"), directions);
    RadioButton6 = new QRadioButton(directions);
    // Checked but hidden: while neither lending nor repaying is chosen, direction() answers Debt,
    // so the dialog opens for a business debt. A click on either visible button unchecks this one.
    RadioButton6->setChecked(true);
    RadioButton6->hide();
    auto* directionRow = new QHBoxLayout(directions);
    for (QRadioButton* r : {RadioButton4, RadioButton5, RadioButton6}) directionRow->addWidget(r);

    ComboBox4 = ui::typableBox(this);
    DateTimePicker1 = ui::dateBox(this);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    ui::makeAmountBox(Edit1);
    ComboBox1 = ui::typableBox(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFixedHeight(60);
    Label5 = new QLabel(QStringLiteral("客户名称"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The name comes with its row from a chooser, never typed apart from it.
    Edit2->setReadOnly(true);
    Edit2->setEnabled(false);
    SpeedButton1 = ui::textButton(this, QStringLiteral("选择"), QStringLiteral("SpeedButton1"));
    Label6 = new QLabel(QStringLiteral("电子签名"), this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    Edit4->setPlaceholderText(QStringLiteral("请输入借款单号"));
    // The loan number and its lookup belong to a repayment; RadioButton4Click shows them in place
    // of Label12.
    Edit4->hide();
    SpeedButton4 = ui::textButton(this, QStringLiteral("查询"), QStringLiteral("SpeedButton4"));
    SpeedButton4->hide();
    SpeedButton2 = ui::textButton(this, QStringLiteral("确定"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("关闭"), QStringLiteral("SpeedButton3"));

    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("单号："), this));
    number->addWidget(Label12, 1);
    number->addWidget(Edit4);
    number->addWidget(SpeedButton4);
    auto* party = new QHBoxLayout;
    party->addWidget(Edit2, 1);
    party->addWidget(SpeedButton1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("经手人"), this), 0, 0);
    grid->addWidget(ComboBox4, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期"), this), 0, 2);
    grid->addWidget(DateTimePicker1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("金额"), this), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("事由"), this), 1, 2);
    grid->addWidget(ComboBox1, 1, 3);
    grid->addWidget(Label5, 2, 0);
    grid->addLayout(party, 2, 1);
    grid->addWidget(Label6, 2, 2);
    grid->addWidget(Edit3, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("摘要"), this), 3, 0);
    grid->addWidget(Memo1, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    auto* form = new QVBoxLayout(this);
    form->addWidget(Label13);
    form->addLayout(number);
    form->addWidget(parties);
    form->addWidget(directions);
    form->addLayout(grid);
    form->addLayout(buttons);

    // Connected to clicked, which setChecked does not emit: preset can check a party radio without
    // RadioButton1Click clearing the party it has just filled in.
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, &TCWGL_GSJZGL::RadioButton1Click);
    for (QRadioButton* r : {RadioButton4, RadioButton5})
        connect(r, &QRadioButton::clicked, this, &TCWGL_GSJZGL::RadioButton4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TCWGL_GSJZGL::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TCWGL_GSJZGL::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TCWGL_GSJZGL::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TCWGL_GSJZGL::SpeedButton4Click);
    ui::installEnterAsTab(this);
}

LoanResult TCWGL_GSJZGL::open(QWidget* opener, const LoanPreset& p) {
    // The pointer becomes null if the dialog is destroyed while it runs, for instance together
    // with its opener; the caller then gets an empty result.
    QPointer<TCWGL_GSJZGL> d = new TCWGL_GSJZGL(opener);
    d->preset(p);
    ui::showModalOwned(d);
    // Freed once control is back in the event loop: still here.
    return d ? d->booking() : LoanResult();
}

// Codes 1 to 3 open the dialog on what a customer owes for an order: party, amount and reason are
// filled in, and both cash directions are disabled so that the hidden debt direction stays chosen.
// This runs before the dialog is shown; FormShow later sets the date, handler, number and key and
// leaves these fields alone.
void TCWGL_GSJZGL::preset(const LoanPreset& p) {
    Var_YinYong = p.code;
    if (p.code == QLatin1String("1") || p.code == QLatin1String("2") || p.code == QLatin1String("3")) {
        LB = QStringLiteral("客户");
        JieZhiID = p.partyId;
        Edit2->setText(p.partyName);
        RadioButton1->setChecked(true);
        RadioButton4->setEnabled(false);
        RadioButton5->setEnabled(false);
        // What the order owes is the debt: shown, not typed.
        Edit1->setText(money::format(p.unpaidCents));
        Edit1->setReadOnly(true);
        // Read by debt(), which then returns the checked debt to the opener instead of booking it.
        m_bookedByOpener = p.bookedByOpener;
        // Only the wording differs by code: for a business "A", code 1 gives "送修A维修金额", code 2
        // "预约A维修金额" and code 3 "预约A业务金额".
        const QString reason = p.code == QLatin1String("1")   ? QStringLiteral("送修") + p.business + QStringLiteral("维修金额")
                               : p.code == QLatin1String("2") ? QStringLiteral("预约") + p.business + QStringLiteral("维修金额")
                                                              : QStringLiteral("预约") + p.business + QStringLiteral("业务金额");
        ComboBox1->setCurrentText(reason);
        Memo1->clear();
    } else if (p.code == QLatin1String("4")) {
        LB = QStringLiteral("员工");
        Edit4->setText(p.loanNumber);
    }
}

// Qt sends a show event again when a hidden or minimised window comes back. m_shown keeps FormShow
// to the first one, since another run would reset the date and take a new number and key in the
// middle of an entry.
void TCWGL_GSJZGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TCWGL_GSJZGL::FormShow() {
    JieGuoBiaoZhi.clear();
    Edit1->setFocus();
    DateTimePicker1->setDate(QDate::currentDate());
    ComboBox4->setCurrentText(session::operatorName());
    // Only a proposal: when it is taken, the booking stores under the next free number, and that
    // one is then shown here.
    Label12->setText(XinBianHao(QStringLiteral("JZ")));
    // Renewed per showing and not per click, so that every try to book this entry carries the same
    // key and an entry already stored by an earlier try can be told from a new one.
    m_key.renew();
}

TCWGL_GSJZGL::Direction TCWGL_GSJZGL::direction() const {
    if (RadioButton4->isChecked()) return Direction::Lend;
    if (RadioButton5->isChecked()) return Direction::Repay;
    return Direction::Debt;
}

namespace {

// What depends on the kind of party: its word in texts, the caption of the name box, its loan
// table, and the column of that table that holds the party's row ID.
struct PartyKind {
    Party party;
    QString word, caption, table, keyColumn;
};

// Party::Other has no loan table of its own here and falls through to the customer's.
PartyKind kindOf(Party p) {
    if (p == Party::Merchant)
        return {Party::Merchant, QStringLiteral("商家"), QStringLiteral("商家名称"), kMerchantLoans, QStringLiteral("I_ShangJiaID")};
    if (p == Party::Employee)
        return {Party::Employee, QStringLiteral("员工"), QStringLiteral("员工姓名"), kEmployeeLoans, QStringLiteral("I_YuanGongID")};
    return {Party::Customer, QStringLiteral("客户"), QStringLiteral("客户名称"), kCustomerLoans, QStringLiteral("I_KeHuID")};
}

PartyKind kindOf(const TCWGL_GSJZGL& w) {
    return kindOf(w.RadioButton2->isChecked()   ? Party::Merchant
                  : w.RadioButton3->isChecked() ? Party::Employee
                                                : Party::Customer);
}

// RadioButton4Click passes int(direction()), so these numbers rest on the order of the
// enumerators: Lend must stay 0 and Repay 1, while any other value gets the word for a debt.
QString directionSuffix(int d) {
    return d == 0 ? QStringLiteral("借款") : d == 1 ? QStringLiteral("还款") : QStringLiteral("欠款");
}

}  // namespace

// Serves the three party radios. A row ID means something only in its own party's table, so the
// chosen party and any loan looked up are dropped before the captions change to the new party
// word.
void TCWGL_GSJZGL::RadioButton1Click() {
    JieZhiID.clear();
    Edit2->clear();
    forgetLoan();
    const PartyKind k = kindOf(*this);
    LB = k.word;
    Label5->setText(k.caption);
    RadioButton4->setText(k.word + QStringLiteral("借款"));
    RadioButton5->setText(k.word + QStringLiteral("还款"));
}

// Serves the two visible direction radios. For a repayment the amount, reason, summary and party
// come from the loan and are locked, the loan number box replaces the proposed number, and Edit3
// takes the repaid amount instead of a signature. Lending turns all of this back.
void TCWGL_GSJZGL::RadioButton4Click() {
    const Direction d = direction();
    const bool repay = d == Direction::Repay;
    Label6->setText(repay ? QStringLiteral("还款金额") : QStringLiteral("电子签名"));
    Label13->setText(d == Direction::Lend ? QStringLiteral("公司现金借款")
                     : repay              ? QStringLiteral("公司现金还款")
                                          : QStringLiteral("公司业务欠款"));
    const QString suffix = directionSuffix(int(d));
    RadioButton1->setText(QStringLiteral("客户") + suffix);
    RadioButton2->setText(QStringLiteral("商家") + suffix);
    RadioButton3->setText(QStringLiteral("员工") + suffix);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, ComboBox1, Memo1, Edit2, SpeedButton1}) w->setEnabled(!repay);
    Label12->setVisible(!repay);
    Edit4->setVisible(repay);
    SpeedButton4->setVisible(repay);
    (repay ? static_cast<QWidget*>(Edit4) : Edit1)->setFocus();
    // The repaid amount takes digits and '.' only; a signature any text.
    Edit3->setValidator(repay ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit3)
                              : nullptr);
    // The box changes its meaning with the direction, so a signature must not stay behind to be
    // read as an amount, or an amount as a signature.
    Edit3->clear();
}

void TCWGL_GSJZGL::SpeedButton1Click() {
    ui::guarded([this] {
        // The chooser follows the same radios as kindOf, so that the chosen ID fits the key column
        // it will be stored in.
        if (RadioButton1->isChecked())
            OpenerWriters::open<TKHZL_KHZLXZ>(this, QStringLiteral("4"), QStringLiteral("客户资料选择"));
        else if (RadioButton2->isChecked())
            OpenerWriters::open<TSJGL_SJZLXZ>(this, QStringLiteral("2"), QStringLiteral("商家资料选择"));
        else
            OpenerWriters::open<TYGJBZL_YGZLXZ>(this, QStringLiteral("3"), QStringLiteral("员工资料选择"));
    });
}

void TCWGL_GSJZGL::SpeedButton3Click() { reject(); }

// The three fields belong together: an empty m_loanId means that no loan is chosen, and an ID says
// nothing without its table.
void TCWGL_GSJZGL::forgetLoan() {
    m_loanId.clear();
    m_loanNumber.clear();
    m_loanTable.clear();
}

void TCWGL_GSJZGL::SpeedButton4Click() {
    ui::guarded([this] { lookUpLoan(); });
}

// The loan of the number in Edit4, in the table of the party radio; the
// repayment goes to that row by its ID.
bool TCWGL_GSJZGL::lookUpLoan() {
    const QString number = t(Edit4->text());
    if (number.isEmpty()) {
        ui::warn(QStringLiteral("请输入借款单号"));
        return false;
    }
    const PartyKind k = kindOf(*this);
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT ID, M_JCJE, C_SY, C_SM, C_JHQM FROM ") + k.table + QStringLiteral(" WHERE I_DH = ?"),
             {number});
    // A loan found earlier stays remembered here. It is not mistaken for this one, because book
    // looks up again when the number in the box differs from m_loanNumber.
    if (q->recordCount() == 0) {
        ui::warn(QStringLiteral("没有查询到当前单号"));
        Edit4->setFocus();
        return false;
    }
    // Number and table are kept beside the ID, since the same ID may occur in each loan table;
    // book compares them to see whether the loan still fits the box and the party radio.
    m_loanId = q->fieldByName(QStringLiteral("ID")).asString();
    m_loanNumber = number;
    m_loanTable = k.table;
    // This is the whole amount lent, not what is still owed; repay works out the remainder from
    // the stored row.
    Edit1->setText(q->fieldByName(QStringLiteral("M_JCJE")).asString());
    ComboBox1->setCurrentText(q->fieldByName(QStringLiteral("C_SY")).asString());
    Memo1->setPlainText(q->fieldByName(QStringLiteral("C_SM")).asString());
    // The loan row holds the party's ID but no name, so the signature stored with the loan stands
    // in the name box. It also satisfies the check in book that this box is filled.
    Edit2->setText(q->fieldByName(QStringLiteral("C_JHQM")).asString());
    Edit3->setFocus();
    return true;
}

void TCWGL_GSJZGL::SpeedButton2Click() {
    ui::guarded([this] { book(); });
}

// Checks the entry and hands it to the booking of its direction. A failed check shows its message
// and returns with the dialog still open, before anything is written. The loan lookup comes first
// because it fills the amount and name boxes that the later checks read.
void TCWGL_GSJZGL::book() {
    const Direction d = direction();
    // A repayment goes to the loan the number in the box names.
    if (d == Direction::Repay && !t(Edit4->text()).isEmpty()
        && (m_loanId.isEmpty() || m_loanNumber != t(Edit4->text()) || m_loanTable != kindOf(*this).table)) {
        if (!lookUpLoan()) return;
    }
    const QString amount = t(Edit1->text());
    qint64 cents = 0;
    // The parse catches a zero written another way, such as "0.00". A text that does not parse
    // passes this test; for a lend or a debt centsOf refuses it further down.
    if (amount.isEmpty() || amount == QLatin1String("0") || (money::parse(amount, &cents) && cents == 0)) {
        ui::error(QStringLiteral("金额不能为空或0"));
        Edit1->setFocus();
        return;
    }
    // A repayment finds its row through the loan and needs no chosen party; the other two
    // directions store JieZhiID in the new loan row.
    if (t(Edit2->text()).isEmpty() || (d != Direction::Repay && JieZhiID.isEmpty())) {
        ui::error(Label5->text() + QStringLiteral("不能为空"));
        return;
    }
    // One box with two meanings: the signature for a lend or a debt, the repaid amount for a
    // repayment, where a zero counts as empty.
    const QString third = t(Edit3->text());
    if (third.isEmpty() || (d == Direction::Repay && money::parse(third, &cents) && cents == 0)) {
        ui::error(Label6->text() + QStringLiteral("不能为空"));
        Edit3->setFocus();
        return;
    }
    if (d == Direction::Repay) {
        if (m_loanId.isEmpty()) {
            ui::warn(QStringLiteral("请输入借款单号"));
            Edit4->setFocus();
            return;
        }
        // The validator admits texts such as "." or "1.2.3", so centsOf decides here whether this
        // is an amount, before repay asks anything.
        repay(third, centsOf(third, Label6->text()));
        return;
    }
    // The parse above only looked for zero; this call refuses a text that is no amount, so lend
    // and debt start from a valid one.
    cents = centsOf(amount);
    if (t(ComboBox1->currentText()).isEmpty()) {
        ui::error(QStringLiteral("请输入事由"));
        ComboBox1->setFocus();
        return;
    }
    if (d == Direction::Lend)
        lend(amount, cents);
    else
        debt(amount);
}

namespace {

// The loan row of a lend or a debt, its texts trimmed; the remark, made up
// from the party's name, cut to fit as logText cuts it.
struct LoanRow {
    QString partyId, way, signature, reason, summary, amount, operatorName, remark;
};

// Adds one loan row to the party's table, with M_HRJE at '0' because nothing is repaid yet; repay
// later counts up from there. The table and column names are put into the text, as SQL cannot bind
// names, and come from kindOf; the values from the entry are bound.
void insertLoan(ClientDataSet* q, const PartyKind& k, const LoanRow& r, const QString& number) {
    q->exec(QStringLiteral("INSERT INTO %1 (%2, I_DH, C_JHFS, C_JHQM, C_SY, C_SM, M_JCJE, M_HRJE, T_FSSJ, C_CZYG, "
                           "D_CJRQ, C_BZ, CTQX) VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, ?, '0')")
                .arg(k.table, k.keyColumn),
            {t(r.partyId), number, r.way, t(r.signature), t(r.reason), t(r.summary), t(r.amount), nowText(),
             t(r.operatorName), todayText(), logText(r.remark)});
}

// The money rows of a cash direction, in the company's history and in the
// operator's settlement rows (the operator is the one paying out or taking in).
struct CashRows {
    // One of income and expense holds the amount and the other "0"; amount repeats it for the
    // invoice column.
    QString day, reason, summary, handler, remark, way, income, expense, amount;
};

// Stores the history row (with `alsoUnder`, the rows that carry the same
// number) under the proposed number or the next free one, then the
// operator's settlement row; returns the number, empty when none was free.
QString storeCashRows(cashbook::CashBook& cash, const cashbook::Operator& op, const QString& proposed, const CashRows& c,
                      const std::function<void(const QString&)>& alsoUnder, const QString& key) {
    // The writing happens inside the callback, which receives the number being tried, so the loan
    // row and the history row always share the number that is returned.
    const QString number =
        storeUnderTakenNumber(cash.dataSet(), proposed, kNumberPlaces, QStringLiteral("I_DH"), [&](const QString& n) {
            if (alsoUnder) alsoUnder(n);
            // The empty text is the time written, which the cash book fills with now. The
            // booking's own day, amount and number also serve as invoice date, amount and number.
            cash.writeHistory({n, op.employeeNo, c.day, c.reason, c.income, c.expense, c.summary, QString(), c.way,
                               c.day, c.amount, n, c.handler, c.remark});
            return true;
        }, key);
    // Written once the number is settled. Income goes to received and expense to paid, as seen
    // from the operator: lending 100 gives received "0" and paid "100". Without a number no row is
    // written, and the callers refuse the booking.
    if (!number.isEmpty())
        cash.writeSettlement(Party::Employee, {t(session::czyId()), number, op.employeeNo, c.day, c.reason, c.income,
                                               c.expense, c.summary, QString(), c.way, c.day, c.amount, number,
                                               c.handler, c.remark});
    return number;
}

}  // namespace

// Pays cash out of the operator's cash in hand. Balance, loan row, history, settlement and log are
// booked together; when bookTogether reports failure the method returns, and the dialog stays open
// with the entry and its key for another try.
void TCWGL_GSJZGL::lend(const QString& amount, qint64 cents) {
    const QString name = t(Edit2->text()), handler = t(ComboBox4->currentText());
    if (!ui::ask(QStringLiteral("是否确定借出金额") + amount + QStringLiteral("元给") + LB + DataSetModel::cellText(name))) return;
    const QString noAccount = QStringLiteral("您的账户不存在或已锁定，系统不能进行借支管理");
    const cashbook::Operator op = cashbook::Operator::current();
    cashbook::CashBook cash;
    if (!operatorThere(cash, op, noAccount)) return;
    const PartyKind k = kindOf(*this);
    const QString day = dateText(DateTimePicker1->date()), reason = t(ComboBox1->currentText()),
                  summary = t(Memo1->toPlainText());
    const QString remark = QStringLiteral("操作员") + handler + QStringLiteral("现金借出") + amount + QStringLiteral("元给") + LB + name;
    QString number;
    if (!bookTogether([&] {
            // One conditional statement: never below zero, whatever another
            // workstation booked since.
            if (cash.moveCashInHand(op.employeeNo, -cents, true) != 1) {
                // The move says only that no row changed, so the balance is read to choose the
                // message. With 5000 cents in hand and 8000 to lend, the person is told that the
                // cash is not enough; a balance that would suffice gives the general failure text.
                qint64 balance = 0;
                if (!cash.cashInHand(op.employeeNo, &balance)) throw BookingRefused{noAccount};
                throw BookingRefused{balance < cents ? QStringLiteral("您的账户金额不足，系统不能进行借支管理")
                                              : QStringLiteral("借出金额登记失败")};
            }
            // Lending is an expense of the operator: "0" as income, the amount as expense. The
            // loan row goes along as the callback, to be stored under the same number.
            number = storeCashRows(cash, op, Label12->text(),
                                   {day, reason, summary, handler, remark, LB + QStringLiteral("现金借出"),
                                    QStringLiteral("0"), amount, amount},
                                   [&](const QString& n) {
                                       insertLoan(cash.dataSet(), k,
                                                  {JieZhiID, QStringLiteral("现金借款"), Edit3->text(),
                                                   ComboBox1->currentText(), Memo1->toPlainText(), amount, op.name,
                                                   QStringLiteral("操作员") + handler + QStringLiteral("借出现金")
                                                       + amount + QStringLiteral("元给") + LB + name},
                                                  n);
                                   },
                                   m_key.text());
            // Thrown because the balance has already been moved in this transaction; a plain
            // return would let that stand without its rows.
            if (number.isEmpty()) throw BookingRefused{QStringLiteral("借出金额登记失败")};
            cash.writeLog(op, kCaption, QStringLiteral("借出现金金额 ") + amount + QStringLiteral(" 元"),
                          QStringLiteral("借出成功"));
        }))
        return;
    // Set before printing, since printSlip takes the number from this label and the stored one may
    // differ from the proposal.
    Label12->setText(number);
    m_result = {true, QStringLiteral("借款"), amount, cents, number, std::nullopt};
    // When the dialog was opened with a code, success is flagged for the opener and no slip is
    // offered.
    if (!Var_YinYong.isEmpty())
        JieGuoBiaoZhi = QStringLiteral("1");
    else if (ui::ask(QStringLiteral("现金借出成功，是否打印当前借条")))
        printSlip(Direction::Lend, amount);
    accept();
}

// Takes cash in: raises the operator's cash in hand, adds to the repaid amount of the loan row
// found by lookUpLoan, then writes history, settlement and log. All of it holds together or is
// refused together.
void TCWGL_GSJZGL::repay(const QString& repaid, qint64 cents) {
    if (!ui::ask(QStringLiteral("是否确定还入金额") + repaid + QStringLiteral("元"))) return;
    const QString noAccount = QStringLiteral("您的账户不存在或已锁定，系统不能进行借支管理");
    const cashbook::Operator op = cashbook::Operator::current();
    cashbook::CashBook cash;
    if (!operatorThere(cash, op, noAccount)) return;
    // A part payment is allowed but confirmed first. Edit1 holds the whole amount lent, so a later
    // part payment brings the question again.
    if (Edit1->text() != Edit3->text() && !ui::ask(QStringLiteral("当前借款金额与还款金额不同，是否确定当前还款"))) return;
    const QString name = t(Edit2->text()), handler = t(ComboBox4->currentText());
    const QString day = dateText(DateTimePicker1->date()), reason = t(ComboBox1->currentText()),
                  summary = t(Memo1->toPlainText());
    const QString remark = LB + name + QStringLiteral("现金还款") + repaid + QStringLiteral("元给") + QStringLiteral("操作员") + handler;
    QString number;
    if (!bookTogether([&] {
            // Incoming cash is not refused for a balance below zero, so a count other than one
            // here means that the operator's row is missing.
            if (cash.moveCashInHand(op.employeeNo, cents, false) != 1) throw BookingRefused{noAccount};
            // The repayment adds to what was repaid, and never past what is
            // owed: both read here, in the booking's transaction, and the
            // new repaid amount written while the row holds what was read.
            ClientDataSet* q = cash.dataSet();
            const qint64 id = m_loanId.toLongLong();
            const QString gone = QStringLiteral("没有查询到当前单号");
            q->close();
            q->query(QStringLiteral("SELECT M_JCJE, M_HRJE FROM %1 WHERE ID = ?").arg(m_loanTable), {id});
            if (q->recordCount() == 0) throw BookingRefused{gone};
            // Taken out before the query is closed, and kept as read, because the update below
            // compares the row with these values.
            const QVariant lentText = q->field(0).value(), repaidText = q->field(1).value();
            q->close();
            const qint64 before = money::storedCents(QStringLiteral("还款金额"), repaidText);
            // With 1000 lent and 300 repaid, 700 is owed: a payment of 800 is refused, while one
            // of 700 is taken and brings M_HRJE to 1000.
            const qint64 owed =
                money::difference(money::storedCents(QStringLiteral("借款金额"), lentText), before, QStringLiteral("未还金额"));
            if (cents > owed)
                throw BookingRefused{QStringLiteral("还款金额大于未还金额") + money::format(owed) +
                                     QStringLiteral("元，系统不能进行还款")};
            // If another workstation changed either amount after the read, the condition matches
            // no row and its repayment is not overwritten. COALESCE turns a null into an empty
            // text, as a comparison with null is never true in SQL and such a row could not be
            // matched.
            q->exec(QStringLiteral("UPDATE %1 SET M_HRJE = ?, C_JHFS = ?, C_BZ = ? WHERE ID = ? AND COALESCE(M_JCJE, '') = ? "
                                   "AND COALESCE(M_HRJE, '') = ?")
                        .arg(m_loanTable),
                    {money::format(money::total(QStringLiteral("还款金额"), {before, cents})), QStringLiteral("借支还款"),
                     QStringLiteral("当前借款已于") + nowText() + QStringLiteral("还款"), id, money::heldText(lentText),
                     money::heldText(repaidText)});
            // The row is gone or no longer holds what was read. The refusal also takes back the
            // cash added at the start of this transaction.
            if (q->rowsAffected() != 1) throw BookingRefused{gone};
            // A repayment is income and gets a number of its own, proposed by Label12, not the
            // loan's. No callback is passed because the loan row exists already.
            number = storeCashRows(cash, op, Label12->text(),
                                   {day, reason, summary, handler, remark, LB + QStringLiteral("现金还款"), repaid,
                                    QStringLiteral("0"), repaid},
                                   nullptr, m_key.text());
            if (number.isEmpty()) throw BookingRefused{QStringLiteral("还款金额登记失败")};
            cash.writeLog(op, kCaption, LB + name + QStringLiteral("还款现金金额 ") + repaid + QStringLiteral(" 元"),
                          QStringLiteral("还款成功"), false);
        }))
        return;
    // The label is hidden for a repayment, yet the slip still takes its number from it.
    Label12->setText(number);
    m_result = {true, QStringLiteral("还款"), repaid, cents, number, std::nullopt};
    if (ui::ask(QStringLiteral("现金还款成功，是否打印当前收条"))) printSlip(Direction::Repay, repaid);
    accept();
}

// Writes a debt as part of a transaction the caller already holds, so call it inside one. No cash
// moves, hence only a loan row and a log row. It throws BookingRefused when no number was free, so
// that the caller's own document is not stored without its debt. The number returned may differ
// from d.number and is the one to show or keep.
QString bookDebtInside(cashbook::CashBook& book, const LoanDebt& d, const cashbook::Operator& op) {
    const PartyKind k = kindOf(d.party);
    const QString number = storeUnderTakenNumber(
        book.dataSet(), d.number, kNumberPlaces, QStringLiteral("I_DH"), [&](const QString& n) {
            insertLoan(book.dataSet(), k,
                       {d.partyId, QStringLiteral("业务欠款"), d.signature, d.reason, d.summary, d.amount, op.name,
                        t(d.reason) + QStringLiteral("欠款")},
                       n);
            return true;
        }, d.key);
    if (number.isEmpty()) throw BookingRefused{QStringLiteral("欠款登记失败")};
    book.writeLog(op, kCaption, QStringLiteral("业务欠款") + t(d.amount) + QStringLiteral(" 元"), QStringLiteral("登记成功"));
    return number;
}

void TCWGL_GSJZGL::debt(const QString& amount) {
    if (!ui::ask(QStringLiteral("是否确定当前") + Label5->text() + QStringLiteral("欠款"))) return;
    const cashbook::Operator op = cashbook::Operator::current();
    cashbook::CashBook cash;
    if (!operatorThere(cash, op, QStringLiteral("您的账户不存在或已锁定，系统不能进行欠款管理"))) return;
    // Copies everything the booking needs out of the widgets, trimmed, so that the debt can be
    // booked after the dialog has closed. The key goes along, so the opener's tries count as the
    // same entry.
    const LoanDebt d{kindOf(*this).party, t(JieZhiID), Label12->text(), t(Edit3->text()), t(ComboBox1->currentText()),
                     t(Memo1->toPlainText()), amount, centsOf(amount), m_key.text()};
    if (m_bookedByOpener) {
        // Checked here, booked by the opener with its document.
        m_result = LoanResult();
        m_result.direction = QStringLiteral("欠款");
        m_result.amount = amount;
        m_result.cents = d.cents;
        // The number in it is still the proposal; the stored one comes from bookDebtInside when
        // the opener calls it.
        m_result.debt = d;
        accept();
        return;
    }
    QString number;
    // Uses the same writer as the opener's route, so both routes store the same rows.
    if (!bookTogether([&] { number = bookDebtInside(cash, d, op); })) return;
    Label12->setText(number);
    // No debt is attached, since nothing is left for the opener to book.
    m_result = {true, QStringLiteral("欠款"), amount, d.cents, number, std::nullopt};
    if (!Var_YinYong.isEmpty())
        JieGuoBiaoZhi = QStringLiteral("1");
    else if (ui::ask(QStringLiteral("现金欠款登记成功，是否打印当前欠条")))
        printSlip(Direction::Debt, amount);
    accept();
}

// Reads the widgets directly, so it has to run while they still hold the entry and after Label12
// has the stored number. Each direction gives the same fourteen lines in the same order, and only
// the words change. The twelfth shows the loan's amount for a repayment, where Edit3 holds the
// repaid amount, and the signature otherwise.
void TCWGL_GSJZGL::printSlip(Direction d, const QString& amount) {
    const bool repay = d == Direction::Repay, debt = d == Direction::Debt;
    const QString now = nowText();
    const QStringList lines = {
        QStringLiteral("单号：") + t(Label12->text()),
        QStringLiteral("操作员：") + t(session::operatorName()),
        debt    ? QStringLiteral("欠款方式：现金业务欠款")
        : repay ? QStringLiteral("借支方式：现金直接还款")
                : QStringLiteral("借支方式：现金直接借出"),
        QStringLiteral("经 手 人：") + t(ComboBox4->currentText()),
        QStringLiteral("日期：") + todayText(),
        (debt ? QStringLiteral("欠款类别：") : QStringLiteral("借支类别：")) + LB + (repay ? QStringLiteral("还款") : QStringLiteral("借款")),
        LB + QStringLiteral("名称：") + t(Edit2->text()),
        QStringLiteral("事     由：") + t(ComboBox1->currentText()),
        QStringLiteral("摘    要：") + t(Memo1->toPlainText()),
        (debt ? QStringLiteral("欠款金额：") : repay ? QStringLiteral("还款金额：") : QStringLiteral("借款金额：")) + t(amount)
            + QStringLiteral("元"),
        (debt ? QStringLiteral("欠款时间：") : repay ? QStringLiteral("还款时间：") : QStringLiteral("借款时间：")) + now,
        repay ? QStringLiteral("欠款金额：") + t(Edit1->text()) + QStringLiteral("元")
              : QStringLiteral("电子签名：") + t(Edit3->text()),
        (debt ? QStringLiteral("欠条编码：") : repay ? QStringLiteral("收条编码：") : QStringLiteral("借条编码："))
            + QStringLiteral("_____________________________________"),
        debt ? QStringLiteral("欠款人：") : repay ? QStringLiteral("收款人：") : QStringLiteral("借款人："),
    };
    WTWH_DYTYMB->DaYinXieYi(kSlip, lines);
}
