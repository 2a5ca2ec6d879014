// 公司借支管理, driven as a person would through the typed call: lending
// moves the operator's cash in hand and writes the loan, settlement,
// history and log rows; repayments add up to what was lent and no further;
// a debt moves no cash; a failure half-way leaves every table as it was;
// numbers stay unique; each caller code gets what was booked back; 确定
// again after a commit whose end was never heard books once.
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/kit/Chooser.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "platform/wire/Protocol.h"
#include "support/CommitCut.h"
#include "support/DeskFixture.h"
#include "support/SlipText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The table names are pasted into the SQL text, because a table name cannot be bound to a "?",
// while most of the values are bound. They must therefore stay plain identifiers.
const QString kCustomerLoans = QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB");
const QString kEmployeeLoans = QStringLiteral("CWGL_YuanGongXianJinJieZhi_SJB");
const QString kSettlements = QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB");
const QString kHistory = QStringLiteral("CXZX_GongSiShouZhiJiLuXiangXi_SJB");
// The rows about a missing log table drop the table named here, while repaymentsAddUp() spells the
// same name out in its own query, so a rename has to reach both places.
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

using Drive = std::function<void(TCWGL_GSJZGL&)>;

}  // namespace

// Each test hands run() a drive, a function that fills in and presses the real dialog, then
// compares the LoanResult, the texts of the boxes shown and the rows left in the tables. One
// fixture serves the whole class; init() puts it back and lays down one customer and 150.00 in
// hand before each data row, and the expected balances are worked out from that sum. Most of the
// expected values are text, so "0" and "0.00" count as different.
class TestLoans : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // Read back by init() for each data row, since the database gives the ID. The drives write it
    // into JieZhiID in place of a chooser's pick.
    QString customerId;
    // Set by the menu case of typedResultPerCallerCode() just before it opens the chooser; init()
    // does not clear it.
    QString pick;  // what the next chooser is searched for

    // The operator's cash in hand as stored text. A booking that moves cash leaves two decimals,
    // so the checks expect "49.90", not "49.9".
    QString balance() {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"),
                          {session::employeeNo()})
            .toString();
    }
    void setBalance(const QString& b) {
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = ? WHERE C_YuanGongID = ?"),
                 {b, session::employeeNo()});
    }
    // Opens the dialog through the typed call; drive plays the person, and
    // 关闭 is pressed when it leaves the dialog open. Choosers shown meanwhile
    // pick the row found for `pick`.
    LoanResult run(const LoanPreset& p, const Drive& drive) {
        // The handler takes drive by copy, so it holds no reference to run()'s parameter. A drive
        // that captures the test's locals by reference still works, because it is run before
        // open() returns and those locals are alive until then.
        fx->dialogs->onModal([this, drive](QDialog* d) {
            // A chooser opens from inside the drive, while the loan dialog is still up, so this
            // handler is entered a second time, nested in the first. The search has to run before
            // the double-click, which takes the row found.
            if (auto* c = qobject_cast<Chooser*>(d)) {
                c->ComboBox1->setCurrentText(pick);
                c->ToolButton2Click();
                c->DBGrid1DblClick();
                return c->result();
            }
            auto* w = qobject_cast<TCWGL_GSJZGL*>(d);
            // Any other modal dialog is turned down without being touched.
            if (!w) return int(QDialog::Rejected);
            drive(*w);
            if (w->isVisible()) w->SpeedButton3Click();
            return w->result();
        });
        return TCWGL_GSJZGL::open(nullptr, p);
    }
    // The lend or debt of the customer: the party as a chooser would write it.
    Drive book(const QString& direction, const QString& amount, const QString& number = QString()) {
        // The arguments are captured by copy because the drive is run after book() has returned.
        // customerId is reached through the captured this, so its value is read when the drive
        // runs, not when it is built.
        return [=](TCWGL_GSJZGL& w) {
            // "lend" is the one direction clicked. Any other word books a debt, because the dialog
            // opens in the debt direction and with the customer kind chosen;
            // typedResultPerCallerCode() checks both.
            if (direction == QLatin1String("lend")) w.RadioButton4->click();
            // Replaces the number the dialog proposed on opening, which lets a test force two
            // bookings onto one number without depending on the clock. An empty number leaves the
            // proposal alone.
            if (!number.isEmpty()) w.Label12->setText(number);
            w.JieZhiID = customerId;
            w.Edit2->setText(QStringLiteral("王先生"));
            w.Edit1->setText(amount);
            // Edit3 holds the signature here and ends up in C_JHQM; in the repayment direction the
            // same box takes the amount paid back, as repay() shows.
            w.Edit3->setText(QStringLiteral("王"));
            w.ComboBox1->setCurrentText(QStringLiteral("周转"));
            w.Memo1->setPlainText(QStringLiteral("月底还"));
            w.SpeedButton2Click();
        };
    }
    Drive repay(const QString& loanNumber, const QString& amount) {
        return [=](TCWGL_GSJZGL& w) {
            w.RadioButton5->click();
            w.Edit4->setText(loanNumber);
            // Looks the loan up by the number in Edit4 and fills in what was lent, so it comes
            // after the number and before the repayment amount.
            w.SpeedButton4Click();
            w.Edit3->setText(amount);
            w.SpeedButton2Click();
        };
    }
    // Lends to the customer and returns the new loan's number. The first question, whether to
    // lend, is answered yes and the second, the print offer, no. The boxes are then cleared so
    // that a test sees just those of its own steps. The amount must be covered by the cash in
    // hand: 100 and then 10 out of 150.00 leave 40.00.
    QString lendCustomer(const QString& amount) {
        fx->dialogs->answerQuestions({true, false});
        const LoanResult r = run({}, book(QStringLiteral("lend"), amount));
        fx->dialogs->clear();
        return r.number;
    }
    QString loanField(const QString& table, const QString& number, const QString& column) {
        // arg() fills %1 with the column and %2 with the table, the reverse of the parameter
        // order; the loan number is bound.
        return fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE I_DH = ?").arg(column, table), {number}).toString();
    }
    // Gives each row as its columns joined by "|", in the order of the SELECT, so an expected
    // string must list its values in that order. NULL comes out as an empty part. A query that
    // fails leaves nothing to step through and gives an empty list, the same as a query that finds
    // no row.
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(sql);
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) cols << q.value(i).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        // This destroys the fixture; fx->reset() in init() is a different call, which keeps the
        // object and puts its contents back.
        fx.reset();
    }
    void init() {
        // Qt Test calls init() before each data row, not once per test function.
        // failureChangesNothing() drops tables that later rows read again, so this reset has to
        // bring them back.
        fx->reset();
        // The firm and its contact have different names on purpose: the chooser is searched for
        // the firm, 王氏电器, while the dialog takes the contact, 王先生, as the party.
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen) "
                                "VALUES ('KH1', '王氏电器', '王先生')"));
        customerId = fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE C_BianHaoID = 'KH1'")).toString();
        // The start of the sums in the data tables: 150 less 100.1 gives 49.90, and 150 less 80
        // plus 25 gives 95.00.
        setBalance(QStringLiteral("150.00"));
    }

    void lendMovesCashInHand_data();
    void lendMovesCashInHand();
    void repaymentsAddUp_data();
    void repaymentsAddUp();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void noAmountBooksNothing_data();
    void noAmountBooksNothing();
    void storedLoanNoAmount_data();
    void storedLoanNoAmount();
    void typedResultPerCallerCode_data();
    void typedResultPerCallerCode();
    void numbersStayUnique();
    void debtsOfTwoKindsTakeTwoNumbers_data();
    void debtsOfTwoKindsTakeTwoNumbers();
    void unconfirmedCommitBooksOnce_data();
    void unconfirmedCommitBooksOnce();
    void remarkAtTheBound_data();
    void remarkAtTheBound();
};

void TestLoans::lendMovesCashInHand_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balanceAfter");
    QTest::addColumn<QString>("message");  // "" : booked
    QTest::newRow("part of the cash") << "100.1" << "49.90" << "";
    // The two rows here mark the edge: 150 out of 150.00 is lent and leaves 0.00, while 150.01 is
    // refused and the balance keeps its value.
    QTest::newRow("all of it") << "150" << "0.00" << "";
    QTest::newRow("a cent more") << "150.01" << "150.00" << "您的账户金额不足，系统不能进行借支管理";
    QTest::newRow("zero") << "0.00" << "150.00" << "金额不能为空或0";
}

void TestLoans::lendMovesCashInHand() {
    QFETCH(QString, amount);
    QFETCH(QString, balanceAfter);
    QFETCH(QString, message);
    // The lending question begins with 是否确定 and gets yes. The print offer begins with 现金借出成功, so
    // it gets no and the test ends without printing.
    fx->dialogs->onQuestion([](const QString& q) { return q.startsWith(QStringLiteral("是否确定")); });
    const LoanResult r = run({}, book(QStringLiteral("lend"), amount));
    QCOMPARE(balance(), balanceAfter);
    QCOMPARE(r.booked, message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->last().text, message);
        // A refusal must come before the first write, so one row in any of the four tables breaks
        // the sum of zero.
        QCOMPARE(fx->count(kCustomerLoans) + fx->count(kSettlements) + fx->count(kHistory) + fx->count(kLog), 0);
        return;
    }
    // Comparing the whole list checks the order too, and that no further box came up. The amount
    // is quoted as typed, "100.1" and not "100.10"; the rows below store it the same way.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定借出金额" + amount + "元给客户王先生", "现金借出成功，是否打印当前借条"}));
    QVERIFY(r.number.startsWith(QStringLiteral("JZ")));
    // Values in the order of the SELECT below. The "0" after the amount is what has been repaid so
    // far, the figure that later repayments add to.
    const QStringList loanRow{customerId, r.number, "现金借款", "王", "周转", "月底还", amount, "0", "admin",
                              "操作员admin借出现金" + amount + "元给客户王先生", "0"};
    QCOMPARE(rows("SELECT I_KeHuID, I_DH, C_JHFS, C_JHQM, C_SY, C_SM, M_JCJE, M_HRJE, C_CZYG, C_BZ, CTQX FROM " + kCustomerLoans),
             QStringList{loanRow.join('|')});
    const QString remark = "操作员admin现金借出" + amount + "元给客户王先生";
    // Cash going out stands in M_ZCJE with M_SRJE at 0; a repayment has them the other way round.
    // The loan number appears twice, as C_DH and again as C_FPHM.
    const QStringList settlementRow{session::czyId(), r.number, "周转", "0", amount, "月底还", "客户现金借出", amount,
                                    r.number, "admin", remark};
    QCOMPARE(rows("SELECT I_YuanGongID, C_DH, C_XMMC, M_SRJE, M_ZCJE, C_ZY, C_JSFS, M_KPJE, C_FPHM, C_JSR, C_BZ FROM " + kSettlements),
             QStringList{settlementRow.join('|')});
    const QStringList historyRow{r.number, "周转", "0", amount, "月底还", "客户现金借出", "admin", remark};
    QCOMPARE(rows("SELECT C_DB, C_XMMC, M_SRJE, M_ZCJE, C_GY, C_JSFS, C_JSR, C_BZ FROM " + kHistory),
             QStringList{historyRow.join('|')});
    QCOMPARE(fx->logRows(), QStringList{"公司借支管理|admin借出现金金额 " + amount + " 元|借出成功"});
}

// Repayments of a loan of 100: each adds to what was repaid, the cash in
// hand takes each one in, and none may pass what is still owed.
void TestLoans::repaymentsAddUp_data() {
    QTest::addColumn<QStringList>("repayments");
    QTest::addColumn<QString>("repaid");
    QTest::addColumn<QString>("balanceAfter");
    QTest::addColumn<QString>("refusal");  // of the last repayment; "" none
    // The cash in hand is 40.00 after lending 100 and 10.
    QTest::newRow("two partial repayments") << QStringList{"60", "40"} << "100.00" << "140.00" << "";
    // 0.1 and 0.2 must add up to exactly 0.30, a sum that binary floating point does not hit. The
    // balance follows: 40.00 + 0.30 = 40.30.
    QTest::newRow("in cents") << QStringList{"0.1", "0.2"} << "0.30" << "40.30" << "";
    // The loan is left untouched, so its repaid amount is still the "0" written when it was lent,
    // not "0.00".
    QTest::newRow("above what is owed") << QStringList{"100.01"} << "0" << "40.00" << "还款金额大于未还金额100.00元，系统不能进行还款";
    // After 60 of 100 the rest is 40.00, so 40.01 is one cent too much. The first repayment
    // stands: 60.00 repaid and 40.00 + 60 = 100.00 in hand.
    QTest::newRow("above the rest") << QStringList{"60", "40.01"} << "60.00" << "100.00" << "还款金额大于未还金额40.00元，系统不能进行还款";
}

void TestLoans::repaymentsAddUp() {
    QFETCH(QStringList, repayments);
    QFETCH(QString, repaid);
    QFETCH(QString, balanceAfter);
    QFETCH(QString, refusal);
    const QString loan = lendCustomer(QStringLiteral("100"));
    QCOMPARE(balance(), QStringLiteral("50.00"));
    // Another loan under the same party, which no repayment may touch.
    const QString other = lendCustomer(QStringLiteral("10"));
    // The print offer is answered yes here as well, which brings up the receipt preview checked
    // below. The handler is set once and has to outlast the clear() at the top of each pass.
    fx->dialogs->onQuestion([](const QString&) { return true; });
    QStringList numbers;
    for (int i = 0; i < repayments.size(); ++i) {
        // Without this the preview titles would pile up over the passes, and the comparison with a
        // single title would fail from the second repayment on.
        fx->dialogs->clear();
        const LoanResult r = run({}, repay(loan, repayments[i]));
        // A refusal text belongs to the last repayment alone; those before it must be booked.
        const bool refused = i == repayments.size() - 1 && !refusal.isEmpty();
        QCOMPARE(r.booked, !refused);
        if (refused) QCOMPARE(fx->dialogs->last().text, refusal);
        if (r.booked) {
            QCOMPARE(r.direction, QStringLiteral("还款"));
            // A repayment is booked under a number of its own, and its settlement and history rows
            // are found by that number, not by the loan's.
            QVERIFY(r.number != loan);
            numbers << r.number;
            QVERIFY(fx->dialogs->contains(QStringLiteral("现金还款成功，是否打印当前收条")));
            QCOMPARE(fx->dialogs->previewTitles, QStringList{"公司资金借支打印模板"});
            QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
        }
    }
    // Both loans belong to the same customer, so an update that selected by party instead of by
    // loan number would show up in the second one.
    QCOMPARE(loanField(kCustomerLoans, loan, QStringLiteral("M_HRJE")), repaid);
    QCOMPARE(loanField(kCustomerLoans, other, QStringLiteral("M_HRJE")), QStringLiteral("0"));
    QCOMPARE(balance(), balanceAfter);
    // Each repayment: a settlement and a history row under its own number.
    for (int i = 0; i < numbers.size(); ++i) {
        QCOMPARE(rows("SELECT M_SRJE, M_ZCJE, C_JSFS, C_BZ FROM " + kSettlements + " WHERE C_DH = '" + numbers[i] + "'"),
                 QStringList{repayments[i] + "|0|客户现金还款|客户王现金还款" + repayments[i] + "元给操作员admin"});
        QCOMPARE(fx->count(kHistory, QStringLiteral("C_DB = ? AND M_SRJE = ?"), {numbers[i], repayments[i]}), 1);
    }
    // The log names the party first, not the operator.
    QStringList logged;
    // Since just the last repayment can be refused, the booked ones are the first numbers.size()
    // entries of the list.
    for (const QString& r : repayments.mid(0, numbers.size())) logged << "客户王还款现金金额 " + r + " 元";
    QCOMPARE(rows("SELECT C_CaoZuoQingKuang FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_ChuLiJieGuo = '还款成功' ORDER BY ID"),
             logged);
    // The two loans put one history row each, and each booked repayment adds one.
    QCOMPARE(fx->count(kHistory), 2 + numbers.size());
    // The first repayment, even a partial one, changes the loan's C_JHFS from 现金借款 to 借支还款: in the
    // row "above the rest" 60 of 100 is enough. Where nothing was booked there is no change to
    // look for.
    if (!numbers.isEmpty()) QCOMPARE(loanField(kCustomerLoans, loan, QStringLiteral("C_JHFS")), QStringLiteral("借支还款"));
}

// A failure injected half-way (a table the booking writes late is gone):
// the person is told, and no table nor the cash in hand has changed.
void TestLoans::failureChangesNothing_data() {
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("lend, settlement row") << "lend" << kSettlements;
    QTest::newRow("lend, log row") << "lend" << kLog;
    QTest::newRow("repay, settlement row") << "repay" << kSettlements;
    // A debt writes a loan row and a log row but no settlement or history, so the log is the table
    // whose loss stops it after its loan row.
    QTest::newRow("debt, log row") << "debt" << kLog;
}

void TestLoans::failureChangesNothing() {
    QFETCH(QString, direction);
    QFETCH(QString, dropped);
    // The loan to be repaid is lent while the tables are all there, and the balance and counts are
    // taken after it, so its own rows are part of the state that must survive.
    const QString loan = direction == QLatin1String("repay") ? lendCustomer(QStringLiteral("100")) : QString();
    const QString before = balance();
    const int loans = fx->count(kCustomerLoans), history = fx->count(kHistory);
    const int settlements = fx->count(kSettlements), logs = fx->count(kLog);
    fx->exec(QStringLiteral("DROP TABLE ") + dropped);
    fx->dialogs->onQuestion([](const QString&) { return true; });
    // The amounts pass the dialog's own limits, 30 against 100 owed and 20 against 150.00 in hand,
    // so it is the missing table that stops the booking.
    const LoanResult r = run({}, direction == QLatin1String("repay") ? repay(loan, QStringLiteral("30")) : book(direction, QStringLiteral("20")));
    QVERIFY(!r.booked);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(balance(), before);
    QCOMPARE(fx->count(kCustomerLoans), loans);
    QCOMPARE(fx->count(kHistory), history);
    // A dropped table can no longer be counted, so each count is skipped for the case that removed
    // its table.
    if (dropped != kSettlements) QCOMPARE(fx->count(kSettlements), settlements);
    if (dropped != kLog) QCOMPARE(fx->count(kLog), logs);
    // The repaid amount must be back at "0" although the repayment failed while it was being
    // booked.
    if (!loan.isEmpty()) QCOMPARE(loanField(kCustomerLoans, loan, QStringLiteral("M_HRJE")), QStringLiteral("0"));
}

// An amount that is no amount is told in the shop's words, naming the box;
// nothing is booked.
void TestLoans::noAmountBooksNothing_data() {
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("lend malformed") << "lend" << "1.2.3" << "金额“1.2.3”不是有效的金额";
    QTest::newRow("debt too precise") << "debt" << "1.005" << "金额“1.005”不是有效的金额：最多两位小数";
    // Fourteen digits are far more than the cash in hand, yet the message is about the form of the
    // amount: the form is checked before the balance.
    QTest::newRow("lend 14 digits") << "lend" << "12345678901234" << "金额“12345678901234”不是有效的金额：最多13位整数";
    QTest::newRow("repay malformed") << "repay" << "1.2.3" << "还款金额“1.2.3”不是有效的金额";
}

void TestLoans::noAmountBooksNothing() {
    QFETCH(QString, direction);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    const QString loan = direction == QLatin1String("repay") ? lendCustomer(QStringLiteral("100")) : QString();
    const QString before = balance();
    const int loans = fx->count(kCustomerLoans), history = fx->count(kHistory);
    const int settlements = fx->count(kSettlements), logs = fx->count(kLog);
    const LoanResult r = run({}, direction == QLatin1String("repay") ? repay(loan, amount) : book(direction, amount));
    QVERIFY(!r.booked);
    // The message must be the one box shown. A question asked before the amount was checked would
    // make the list longer and fail here.
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(balance(), before);
    QCOMPARE(fx->count(kCustomerLoans), loans);
    QCOMPARE(fx->count(kHistory), history);
    QCOMPARE(fx->count(kSettlements), settlements);
    QCOMPARE(fx->count(kLog), logs);
    if (!loan.isEmpty()) QCOMPARE(loanField(kCustomerLoans, loan, QStringLiteral("M_HRJE")), QStringLiteral("0"));
}

// What each opener hands in and gets back.
void TestLoans::typedResultPerCallerCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("confirm");   // 确定 pressed (else 关闭)
    QTest::addColumn<bool>("yes");       // the answer to 是否确定...
    QTest::addColumn<QString>("reason"); // preset into 事由
    QTest::addColumn<bool>("booked");
    QTest::addColumn<QString>("flag");   // JieGuoBiaoZhi
    QTest::addColumn<QStringList>("questions");
    // clang-format off
    QTest::newRow("menu: debt, print offered") << "" << true << true << "" << true << ""
        << QStringList{"是否选择当前客户", "是否确定当前客户名称欠款", "现金欠款登记成功，是否打印当前欠条"};
    // The three receipt openers hand the party in, so the question about choosing the customer is
    // gone, and so is the print offer. A booked debt sets the flag to "1".
    QTest::newRow("carry-in pick-up") << "1" << true << true << "送修空调维修金额" << true << "1" << QStringList{"是否确定当前客户名称欠款"};
    QTest::newRow("appointment receipt") << "2" << true << true << "预约空调维修金额" << true << "1" << QStringList{"是否确定当前客户名称欠款"};
    QTest::newRow("installation receipt") << "3" << true << true << "预约空调业务金额" << true << "1" << QStringList{"是否确定当前客户名称欠款"};
    QTest::newRow("pick-up, closed") << "1" << false << true << "送修空调维修金额" << false << "" << QStringList{};
    // The question is asked and answered no: nothing is booked and the flag stays empty, just as
    // when the dialog is closed without a press.
    QTest::newRow("pick-up, not confirmed") << "1" << true << false << "送修空调维修金额" << false << "" << QStringList{"是否确定当前客户名称欠款"};
    // 25 is paid back on a loan of 80, and the difference brings up the second question. The
    // reason column is left empty because this opener does not preset one.
    QTest::newRow("employee loan repaid") << "4" << true << true << "" << true << ""
        << QStringList{"是否确定还入金额25元", "当前借款金额与还款金额不同，是否确定当前还款", "现金还款成功，是否打印当前收条"};
    // clang-format on
}

void TestLoans::typedResultPerCallerCode() {
    QFETCH(QString, code);
    QFETCH(bool, confirm);
    QFETCH(bool, yes);
    QFETCH(QString, reason);
    QFETCH(bool, booked);
    QFETCH(QString, flag);
    QFETCH(QStringList, questions);

    // The three answers, in order: a print offer gets no, a text beginning with 是否确定 gets the
    // row's answer, anything else gets yes. The question about differing amounts has 是否确定 in its
    // middle, not at its start, so it falls to the last case.
    fx->dialogs->onQuestion([yes](const QString& q) {
        return q.contains(QStringLiteral("打印")) ? false : q.startsWith(QStringLiteral("是否确定")) ? yes : true;
    });
    LoanPreset p;
    p.code = code;
    QString loan;
    // A repayment needs a loan to exist, so one is lent first through a dialog with an empty
    // preset. It takes 80 of the 150.00 and leaves 70.00 before the dialog under test opens.
    if (code == QLatin1String("4")) {
        // An employee's loan, lent through the menu.
        const QString no = fx->addEmployee(QStringLiteral("钱七"));
        const QString id =
            fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no}).toString();
        const LoanResult lent = run({}, [id](TCWGL_GSJZGL& w) {
            w.RadioButton3->click();
            w.RadioButton4->click();
            w.JieZhiID = id;
            w.Edit2->setText(QStringLiteral("钱七"));
            w.Edit1->setText(QStringLiteral("80"));
            w.Edit3->setText(QStringLiteral("钱"));
            w.ComboBox1->setCurrentText(QStringLiteral("预支"));
            w.SpeedButton2Click();
        });
        QVERIFY(lent.booked);
        QCOMPARE(loanField(kEmployeeLoans, lent.number, QStringLiteral("I_YuanGongID")), id);
        // Drops the boxes of the preparing loan, as the list compared at the end must hold those
        // of the second dialog alone.
        fx->dialogs->clear();
        loan = lent.number;
        p.loanNumber = loan;
    } else if (!code.isEmpty()) {
        p.partyId = customerId;
        p.partyName = QStringLiteral("王先生");
        // Handed over in whole cents: 12340 has to appear in the amount box as 123.40.
        p.unpaidCents = 12340;
        p.business = QStringLiteral("空调");
    }
    // No row expects "-". A failing QCOMPARE inside the drive returns from the drive alone, so a
    // flag still at "-" shows that it did not get to its end.
    QString seenFlag = QStringLiteral("-");
    const LoanResult r = run(p, [&](TCWGL_GSJZGL& w) {
        QCOMPARE(w.RadioButton6->isChecked(), true);  // every opener starts in the debt direction
        QVERIFY(w.RadioButton1->isChecked());
        if (!code.isEmpty() && code != QLatin1String("4")) {
            QCOMPARE(w.Edit1->text(), QStringLiteral("123.40"));
            QCOMPARE(w.ComboBox1->currentText(), reason);
            // With a party handed in, the lend and repay directions are locked and the opener can
            // do nothing but record a debt.
            QVERIFY(!w.RadioButton4->isEnabled() && !w.RadioButton5->isEnabled());
            QCOMPARE(w.JieZhiID, customerId);
        }
        if (code == QLatin1String("4")) {
            QCOMPARE(w.Edit4->text(), loan);
            // The dialog opens on customer and debt, so the person changes both kind and
            // direction; the preset loan number has to outlast the two clicks.
            w.RadioButton3->click();
            w.RadioButton5->click();
            QCOMPARE(w.Edit4->text(), loan);
            w.SpeedButton4Click();
            QCOMPARE(w.Edit1->text(), QStringLiteral("80"));
            w.Edit3->setText(QStringLiteral("25"));
        } else if (code.isEmpty()) {
            // Must be set before the press: the press opens the chooser at once, and run()'s
            // handler reads pick while it is up.
            pick = QStringLiteral("王氏电器");
            w.SpeedButton1Click();
            QCOMPARE(w.JieZhiID, customerId);
            QCOMPARE(w.Edit2->text(), QStringLiteral("王先生"));
            w.Edit1->setText(QStringLiteral("55.5"));
            w.ComboBox1->setCurrentText(QStringLiteral("维修欠款"));
            w.Edit3->setText(QStringLiteral("王"));
        } else {
            w.Edit3->setText(QStringLiteral("王"));
        }
        if (confirm) w.SpeedButton2Click();
        // Read here because the dialog is in reach just while the drive runs, and after the press
        // so that it shows the outcome.
        seenFlag = w.JieGuoBiaoZhi;
    });
    QCOMPARE(r.booked, booked);
    QCOMPARE(seenFlag, flag);
    QCOMPARE(fx->dialogs->texts(), questions);
    if (!booked) {
        QCOMPARE(fx->count(kCustomerLoans), 0);
        return;
    }
    if (code == QLatin1String("4")) {
        QCOMPARE(r.amount, QStringLiteral("25"));
        // The result carries the amount as typed, "25", while the repaid sum in the loan row is
        // written with two decimals.
        QCOMPARE(loanField(kEmployeeLoans, loan, QStringLiteral("M_HRJE")), QStringLiteral("25.00"));
        QCOMPARE(balance(), QStringLiteral("95.00"));  // 150 - 80 + 25
        return;
    }
    QCOMPARE(r.direction, QStringLiteral("欠款"));
    QCOMPARE(r.amount, code.isEmpty() ? QStringLiteral("55.5") : QStringLiteral("123.40"));
    QCOMPARE(loanField(kCustomerLoans, r.number, QStringLiteral("C_JHFS")), QStringLiteral("业务欠款"));
    // The remark is the reason with 欠款 added, whatever the reason ends in: the menu row gives
    // 维修欠款欠款, the first receipt 送修空调维修金额欠款.
    QCOMPARE(loanField(kCustomerLoans, r.number, QStringLiteral("C_BZ")), (code.isEmpty() ? QStringLiteral("维修欠款") : reason) + "欠款");
    // A debt moves no cash and writes no money rows.
    QCOMPARE(balance(), QStringLiteral("150.00"));
    QCOMPARE(fx->count(kSettlements) + fx->count(kHistory), 0);
}

// Two dialogs opened in the same second propose the same number: the
// second booking moves on to the next one of that second, also when a
// repayment (found only in the history) holds it.
void TestLoans::numbersStayUnique() {
    // Written over the number each dialog proposes, so the clash does not hang on two dialogs
    // opening within one second.
    const QString taken = QStringLiteral("JZ20260105093059");
    fx->dialogs->onQuestion([](const QString& q) { return q.startsWith(QStringLiteral("是否确定")); });
    const LoanResult first = run({}, book(QStringLiteral("debt"), QStringLiteral("5"), taken));
    const LoanResult second = run({}, book(QStringLiteral("debt"), QStringLiteral("6"), taken));
    QCOMPARE(first.number, taken);
    QCOMPARE(second.number, QStringLiteral("JZ20260105093059-001"));

    // A row in the history alone stands in for a repayment. The next booking finds the plain
    // number and -001 taken by loans and -002 by this row, so it must settle on -003.
    fx->exec(QStringLiteral("INSERT INTO ") + kHistory + QStringLiteral(" (C_DB) VALUES ('JZ20260105093059-002')"));
    const LoanResult third = run({}, book(QStringLiteral("lend"), QStringLiteral("7"), taken));
    QCOMPARE(third.number, QStringLiteral("JZ20260105093059-003"));
    // The settlement has to carry the number finally taken, not the one first proposed.
    QCOMPARE(fx->count(kSettlements, QStringLiteral("C_DH = ?"), {third.number}), 1);
}

// A customer's debt, then another party's debt proposing the same number
// (the dialogs opened in the same second): the number table holds it for
// every loan table, so the second moves on.
void TestLoans::debtsOfTwoKindsTakeTwoNumbers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::newRow("merchant") << "merchant" << "CWGL_ShangJiaJinEJieHuanXiangXi_SJB";
    QTest::newRow("employee") << "employee" << kEmployeeLoans;
}

void TestLoans::debtsOfTwoKindsTakeTwoNumbers() {
    QFETCH(QString, kind);
    QFETCH(QString, table);
    const QString taken = QStringLiteral("JZ20260105093059");
    QString partyId;
    if (kind == QLatin1String("merchant")) {
        fx->exec(QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng) VALUES ('SJ1', '甲商')"));
        partyId = fx->scalar(QStringLiteral("SELECT ID FROM SJGL_WangLaiShangJiaXiangXi_SJB WHERE C_BuMenID = 'SJ1'")).toString();
    } else {
        const QString no = fx->addEmployee(QStringLiteral("钱七"));
        partyId = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no})
                      .toString();
    }
    fx->dialogs->onQuestion([](const QString& q) { return q.startsWith(QStringLiteral("是否确定")); });
    const LoanResult customer = run({}, book(QStringLiteral("debt"), QStringLiteral("5"), taken));
    // book() cannot be used for the second party, as it writes customerId and keeps the customer
    // kind.
    const LoanResult other = run({}, [&](TCWGL_GSJZGL& w) {
        (kind == QLatin1String("merchant") ? w.RadioButton2 : w.RadioButton3)->click();
        w.Label12->setText(taken);
        w.JieZhiID = partyId;
        w.Edit2->setText(QStringLiteral("甲"));
        w.Edit1->setText(QStringLiteral("6"));
        w.Edit3->setText(QStringLiteral("甲"));
        w.ComboBox1->setCurrentText(QStringLiteral("货款"));
        w.SpeedButton2Click();
    });
    QVERIFY(customer.booked && other.booked);
    QCOMPARE(customer.number, taken);
    QCOMPARE(other.number, QStringLiteral("JZ20260105093059-001"));
    QCOMPARE(loanField(kCustomerLoans, taken, QStringLiteral("M_JCJE")), QStringLiteral("5"));
    QCOMPARE(loanField(table, other.number, QStringLiteral("M_JCJE")), QStringLiteral("6"));
    // The number already taken must not turn up in the second party's table either, which a check
    // of that table alone would have allowed.
    QCOMPARE(fx->count(table, QStringLiteral("I_DH = ?"), {taken}), 0);
}

// A party name or a reason at the bound is stored whole; the loan row's
// remark quoting it is cut to fit between two characters, and the booking
// goes through.
void TestLoans::remarkAtTheBound_data() {
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("remark");  // as the window words it, over the bound
    QTest::addColumn<QString>("balanceAfter");
    QTest::addColumn<QString>("question");  // "" : not checked
    // The character takes three bytes in UTF-8, so a third of the limit in characters, 5,461 of
    // them, fills 16,383 bytes. One more such character would go over the bound, so any remark
    // that quotes the text and adds Chinese words of its own is too long.
    const QString full(wire::kStoredTextLimit / 3, QChar(0x7EF4));  // 16,383 bytes
    // The question quotes the name as its grid cell shows it.
    QTest::newRow("lend, a name of 5,461") << "lend" << full << "周转" << "操作员admin借出现金10元给客户" + full << "140.00"
                                           << "是否确定借出金额10元给客户" + full.left(200) + QChar(0x2026);
    // The reason itself fits and is stored whole. Its remark adds 欠款, six bytes, for 16,389 in
    // all, and has to be cut back to the 16,383 of the reason.
    QTest::newRow("debt, a reason of 5,461") << "debt" << "王先生" << full << full + "欠款" << "150.00" << "";
}

void TestLoans::remarkAtTheBound() {
    QFETCH(QString, direction);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFETCH(QString, remark);
    QFETCH(QString, balanceAfter);
    QFETCH(QString, question);
    fx->exec(QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET C_ZhulianXiRen = ?"), {name});
    // Yes to the booking and no to the print offer; these are the two boxes counted below.
    fx->dialogs->answerQuestions({true, false});
    const LoanResult r = run({}, [&](TCWGL_GSJZGL& w) {
        if (direction == QLatin1String("lend")) w.RadioButton4->click();
        w.JieZhiID = customerId;
        w.Edit2->setText(name);
        w.Edit1->setText(QStringLiteral("10"));
        w.Edit3->setText(QStringLiteral("王"));
        w.ComboBox1->setCurrentText(reason);
        w.SpeedButton2Click();
    });
    // A box may quote the full name, so the failure text is held to 200 characters.
    QVERIFY2(r.booked, qPrintable(fx->dialogs->texts().join('\n').left(200)));
    QCOMPARE(fx->dialogs->texts().size(), 2);
    if (!question.isEmpty()) QCOMPARE(fx->dialogs->texts().first(), question);
    QCOMPARE(balance(), balanceAfter);
    QCOMPARE(loanField(kCustomerLoans, r.number, QStringLiteral("C_SY")), reason);
    // Guards the test itself: if the limit were raised without the texts growing with it, nothing
    // would be cut and the checks below would prove little.
    QVERIFY(remark.toUtf8().size() > wire::kStoredTextLimit);
    const QString stored = loanField(kCustomerLoans, r.number, QStringLiteral("C_BZ"));
    // Three checks pin the cut: the stored text is a true beginning of the remark, so no character
    // was split; it fits the limit; and one more three-byte character would not have fitted, so no
    // more was lost than needed.
    QVERIFY(remark.startsWith(stored));
    QVERIFY(stored.toUtf8().size() <= wire::kStoredTextLimit);
    QVERIFY(stored.toUtf8().size() + 3 > wire::kStoredTextLimit);
    QCOMPARE(fx->count(kLog), 1);
}

// A loan whose stored lent or repaid amount is no amount: a repayment is
// told in the kit's words, nothing booked, the loan as it was.
void TestLoans::storedLoanNoAmount_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    // The same bad text is put into either column, and the message must tell by its first words
    // which of the two amounts it was.
    QTest::newRow("lent") << "M_JCJE" << "借款金额“12元”不是有效的金额";
    QTest::newRow("repaid") << "M_HRJE" << "还款金额“12元”不是有效的金额";
}

void TestLoans::storedLoanNoAmount() {
    QFETCH(QString, column);
    QFETCH(QString, message);
    const QString loan = lendCustomer(QStringLiteral("100"));
    // Written straight into the table, since the dialog itself turns such an amount away. The
    // names go in through arg(), the loan number is bound.
    fx->exec(QStringLiteral("UPDATE %1 SET %2 = '12元' WHERE I_DH = ?").arg(kCustomerLoans, column), {loan});
    fx->dialogs->onQuestion([](const QString&) { return true; });
    fx->dialogs->clear();
    const LoanResult r = run({}, [&](TCWGL_GSJZGL& w) {
        w.RadioButton5->click();
        w.Edit4->setText(loan);
        w.SpeedButton4->click();
        w.Edit3->setText(QStringLiteral("10"));
        w.SpeedButton2->click();
    });
    QVERIFY(!r.booked);
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(loanField(kCustomerLoans, loan, column), QStringLiteral("12元"));
    QCOMPARE(balance(), QStringLiteral("50.00"));
    // The one row is from lending the 100; the refused repayment must not add another.
    QCOMPARE(fx->count(kHistory), 1);
}

// The class is declared in a .cpp, so its moc output has to be included here, after the
// declaration. The test functions defined further down belong to the same translation unit and are
// linked in as usual.
QTEST_MAIN(TestLoans)
#include "tst_loans.moc"

// 确定 told that the connection broke at the commit ("…未能确认…"), the
// commit carried out or not, then pressed again: one loan under the
// dialog's number, the cash in hand moved once.
void TestLoans::unconfirmedCommitBooksOnce_data() {
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::addColumn<QString>("balanceAfter");
    // Stored and lost end with the same balance, 150 - 10 = 140.00 for lending, because the second
    // press books what is missing or finds it already there.
    QTest::newRow("lend, stored") << "lend" << true << "140.00";
    QTest::newRow("lend, lost") << "lend" << false << "140.00";
    QTest::newRow("debt, stored") << "debt" << true << "150.00";
    QTest::newRow("debt, lost") << "debt" << false << "150.00";
}

void TestLoans::unconfirmedCommitBooksOnce() {
    QFETCH(QString, direction);
    QFETCH(bool, stored);
    QFETCH(QString, balanceAfter);
    fx->dialogs->onQuestion([](const QString& q) { return q.startsWith(QStringLiteral("是否确定")); });
    QString number, firstTold;
    int cuts = 0;
    // The lambda is called on the spot, so cut is gone once the dialog has closed and the checks
    // below no longer run under it.
    const LoanResult r = [&] {
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        return run({}, [&](TCWGL_GSJZGL& w) {
            // Taken before the first press, as both outcomes are checked against the number the
            // dialog first proposed.
            number = w.Label12->text();
            // book() gives back a drive, which is run here on the open dialog as the first press,
            // the one whose commit is cut.
            book(direction, QStringLiteral("10"))(w);
            cuts = cut.cuts();
            // The first answer is kept and the boxes cleared, so that last() below can come from
            // the second press alone.
            firstTold = fx->dialogs->last().text;
            fx->dialogs->clear();
            // Pressed again without filling in anything: the boxes and the number must still be as
            // the failed press left them.
            w.SpeedButton2Click();
        });
    }();
    fx->dialogs->onQuestion({});
    QCOMPARE(cuts, 1);
    QCOMPARE(firstTold, QStringLiteral("与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"));
    // If the first commit was carried out, the second press is refused with the number it was
    // saved under, and the result says not booked although the loan exists. If it was lost, the
    // second press books under that same number.
    QCOMPARE(r.booked, !stored);
    if (stored)
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前单据已保存，单号：") + number + QStringLiteral("，不能重复保存"));
    else
        QCOMPARE(r.number, number);
    // Counted twice, in all and by number, so a second loan under a new number would be noticed
    // too.
    QCOMPARE(fx->count(kCustomerLoans), 1);
    QCOMPARE(fx->count(kCustomerLoans, QStringLiteral("I_DH = ?"), {number}), 1);
    QCOMPARE(fx->count(kHistory), direction == QLatin1String("lend") ? 1 : 0);
    QCOMPARE(fx->count(kSettlements), direction == QLatin1String("lend") ? 1 : 0);
    QCOMPARE(balance(), balanceAfter);
}
