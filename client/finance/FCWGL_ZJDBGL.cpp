/*
 * Moves an amount between two holders, where the mode radios decide for each side whether it is an
 * account or an employee, and that pair of flags picks tables, balance columns, choosers and
 * wording. The choosers deliver the holders' IDs and texts, and allocate turns them into a
 * booking. It checks input, password, funds and target before the transaction, to answer the user
 * early; inside it, funds and both holders' existence are tested again, and a refusal is thrown so
 * that nothing stays stored. A finished booking closes the dialog, while a refused one leaves it
 * open with its entries for another try.
 */
#include "client/finance/FCWGL_ZJDBGL.h"

#include "client/finance/AccountBooking.h"
#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_GSYWXZ.h"
#include "client/finance/FCWGL_GSZHXX.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/EmployeePassword.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kNumbers = QStringLiteral("CWGL_ZiJinDiaoBoDanHao_SJB");
const QString kAccountWord = QStringLiteral("公司账户");
const QString kEmployeeWord = QStringLiteral("员工账户");

// The four helpers below take the same flag and must agree: table, balance column and balance name
// of one holder kind go together into the reads and the balance updates. Mixing flags would look
// for one kind's column in the other kind's table.
QString kindWord(bool account) { return account ? kAccountWord : kEmployeeWord; }
QString tableOf(bool account) { return account ? TCWGL_GSZHXX::kTable : kEmployees; }
QString balanceOf(bool account) { return account ? QStringLiteral("M_ZhanghuZiJin") : QStringLiteral("M_YeWuJinE"); }
QString balanceName(bool account) { return account ? TCWGL_GSZHXX::kBalanceName : cashbook::kCashInHandName; }

// Builds one side of the transfer and hands its widgets back through the pointers; labels and
// edits must each have room for three. The labels stay empty here because their wording depends on
// the mode, which RadioButton1Click sets.
QGroupBox* holderGroup(QWidget* parent, QLabel** labels, QLineEdit** edits, QPushButton** chooser) {
    auto* g = new QGroupBox(parent);
    auto* grid = new QGridLayout(g);
    for (int i = 0; i < 3; ++i) {
        labels[i] = new QLabel(g);
        edits[i] = new QLineEdit(g);
        // Disabled, so number, name and holder cannot be typed and stay in step with the ID chosen
        // along with them.
        edits[i]->setEnabled(false);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    *chooser = new QPushButton(QStringLiteral("选择"), g);
    (*chooser)->setAutoDefault(false);
    grid->addWidget(*chooser, 0, 2);
    return g;
}

}  // namespace

TCWGL_ZJDBGL::TCWGL_ZJDBGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("资金调拨管理"));
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this);
    SQL_b = newFormDataSet(this);
    SQL_c = newFormDataSet(this);
    SQL_d = newFormDataSet(this);

    Label12 = new QLabel(this);
    RadioButton1 = new QRadioButton(QStringLiteral("公司转公司"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("公司转员工"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("员工转员工"), this);
    RadioButton4 = new QRadioButton(QStringLiteral("员工转公司"), this);
    // Must be set before RadioButton1Click runs at the end of the constructor, since that reads
    // the radios to choose the wording.
    RadioButton1->setChecked(true);

    QLabel* source[3];
    QLineEdit* sourceEdits[3];
    // The arrays only carry the pointers out of holderGroup; their order is number, name, holder
    // on both sides, which the member assignments below rely on.
    GroupBox3 = holderGroup(this, source, sourceEdits, &SpeedButton1);
    Label1 = source[0], Label2 = source[1], Label3 = source[2];
    Edit1 = sourceEdits[0], Edit2 = sourceEdits[1], Edit3 = sourceEdits[2];
    QLabel* target[3];
    QLineEdit* targetEdits[3];
    GroupBox4 = holderGroup(this, target, targetEdits, &SpeedButton2);
    Label4 = target[0], Label5 = target[1], Label6 = target[2];
    Edit4 = targetEdits[0], Edit5 = targetEdits[1], Edit6 = targetEdits[2];

    ComboBox1 = ui::typableBox(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFixedHeight(60);
    DateTimePicker1 = ui::dateBox(this);
    Edit7 = new QLineEdit(this);
    ui::makeAmountBox(Edit7);
    SpeedButton3 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton4 = ui::dialogButton(this, QStringLiteral("关闭"));

    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("单号："), this));
    number->addWidget(Label12, 1);
    auto* modes = new QHBoxLayout;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) modes->addWidget(r);
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBox3);
    groups->addWidget(GroupBox4);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("摘要"), this), 0, 0);
    form->addWidget(ComboBox1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("日期"), this), 0, 2);
    form->addWidget(DateTimePicker1, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("说明"), this), 1, 0, Qt::AlignTop);
    form->addWidget(Memo1, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("调拨金额"), this), 2, 0);
    form->addWidget(Edit7, 2, 1);
    auto* buttons = ui::buttonRow({SpeedButton3, SpeedButton4});
    auto* top = new QVBoxLayout(this);
    top->addLayout(number);
    top->addLayout(modes);
    top->addLayout(groups);
    top->addLayout(form);
    top->addLayout(buttons);
    resize(620, 380);

    // The clicked signal also comes when the radio already chosen is clicked again, so that too
    // empties both sides. It does not come from setChecked, which is why the constructor calls the
    // slot itself.
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(r, &QRadioButton::clicked, this, &TCWGL_ZJDBGL::RadioButton1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TCWGL_ZJDBGL::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TCWGL_ZJDBGL::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TCWGL_ZJDBGL::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TCWGL_ZJDBGL::SpeedButton4Click);
    // The designer names, by which the windows that write into this one are checked.
    const QList<QPair<QObject*, const char*>> names = {
        {Label12, "Label12"}, {Edit1, "Edit1"}, {Edit2, "Edit2"}, {Edit3, "Edit3"}, {Edit4, "Edit4"},
        {Edit5, "Edit5"},     {Edit6, "Edit6"}, {Edit7, "Edit7"}, {ComboBox1, "ComboBox1"}, {Memo1, "Memo1"},
        {GroupBox3, "GroupBox3"}, {GroupBox4, "GroupBox4"}, {DateTimePicker1, "DateTimePicker1"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
    // A click on a group opens its chooser.
    GroupBox3->installEventFilter(this);
    GroupBox4->installEventFilter(this);
    ui::installEnterAsTab(this);
    // Enter in the date box starts the allocation instead of moving on to the next field.
    ui::setEnterHandler(DateTimePicker1, [this] { SpeedButton3Click(); });
    RadioButton1Click();
}

void TCWGL_ZJDBGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog gets further show events, for example when restored after being minimized. Without
    // this flag each of them would wipe the entries and take a new number.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

// A release inside a group presses its chooser button, so the click takes the same path as the
// button. The event is passed on afterwards, not swallowed.
bool TCWGL_ZJDBGL::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == GroupBox3) SpeedButton1->click();
        if (watched == GroupBox4) SpeedButton2->click();
    }
    return QDialog::eventFilter(watched, e);
}

void TCWGL_ZJDBGL::FormShow() {
    Label12->setText(XinBianHao(QStringLiteral("DB")));
    // Renewed together with the number, and nowhere else: tries made after a refusal carry the
    // same key, so they count as the same allocation.
    m_key.renew();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    Edit7->setText(QStringLiteral("0"));
    ComboBox1->setCurrentText(QString());
    Memo1->clear();
    DateTimePicker1->setDate(QDate::currentDate());
}

// With targetIsAccount this decodes the four modes: radio 1 gives account and account, radio 2
// account and employee, radio 3 employee and employee, radio 4 employee and account.
bool TCWGL_ZJDBGL::sourceIsAccount() const { return RadioButton1->isChecked() || RadioButton2->isChecked(); }

bool TCWGL_ZJDBGL::targetIsAccount() const { return RadioButton1->isChecked() || RadioButton4->isChecked(); }

// Both sides are emptied even if only one changes kind. An ID has meaning only within its table,
// so account 7 left over from the old mode would otherwise be read as employee 7.
void TCWGL_ZJDBGL::RadioButton1Click() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    a_ID.clear();
    b_ID.clear();
    const bool from = sourceIsAccount(), to = targetIsAccount();
    GroupBox3->setTitle(from ? QStringLiteral("调出公司账户") : QStringLiteral("调出员工账户"));
    GroupBox4->setTitle(to ? QStringLiteral("调入公司账户") : QStringLiteral("调入员工账户"));
    Label1->setText(from ? QStringLiteral("账户编号") : QStringLiteral("员工编号"));
    Label2->setText(from ? QStringLiteral("账户姓名") : QStringLiteral("员工姓名"));
    Label3->setText(QStringLiteral("开户姓名"));
    Label4->setText(to ? QStringLiteral("账户编号") : QStringLiteral("员工编号"));
    Label5->setText(to ? QStringLiteral("账户姓名") : QStringLiteral("员工姓名"));
    Label6->setText(QStringLiteral("开户姓名"));
}

// The code passed differs by side as well as by kind: the source uses 1 for an account and 4 for
// an employee, the target 2 and 5.
void TCWGL_ZJDBGL::SpeedButton1Click() {
    ui::guarded([this] {
        if (sourceIsAccount())
            TCWGL_GSYWXZ::open(this, QStringLiteral("1"), QStringLiteral("资金调出账户选择"));
        else
            TYGJBZL_YGZLXZ::open(this, QStringLiteral("4"), QStringLiteral("资金调出员工选择"));
    });
}

void TCWGL_ZJDBGL::SpeedButton2Click() {
    ui::guarded([this] {
        if (targetIsAccount())
            TCWGL_GSYWXZ::open(this, QStringLiteral("2"), QStringLiteral("资金调入账户选择"));
        else
            TYGJBZL_YGZLXZ::open(this, QStringLiteral("5"), QStringLiteral("资金调入员工选择"));
    });
}

void TCWGL_ZJDBGL::SpeedButton3Click() {
    ui::guarded([this] { allocate(); });
}

void TCWGL_ZJDBGL::SpeedButton4Click() {
    // The base class is called by name because this class's own reject leads back here; calling
    // that one would ask the question again after every yes.
    if (ui::ask(QStringLiteral("是否退出资金调拨管理"))) QDialog::reject();
}

// Esc and the close box ask as 关闭 does.
void TCWGL_ZJDBGL::reject() { SpeedButton4Click(); }

// An ID that is empty or not a whole number counts as no such holder, without a query. The amount
// is written only on success, so on false the caller's variable keeps its old value. Table and
// column come from the helpers above, and the ID is bound as a parameter.
bool TCWGL_ZJDBGL::readHolder(ClientDataSet* ds, bool account, const QString& id, qint64* cents) {
    bool ok = false;
    const qint64 key = id.trimmed().toLongLong(&ok);
    if (!ok) return false;
    ds->close();
    ds->query(QStringLiteral("SELECT ID, ") + balanceOf(account) + QStringLiteral(" FROM ") + tableOf(account) +
                  QStringLiteral(" WHERE ID = ?"),
              {key});
    if (ds->recordCount() == 0) return false;
    ds->first();
    *cents = money::storedCents(balanceName(account), ds->fieldByName(balanceOf(account)).value());
    return true;
}

bool TCWGL_ZJDBGL::passwordConfirmed(const QString& employeeId, const QString& prompt) {
    bool ok = false;
    // A cancelled box compares the empty password.
    const QString typed = ui::dialogs().inputText(QStringLiteral("您好"), prompt, QString(), true, &ok);
    if (checkEmployeePassword(employeeId.trimmed().toLongLong(), typed)) return true;
    // The count runs for the life of the dialog and is not reset by a correct password, a mode
    // change or another payer. Two wrong entries for an employee and one later for the operator
    // make three.
    if (++m_wrong >= 3) {
        ui::warn(QStringLiteral("您输入的密码次数已超过三次"));
        // Closes without the question that reject would ask. The false returned next makes
        // allocate stop before anything is booked.
        QDialog::reject();
        return false;
    }
    ui::warn(QStringLiteral("输入的密码不正确"));
    return false;
}

// The order matters: cheap input checks come first, then the operator, the payer's password and
// the balances, and only then the transaction, so no password box is open while rows are being
// changed.
void TCWGL_ZJDBGL::allocate() {
    const bool fromAccount = sourceIsAccount(), toAccount = targetIsAccount();
    if (Edit1->text().isEmpty()) {
        ui::error(QStringLiteral("请选择调出账户名称"));
        return;
    }
    if (Edit4->text().isEmpty()) {
        ui::error(QStringLiteral("请选择调入账户名称"));
        return;
    }
    // One holder on both sides; an account and an employee may share a number.
    if (fromAccount == toAccount && (Edit1->text() == Edit4->text() || a_ID == b_ID)) {
        ui::error(QStringLiteral("调出账户不能与调入账户一样"));
        return;
    }
    if (ComboBox1->currentText().isEmpty()) {
        ui::error(QStringLiteral("请输入调拨摘要"));
        ComboBox1->setFocus();
        return;
    }
    qint64 cents = 0;
    if (!readAmount(Edit7, QStringLiteral("调拨金额"), &cents)) return;

    SQL->close();
    // The operator needs an employee row in all four modes, though its ID is used only when an
    // account pays. It is read out before the booking reuses this dataset.
    SQL->query(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"),
               {session::employeeNo()});
    if (SQL->recordCount() == 0) {
        ui::warn(QStringLiteral("当前操作员锁定或已删除，不能进行调拨管理"));
        return;
    }
    SQL->first();
    // An account's money is confirmed by the operator, before anything is read.
    if (fromAccount && !passwordConfirmed(SQL->fieldByName(QStringLiteral("ID")).asString(), QStringLiteral("请输入您的密码")))
        return;

    const QString fromWord = kindWord(fromAccount), toWord = kindWord(toAccount);
    const QString missingSource = QStringLiteral("当前调出") + fromWord + QStringLiteral("不存在或已锁定，系统不能进行调拨管理");
    const QString tooLow = QStringLiteral("调出") + fromWord + QStringLiteral("金额不足，系统不能进行调拨管理");
    const QString missingTarget = QStringLiteral("当前调入") + toWord + QStringLiteral("不存在或已锁定，系统不能进行调拨管理");
    qint64 balance = 0;
    if (!readHolder(fromAccount ? SQL_a : SQL_c, fromAccount, a_ID, &balance)) {
        ui::error(missingSource);
        return;
    }
    // The whole balance may be moved: 10000 cents held and 10000 asked passes, 9999 held does not.
    // This is only an early answer, as the balance can change while the password box is open.
    if (balance < cents) {
        ui::error(tooLow);
        return;
    }
    // An employee's money is confirmed by that employee, once it is known to suffice.
    if (!fromAccount && !passwordConfirmed(a_ID, QStringLiteral("请输入调出金额员工密码"))) return;
    // The target's balance does not matter, only that its row exists; the same variable serves the
    // second look at the source during booking.
    qint64 ignored = 0;
    if (!readHolder(toAccount ? SQL_b : SQL_d, toAccount, b_ID, &ignored)) {
        ui::error(missingTarget);
        return;
    }

    // Texts and keys are taken once, before the bracket, so a repeated run books the same values.
    // The conversions cannot fail here, because readHolder has already parsed both IDs.
    const QString amount = amountText(cents);
    const QString fromName = Edit2->text().trimmed(), toName = Edit5->text().trimmed();
    const QString summary = ComboBox1->currentText().trimmed(), description = Memo1->toPlainText().trimmed();
    const qint64 fromKey = a_ID.trimmed().toLongLong(), toKey = b_ID.trimmed().toLongLong();
    // Both balances, the flows, the number and the log row, or nothing. The
    // number stored is shown once it is committed: the bracket may run again.
    QString stored;
    const bool booked = bookTogether([&] {
        // The number shown is only the first candidate; the one returned may differ, and the flow
        // rows and the log must use that one. For the same reason the insert takes its parameter n
        // and not the label.
        const QString number = storeUnderNewNumber(Label12->text().trimmed(), kNumbers, QStringLiteral("C_DanHao"),
                                                   [this](const QString& n) {
                                                       SQL->exec(QStringLiteral("INSERT INTO ") + kNumbers +
                                                                     QStringLiteral(" (C_DanHao, T_FaShengShiJian, "
                                                                                    "C_CaoZuoYuanGong) VALUES (?, ?, ?)"),
                                                                 {n, nowText(), session::operatorName().trimmed()});
                                                       return true;
                                                   },
                                                   m_key.text());
        // Thrown rather than returned, since leaving the lambda normally would count as a finished
        // booking.
        if (number.isEmpty()) throw BookingRefused{QStringLiteral("调拨单号已被占用，请重新调拨")};
        // The two holders in one order on every workstation (table, then
        // key), so two opposite allocations wait for each other in turn,
        // never crosswise.
        const auto moveSource = [&] {
            // The source moves only while it holds the amount (another workstation may have taken from it).
            if (money::addToBalance(SQL, tableOf(fromAccount), balanceOf(fromAccount), balanceName(fromAccount),
                                    QStringLiteral("ID"), fromKey, -cents, true) != 1) {
                // A count other than 1 does not tell why the update missed, so the row is read
                // again: no row means the holder is gone, a row means it holds too little.
                const bool gone = !readHolder(fromAccount ? SQL_a : SQL_c, fromAccount, a_ID, &ignored);
                throw BookingRefused{gone ? missingSource : tooLow};
            }
        };
        // Adding needs no lower limit, hence the false. If the target has vanished since the
        // earlier check, the throw also takes back a deduction already made from the source.
        const auto moveTarget = [&] {
            if (money::addToBalance(SQL, tableOf(toAccount), balanceOf(toAccount), balanceName(toAccount),
                                    QStringLiteral("ID"), toKey, cents, false) != 1)
                throw BookingRefused{missingTarget};
        };
        const QString fromTable = tableOf(fromAccount), toTable = tableOf(toAccount);
        // From account 3 to 8 the source goes first, from 8 to 3 the target does, so both
        // transfers start with row 3 and the later one waits there. Between an account and an
        // employee the table names decide.
        if (fromTable != toTable ? toTable < fromTable : toKey < fromKey) {
            moveTarget();
            moveSource();
        } else {
            moveSource();
            moveTarget();
        }
        // Flow rows exist only for accounts, with the amount in the outgoing or the incoming
        // place. Moving 100.00 between accounts writes 10000 out for the source and 10000 in for
        // the target; between two employees it writes none.
        if (fromAccount)
            CL_ZhiLiu({a_ID, number, summary, description, cents, 0,
                       kAccountWord + fromName + QStringLiteral("调拨转出金额") + amount + QStringLiteral("元到") + toWord +
                           toName});
        if (toAccount)
            CL_ZhiLiu({b_ID, number, summary, description, 0, cents,
                       fromAccount ? kAccountWord + toName + QStringLiteral("调拨转入金额") + amount + QStringLiteral("元到") +
                                         kAccountWord + fromName
                                   : kEmployeeWord + fromName + QStringLiteral("调拨转入金额") + amount +
                                         QStringLiteral("元到") + kAccountWord + toName});
        // Written inside the bracket, so a logged success cannot outlive a booking that was
        // undone. It names the holders by their numbers, while the flow texts use their names.
        CL_CaoZuoJiLu(windowTitle(),
                      fromWord + Edit1->text().trimmed() + QStringLiteral("转入金额") + amount + QStringLiteral("元到") +
                          toWord + Edit4->text().trimmed(),
                      QStringLiteral("转入成功"));
        stored = number;
    });
    // The dialog stays open with its entries and its key, so pressing 确定 again repeats the same
    // allocation.
    if (!booked) return;
    // Has to come before printing, because the slip takes its number from this label.
    Label12->setText(stored);

    const QString kindName = fromWord + QStringLiteral("转") + toWord;
    // The money has already moved at this point; answering no only skips the slip.
    if (ui::ask((fromAccount ? QStringLiteral("公司") : QStringLiteral("员工")) +
                QStringLiteral("资金调拨成功，是否打印当前调拨情况"))) {
        printSlip(QStringLiteral("公司资金调拨打印模板"),
                  {QStringLiteral("单号：") + Label12->text().trimmed(),
                   QStringLiteral("操作员：") + session::operatorName().trimmed(),
                   QStringLiteral("转出账户：") + fromName,
                   QStringLiteral("账户编号：") + Edit1->text().trimmed(),
                   QStringLiteral("日期：") + todayText(),
                   QStringLiteral("转入账户：") + toName,
                   QStringLiteral("账户编号：") + Edit4->text().trimmed(),
                   QStringLiteral("事    由：") + summary,
                   QStringLiteral("说    明：") + description,
                   QStringLiteral("调拨类别：") + kindName,
                   QStringLiteral("调入金额：") + amount + QStringLiteral("元"),
                   QStringLiteral("系统说明：") + fromWord + fromName + QStringLiteral("调入金额") + amount +
                       QStringLiteral("元到") + toWord + toName,
                   QStringLiteral("发生时间：") + nowText(),
                   fromAccount ? QStringLiteral("经手人：") : QStringLiteral("员工签名：")});
    }
    // Closes the dialog whether or not the slip was printed, and without the question asked on
    // leaving.
    accept();
}
