/*
 * Runs the cash income and expense dialog: it collects one entry, checks it and either books it
 * through cashbook::CashBook or hands it back to the opener. ShouZhi fills a new dialog from a
 * preset and shows it; showEvent then gives the opening a fresh number, key and result. The
 * confirm button leads to save, which validates the boxes, asks the person, takes a snapshot with
 * entry and stores the outcome in JieGuo. Closing passes through done, which emits JieGuo once per
 * opening, and ShouZhi returns that copy. KeHuID and the name in ComboBox3 describe one party and
 * have to change together.
 */
#include "client/finance/FCWGL_ZJSZ.h"

#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QCheckBox>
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
#include <QToolButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

using cashbook::Direction;
using cashbook::Party;

namespace {

// A pick list filled anew each time it drops down.
class RefillingBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforeDropDown;
    void showPopup() override {
        // Runs before the base class opens the list, so the popup is laid out over the new items;
        // with no function set the box behaves like a plain QComboBox.
        if (beforeDropDown) ui::guarded(beforeDropDown);
        QComboBox::showPopup();
    }
};

QRadioButton* radio(QWidget* parent, const QString& caption, const char* name) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    ui::setCalendarPopup(d);
    d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    d->setDate(QDate::currentDate());
    return d;
}

}  // namespace

// Translates the result for openers that know only a caller code. With a booked amount of
// "120.50", code "2" gives "120.50" and code "1" gives YesNo; had nothing been booked, code "2"
// would give "0". An unlisted code, the empty one included, gives an empty string.
QString PaymentResult::forCallerCode(const QString& code) const {
    static const QStringList flagCodes{"1", "3", "5", "6", "7", "9", "10"};
    static const QStringList amountCodes{"2", "4", "8"};
    if (flagCodes.contains(code)) return YesNo;
    // The amount that was booked, never what the box happens to hold.
    if (amountCodes.contains(code)) return booked ? amount : QStringLiteral("0");
    return QString();
}

TCWGL_ZJSZ::TCWGL_ZJSZ(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("现金收支"));
    setModal(true);
    SQL = newFormDataSet(this);

    // Only a placeholder: showEvent puts a new number here each time the dialog is opened.
    Label12 = new QLabel(QStringLiteral("0000000000000000"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label13 = new QLabel(QStringLiteral("客户现金收支"), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    DateTimePicker1 = picker(this, "DateTimePicker1");
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ui::makeAmountBox(Edit1);
    ComboBox1 = ui::typableBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the summary.
    Memo1->setTabChangesFocus(true);
    auto* category = new RefillingBox(this);
    category->beforeDropDown = [this] { ComboBox2DropDown(); };
    ComboBox2 = category;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    RadioButton1 = radio(this, QStringLiteral("收入"), "RadioButton1");
    RadioButton2 = radio(this, QStringLiteral("支出"), "RadioButton2");
    RadioButton1->setChecked(true);
    // The direction follows from the category, so both radios start locked; ComboBox2Change
    // unlocks them when the category has no row in the table.
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    Label6 = new QLabel(QStringLiteral("客户名称"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    ComboBox3 = ui::typableBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // For a customer, merchant or employee the name has to come from a chooser, together with its
    // key. Typing is opened by partyChanged for Party::Other alone.
    ComboBox3->setEnabled(false);
    SpeedButton3 = ui::textButton(this, QStringLiteral("选择"), QStringLiteral("SpeedButton3"));
    DateTimePicker2 = picker(this, "DateTimePicker2");
    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    ui::makeAmountBox(Edit2);
    ComboBox5 = ui::typableBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    RadioButton3 = radio(this, QStringLiteral("客户结算"), "RadioButton3");
    RadioButton4 = radio(this, QStringLiteral("商家结算"), "RadioButton4");
    RadioButton5 = radio(this, QStringLiteral("内部结算"), "RadioButton5");
    RadioButton6 = radio(this, QStringLiteral("其它结算"), "RadioButton6");
    RadioButton3->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    RadioButton7 = radio(this, QStringLiteral("直接收支"), "RadioButton7");
    RadioButton8 = radio(this, QStringLiteral("审核收支"), "RadioButton8");
    RadioButton7->setChecked(true);
    ComboBox4 = ui::typableBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    SpeedButton1 = ui::textButton(this, QStringLiteral("确定"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("关闭"), QStringLiteral("SpeedButton2"));

    // Each group its own exclusive set of radios.
    auto* direction = new QWidget(this);
    // Qt makes radios exclusive among those that share a parent. Adding them to these layouts
    // moves them from the dialog to the layout's own widget; left directly on the dialog, picking
    // 审核收支 would uncheck the party kind.
    auto* dl = new QHBoxLayout(direction);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(RadioButton1);
    dl->addWidget(RadioButton2);
    auto* partyName = new QWidget(this);
    auto* pl = new QHBoxLayout(partyName);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(ComboBox3, 1);
    pl->addWidget(SpeedButton3);
    auto* kinds = new QGroupBox(QStringLiteral("结算方式"), this);
    auto* kl = new QHBoxLayout(kinds);
    for (auto* r : {RadioButton3, RadioButton4, RadioButton5, RadioButton6}) kl->addWidget(r);
    auto* ways = new QGroupBox(QStringLiteral("收支方式"), this);
    auto* wl = new QHBoxLayout(ways);
    wl->addWidget(RadioButton7);
    wl->addWidget(RadioButton8);
    wl->addWidget(CheckBox1);

    auto* grid = new QGridLayout;
    grid->addWidget(Label13, 0, 0, 1, 2);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("单号："), this));
    numberRow->addWidget(Label12);
    grid->addLayout(numberRow, 0, 2, 1, 2);
    // The fixed coordinates below count on two pairs to a row: ten pairs starting at row 1 fill
    // rows 1 to 5. The sixth pair, with the empty caption, falls on the right of row 3, where
    // Label6 is placed in column 2. Adding or moving a pair means adjusting those coordinates too.
    ui::addPairs(grid, 1,
                 {{QStringLiteral("日期"), DateTimePicker1},
                  {QStringLiteral("金额"), Edit1},
                  {QStringLiteral("项目"), ComboBox1},
                  {QStringLiteral("收支类别"), ComboBox2},
                  {QStringLiteral("收支"), direction},
                  {QString(), partyName},
                  {QStringLiteral("开票日期"), DateTimePicker2},
                  {QStringLiteral("开票金额"), Edit2},
                  {QStringLiteral("发票号码"), ComboBox5},
                  {QStringLiteral("经手人"), ComboBox4}});
    // The party name's caption follows the party kind.
    grid->addWidget(Label6, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("摘要"), this), 6, 0);
    grid->addWidget(Memo1, 6, 1, 1, 3);
    grid->addWidget(kinds, 7, 0, 1, 4);
    grid->addWidget(ways, 8, 0, 1, 4);
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    setFixedSize(sizeHint());
    ui::installEnterAsTab(this);

    // The invoice amount follows each change of the amount. Typing 120 puts 120 in both boxes; a
    // later 100 in Edit2 stays until Edit1 changes again and overwrites it. Code that sets both
    // must therefore set Edit1 first.
    connect(Edit1, &QLineEdit::textChanged, Edit2, &QLineEdit::setText);
    for (auto* r : {RadioButton3, RadioButton4, RadioButton5, RadioButton6})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) partyChanged();
        });
    // The activated signal comes from a choice by the person, not from setCurrentIndex, so
    // refilling the list in ComboBox2DropDown does not run the category lookup again.
    connect(ComboBox2, QOverload<int>::of(&QComboBox::activated), this,
            [this] { ui::guarded([this] { ComboBox2Change(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TCWGL_ZJSZ::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TCWGL_ZJSZ::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TCWGL_ZJSZ::SpeedButton3Click);
}

TCWGL_ZJSZ::~TCWGL_ZJSZ() = default;

// Customer is the fallback: it is returned whenever none of the other three radios is checked.
Party TCWGL_ZJSZ::party() const {
    if (RadioButton4->isChecked()) return Party::Merchant;
    if (RadioButton5->isChecked()) return Party::Employee;
    if (RadioButton6->isChecked()) return Party::Other;
    return Party::Customer;
}

// Called for the radio that turns on, not for the one that turns off, so a switch is handled once.
// Key and name are cleared first because a key picked for one kind of party means nothing for
// another. The captions and the way of entering the name then follow the new kind: typed for
// Party::Other, chosen for the rest.
void TCWGL_ZJSZ::partyChanged() {
    KeHuID.clear();
    ComboBox3->setCurrentText(QString());
    const Party p = party();
    const QString word = cashbook::partyWord(p);
    Label6->setText(p == Party::Other ? QStringLiteral("结算名称") : word + QStringLiteral("名称"));
    Label13->setText(word + QStringLiteral("现金收支"));
    SpeedButton3->setEnabled(p != Party::Other);
    ComboBox3->setEnabled(p == Party::Other);
}

void TCWGL_ZJSZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Renewing the number, key and result then would disturb an entry in progress.
    if (e->spontaneous()) return;
    JieGuoBiaoZhi.clear();
    JieGuo = PaymentResult();
    // Lets done emit closedWith again if the same dialog object is shown a second time.
    m_closed = false;
    Label12->setText(XinBianHao(QStringLiteral("ZJ")));
    // Number and key are renewed together, here and in resetForNext, so that each new entry has
    // its own key while repeated tries of one entry share it.
    m_key.renew();
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    ComboBox4->setCurrentText(session::operatorName());
    // A caller's settlement is booked once: no second entry in the same opening.
    if (!Var_YinYong.isEmpty()) {
        CheckBox1->setChecked(false);
        CheckBox1->setEnabled(false);
    }
    Edit1->setFocus();
}

void TCWGL_ZJSZ::ComboBox2DropDown() {
    // Clearing the list loses the selection, so the text is kept and looked up again afterwards.
    // If that category is gone from the table, findText gives -1 and the box is left with nothing
    // selected.
    const QString current = ComboBox2->currentText();
    ComboBox2->clear();
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT C_ZiMingCheng FROM SJZD_ShouZhiLeiBie_SJB ORDER BY ID"));
    for (q->first(); !q->eof(); q->next()) ComboBox2->addItem(q->fieldByName(QStringLiteral("C_ZiMingCheng")).asString().trimmed());
    ComboBox2->setCurrentIndex(ComboBox2->findText(current));
}

// Takes the direction from the category's row and locks the radios on it. A category whose
// C_LeiBie is 收入 checks RadioButton1; any other value checks RadioButton2. With no row, kind stays
// empty, so 支出 is checked too, but the radios are unlocked and the person can change it.
void TCWGL_ZJSZ::ComboBox2Change() {
    SQL->query(QStringLiteral("SELECT C_LeiBie FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZiMingCheng = ? ORDER BY ID"),
               {ComboBox2->currentText().trimmed()});
    QString kind;
    if (SQL->recordCount() > 0) {
        kind = SQL->fieldByName(QStringLiteral("C_LeiBie")).asString();
        RadioButton1->setEnabled(false);
        RadioButton2->setEnabled(false);
    } else {
        RadioButton1->setEnabled(true);
        RadioButton2->setEnabled(true);
    }
    (kind == QStringLiteral("收入") ? RadioButton1 : RadioButton2)->setChecked(true);
}

// The dialog passes itself as the opener, and the chooser writes the picked party's key to KeHuID.
// Party::Other has no list to choose from, and its button is disabled in partyChanged.
void TCWGL_ZJSZ::openChooser() {
    switch (party()) {
    case Party::Customer: TKHZL_KHZLXZ::open(this, QStringLiteral("0")); break;
    case Party::Merchant: TSJGL_SJZLXZ::open(this, QStringLiteral("0")); break;
    case Party::Employee: TYGJBZL_YGZLXZ::open(this, QStringLiteral("0"), QStringLiteral("员工资料选择")); break;
    case Party::Other: break;
    }
}

void TCWGL_ZJSZ::SpeedButton3Click() {
    ui::guarded([this] { openChooser(); });
}

void TCWGL_ZJSZ::SpeedButton2Click() {
    if (ui::ask(QStringLiteral("是否放弃当前现金收支"))) close();
}

void TCWGL_ZJSZ::SpeedButton1Click() {
    ui::guarded([this] { save(); });
}

// Takes a snapshot of the controls as they stand at the call. Amounts go over as typed text, so
// the cash book reads them itself; the cents that save reads serve only its own limit check.
cashbook::Entry TCWGL_ZJSZ::entry() const {
    cashbook::Entry e;
    e.number = Label12->text();
    e.key = m_key.text();
    e.direction = RadioButton1->isChecked() ? Direction::Income : Direction::Expense;
    e.party = party();
    e.partyKey = KeHuID;
    e.partyName = ComboBox3->currentText();
    e.date = DateTimePicker1->date();
    e.item = ComboBox1->currentText();
    e.category = ComboBox2->currentText();
    e.amount = Edit1->text();
    e.summary = Memo1->toPlainText();
    e.invoiceDate = DateTimePicker2->date();
    e.invoiceAmount = Edit2->text();
    e.invoiceNumber = ComboBox5->currentText();
    e.handler = ComboBox4->currentText();
    // The window title doubles as the log category, so a caption preset through ShouZhi also ends
    // up in the entry.
    e.logCategory = windowTitle();
    return e;
}

// Each failed check returns with the dialog still open and the input kept. Nothing is booked until
// every check has passed and the person has agreed to the question.
void TCWGL_ZJSZ::save() {
    // Catches an empty box and the untouched default "0" with a plain request for an amount; any
    // other text goes on to money::readBox.
    if (Edit1->text().isEmpty() || Edit1->text() == QLatin1String("0")) {
        ui::error(QStringLiteral("请输入收支金额"));
        Edit1->setFocus();
        return;
    }
    // Each amount is read at its own check, before any question is asked.
    qint64 cents = 0;
    if (!money::readBox(Edit1, QStringLiteral("收支金额"), money::Kind::Amount, &cents)) return;
    if (ComboBox1->currentText().isEmpty()) {
        ui::error(QStringLiteral("请输入项目名称"));
        ComboBox1->setFocus();
        return;
    }
    if (ComboBox2->currentText().isEmpty()) {
        ui::error(QStringLiteral("请输入或选择收支类别"));
        ComboBox2->setFocus();
        return;
    }
    // The name is empty until a party is chosen. Even after a successful choice this returns, so
    // the person sees the chosen party and has to confirm again.
    if (ComboBox3->currentText().isEmpty()) {
        const Party p = party();
        if (p == Party::Other) {
            ui::error(QStringLiteral("请输入其它结算名称"));
            ComboBox3->setFocus();
            return;
        }
        const QString word = cashbook::partyWord(p);
        if (ui::ask(word + QStringLiteral("资料不能为空，请选择") + word)) openChooser();
        return;
    }
    if (Edit2->text().isEmpty() || Edit2->text() == QLatin1String("0")) {
        ui::error(QStringLiteral("请输入开票金额"));
        Edit2->setFocus();
        return;
    }
    if (!money::readBox(Edit2, QStringLiteral("开票金额"), money::Kind::Amount, nullptr)) return;
    // Choosing a category can switch the direction after the opener has preset it, so the required
    // one is compared once more here. An empty Var_CanShu accepts both directions.
    if (Var_CanShu == QStringLiteral("收入") && !RadioButton1->isChecked()) {
        ui::error(QStringLiteral("当前应该是收入类别,请修改收支类别"));
        return;
    }
    if (Var_CanShu == QStringLiteral("支出") && !RadioButton2->isChecked()) {
        ui::error(QStringLiteral("当前应该是支出类别,请修改收支类别"));
        return;
    }
    // A negative limit means none. With a limit of 5000 cents, an entry of 5000 passes and 5001 is
    // refused.
    if (m_atMostCents >= 0 && cents > m_atMostCents) {
        ui::error(QStringLiteral("收支金额不能大于") + money::format(m_atMostCents) + QStringLiteral("元"));
        Edit1->setFocus();
        return;
    }

    const bool income = RadioButton1->isChecked();
    const bool audit = RadioButton8->isChecked();
    if (audit) {
        if (!ui::ask(income ? QStringLiteral("是否确定添加审核收入金额") : QStringLiteral("是否确定添加审核支出金额")))
            return;
    } else if (!ui::ask(income ? QStringLiteral("是否确定收入当前金额") : QStringLiteral("是否确定支出当前金额"))) {
        return;
    }

    // The entry is checked without being stored, so booked stays false and the opener recognises a
    // confirmed entry by JieGuo.entry being set. Closing by any other route leaves entry empty,
    // which tells the opener that nothing was confirmed.
    if (m_bookedByOpener && !audit) {
        // Checked here, booked by the opener with its document.
        const cashbook::Result checked = cashbook::checkAmounts(entry());
        if (!checked.booked()) {
            ui::error(checked.message);
            (checked.outcome == cashbook::Outcome::BadAmount ? Edit1 : Edit2)->setFocus();
            return;
        }
        JieGuo = PaymentResult();
        JieGuo.entry = entry();
        JieGuo.amount = Edit1->text().trimmed();
        close();
        return;
    }

    cashbook::Result r;
    // After an exception the dialog stays open with number and key unchanged. A second try thus
    // carries the same key, which lets the cash book recognise an entry that was stored already
    // and answer StoredBefore.
    try {
        cashbook::CashBook book;
        r = audit ? book.bookForAudit(entry()) : book.book(entry());
    } catch (const std::exception& e) {
        // Undone as a whole (a text over what the server stores, a row it
        // refused): told in the dialog's words, the server's reason beneath.
        const QString failed = audit ? (income ? QStringLiteral("审核收入添加失败") : QStringLiteral("审核支出添加失败"))
                                     : (income ? QStringLiteral("现金收入失败") : QStringLiteral("现金支出失败"));
        ui::warn(applyFailure(failed, e));
        return;
    }
    if (!r.booked()) {
        // This outcome alone sets the flag "0"; other refusals leave JieGuo as it was. The dialog
        // stays open, so a later successful try replaces the flag with "1".
        if (r.outcome == cashbook::Outcome::BalanceNotWritten) {
            JieGuoBiaoZhi = QStringLiteral("0");
            JieGuo = PaymentResult();
            JieGuo.YesNo = JieGuoBiaoZhi;
        }
        if (r.icon == ui::Icon::Warning)
            ui::warn(r.message);
        else
            ui::error(r.message);
        if (r.outcome == cashbook::Outcome::BadAmount) Edit1->setFocus();
        if (r.outcome == cashbook::Outcome::BadInvoiceAmount) Edit2->setFocus();
        // Booked by a try whose end was never heard: the dialog shows its number.
        if (r.outcome == cashbook::Outcome::StoredBefore) Label12->setText(r.number);
        return;
    }
    // From here on the number returned by the cash book counts, for the label, the printout and
    // the result alike.
    Label12->setText(r.number);

    if (audit) {
        // Booked for audit: no money has moved, so the opener hears nothing.
        if (ui::ask(income ? QStringLiteral("审核收入添加成功，是否打印当前审核情况")
                           : QStringLiteral("审核支出添加成功，是否打印当前审核情况")))
            print(income ? QStringLiteral("审核收入") : QStringLiteral("审核支出"), r.number);
    } else {
        JieGuoBiaoZhi = QStringLiteral("1");
        JieGuo = PaymentResult();
        JieGuo.booked = true;
        JieGuo.number = r.number;
        JieGuo.amount = r.amount;
        JieGuo.cents = r.cents;
        JieGuo.YesNo = JieGuoBiaoZhi;
        // With a caller code set, the print question is skipped and control goes straight on to
        // closing.
        if (Var_YinYong.isEmpty()
            && ui::ask(income ? QStringLiteral("现金收入成功，是否打印当前现金收入情况")
                              : QStringLiteral("现金支出成功，是否打印当前现金支出情况")))
            print(income ? QStringLiteral("直接收入") : QStringLiteral("直接支出"), r.number);
    }
    // With 连续添加 on, an earlier direct booking may already be in JieGuo; an audit entry after it
    // must not replace that result. Otherwise only forAudit and the number are set, while booked
    // stays false and YesNo stays empty.
    if (audit && !JieGuo.booked) {
        JieGuo.forAudit = true;
        JieGuo.number = r.number;
    }
    // Comes after printing because print reads the party, amounts and texts from the controls that
    // resetForNext clears.
    if (CheckBox1->isChecked())
        resetForNext();
    else
        close();
}

// The way decides the amount label: a way starting with 审核 gives the audit label, 直接收入 the income
// label, and anything else, such as 直接支出, the expense label.
void TCWGL_ZJSZ::print(const QString& way, const QString& number) {
    const QString word = cashbook::partyWord(party());
    const bool audit = way.startsWith(QStringLiteral("审核"));
    const QString amountLabel = audit ? QStringLiteral("审核金额：：")
                                      : (way == QStringLiteral("直接收入") ? QStringLiteral("收入金额：：")
                                                                          : QStringLiteral("支出金额：："));
    WTWH_DYTYMB->DaYinXieYi(
        QStringLiteral("公司现金收支打印模板"),
        {QStringLiteral("单号：") + number,
         QStringLiteral("操作员：") + session::operatorName(),
         QStringLiteral("收支方式：") + way,
         QStringLiteral("经 手 人：") + ComboBox4->currentText().trimmed(),
         QStringLiteral("日期：") + todayText(),
         QStringLiteral("收支类别：") + word + QStringLiteral("结算"),
         word + QStringLiteral("名称：") + ComboBox3->currentText().trimmed(),
         QStringLiteral("项    目：") + ComboBox1->currentText().trimmed(),
         QStringLiteral("说    明：") + Memo1->toPlainText().trimmed(),
         QStringLiteral("收支类别：") + ComboBox2->currentText().trimmed(),
         amountLabel + Edit1->text().trimmed() + QStringLiteral("元    开票金额：") + Edit2->text().trimmed()
             + QStringLiteral("元"),
         QStringLiteral("开票日期：") + nowText(),
         QStringLiteral("发票号码：") + ComboBox5->currentText().trimmed(),
         QStringLiteral("签名：")});
}

// Prepares the next entry when several are added in a row. Category, direction, party kind and
// handler stay for reuse. KeHuID stays as well, but the emptied name makes save stop until a party
// is chosen or typed again.
void TCWGL_ZJSZ::resetForNext() {
    Label12->setText(XinBianHao(QStringLiteral("ZJ")));
    m_key.renew();
    Edit1->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    ComboBox1->setCurrentText(QString());
    ComboBox3->setCurrentText(QString());
    ComboBox5->setCurrentText(QString());
    Memo1->clear();
    DateTimePicker1->setDate(QDate::currentDate());
    Edit1->setFocus();
}

// QDialog routes the Esc key, the window's close box and close() through here, which makes it the
// one place to report the result. The flag is set before the signal goes out, so a listener that
// closes the dialog again causes no second report.
void TCWGL_ZJSZ::done(int r) {
    if (!m_closed) {
        m_closed = true;
        emit closedWith(JieGuo);
    }
    QDialog::done(r);
}

// The presets are written before the dialog is shown, and showEvent runs after them. Whatever
// showEvent sets, such as the dates, the handler and the number, therefore cannot be preset here.
PaymentResult TCWGL_ZJSZ::ShouZhi(QWidget* opener, const PaymentPreset& preset) {
    QPointer<TCWGL_ZJSZ> w = new TCWGL_ZJSZ(opener);
    w->Var_CanShu = preset.direction;
    w->Var_YinYong = preset.callerCode;
    if (!preset.caption.isEmpty()) w->setWindowTitle(preset.caption);
    // The party kind first: choosing it clears the party.
    switch (preset.party) {
    case Party::Customer: w->RadioButton3->setChecked(true); break;
    case Party::Merchant: w->RadioButton4->setChecked(true); break;
    case Party::Employee: w->RadioButton5->setChecked(true); break;
    case Party::Other: w->RadioButton6->setChecked(true); break;
    }
    w->ComboBox1->setCurrentText(preset.item);
    w->Memo1->setPlainText(preset.summary);
    // The amount goes first because setting it also fills Edit2. With amount "200" and no invoice
    // amount both boxes show 200; with invoice amount "150" the next line then replaces the copy.
    if (!preset.amount.isEmpty()) w->Edit1->setText(preset.amount);
    if (!preset.invoiceAmount.isEmpty()) w->Edit2->setText(preset.invoiceAmount);
    w->KeHuID = preset.partyKey;
    w->ComboBox3->setCurrentText(preset.partyName);
    w->ComboBox5->setCurrentText(preset.invoiceNumber);
    if (preset.fixedDirection) {
        (*preset.fixedDirection == Direction::Income ? w->RadioButton1 : w->RadioButton2)->setChecked(true);
        w->RadioButton1->setEnabled(false);
        w->RadioButton2->setEnabled(false);
    }
    // Without the audit way, save can only take the direct path, which an opener that books the
    // entry itself relies on to get it back.
    if (preset.directOnly || preset.bookedByOpener) w->RadioButton8->setEnabled(false);
    w->m_bookedByOpener = preset.bookedByOpener;
    // Read-only stops typing but not setText, so the preset amount stays visible and is still read
    // and checked by save.
    w->Edit1->setReadOnly(preset.fixedAmount);
    w->m_atMostCents = preset.atMostCents;
    // One booking per call, whatever the caller code.
    w->CheckBox1->setChecked(false);
    w->CheckBox1->setEnabled(false);
    PaymentResult result;
    // The signal is emitted inside done, while the dialog still exists, and the result is copied
    // into the local variable. That copy outlives the dialog; if no signal came, the caller would
    // get an empty result with booked false.
    QObject::connect(w, &TCWGL_ZJSZ::closedWith, w, [&result](const PaymentResult& r) { result = r; });
    ui::showModalOwned(w);
    return result;
}
