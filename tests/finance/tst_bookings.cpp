// Fund allocation and company-merchant transfers through their dialogs
// against the real server core: each mode's balances and flow rows, the
// overdraft refused (also when another workstation drained the source
// meanwhile), a failure in the middle leaving every row as it was, the
// password re-entry, two opposite allocations at once, and the transfer
// both ways with its rows and slip; 确定 again after an allocation's commit
// whose end was never heard books it once.
#include "client/finance/FCWGL_GSYWZZ.h"
#include "client/finance/FCWGL_ZJDBGL.h"
#include "platform/wire/Protocol.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "support/Between.h"
#include "support/CommitCut.h"
#include "support/DeskFixture.h"
#include "support/Workstation.h"
#include "support/SlipText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// The tables that prove a booking: both kinds of balance, the flow rows, the stored allocation
// numbers, the merchant transfers and the log. The tests fill a dialog through allocation() or
// transfer(), script the answers, press 确定 and then read these tables directly. A refused or
// failed booking must leave all of them as they were, so most tests compare balances taken before
// and count rows afterwards.
const QString kAccounts = QStringLiteral("CWGL_GongSiZhangHuXiangXi_SJB");
const QString kFlows = QStringLiteral("CWGL_GongSiZhangHuLiuDongQingKuang_SJB");
const QString kNumbers = QStringLiteral("CWGL_ZiJinDiaoBoDanHao_SJB");
const QString kTransfers = QStringLiteral("CWGL_YeWuZhangDuiZhangXiangXi_SJB");
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
// The password given to 甲, the paying employee. It must differ from the operator's, because one
// case expects it to be refused where the operator has to confirm.
const QString kEmployeePassword = QStringLiteral("e1-pass");

}  // namespace

// Lets a list of typed password answers be a column of a data-driven test and be fetched from it.
Q_DECLARE_METATYPE(ScriptedDialogs::Input)

class TestBookings : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // Rows by name: accounts A1 (工行基本户, 1000.00) and A2 (建行一般户, 50.00),
    // employees 甲 (300.00, with a password) and 乙 (20.00).
    QHash<QString, QString> ids;

    // Returns the row's ID, not the account number passed in. The ID is looked up by that number,
    // so a test needs a different number for each account.
    QString addAccount(const QString& no, const QString& name, const QString& balance) {
        fx->exec(QStringLiteral("INSERT INTO ") + kAccounts +
                     QStringLiteral(" (C_GongSiZhangHao, C_ZhangHuMingCheng, C_KaiHuXingMing, M_ZhanghuZiJin, "
                                    "D_ChuangJianRiQi) VALUES (?, ?, '张三', ?, '2025-01-01')"),
                 {no, name, balance});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kAccounts + QStringLiteral(" WHERE C_GongSiZhangHao = ?"), {no})
            .toString();
    }
    // The employee number comes from the fixture, and the row ID is what is returned. Without a
    // password argument the employee is added with an empty one, which is enough for 乙, who never
    // pays in a case that reaches the password.
    QString addPayee(const QString& name, const QString& balance, const QString& password = QString()) {
        const QString no = fx->addEmployee(name, QString(), password);
        fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET M_YeWuJinE = ? WHERE C_YuanGongID = ?"),
                 {balance, no});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"), {no})
            .toString();
    }
    QString balance(const QString& holder) {
        // The first letter decides the table: names beginning with A are accounts, others are
        // employees. allocation() and storedBalanceNoAmount() rely on the same rule, so a new
        // holder in ids has to follow it.
        const bool account = holder.startsWith(QLatin1Char('A'));
        return fx->scalar(QStringLiteral("SELECT ") + (account ? QStringLiteral("M_ZhanghuZiJin") : QStringLiteral("M_YeWuJinE")) +
                              QStringLiteral(" FROM ") + (account ? kAccounts : kEmployees) + QStringLiteral(" WHERE ID = ?"),
                          {ids.value(holder).toLongLong()})
            .toString();
    }
    // The order A1, A2, 甲, 乙 is fixed and the expected lists are written in it; overdraftRefused
    // also changes the third element by its index.
    QStringList balances() { return {balance("A1"), balance("A2"), balance("甲"), balance("乙")}; }
    // Flow rows as "account|out|in|remark", in ID order.
    QStringList flows() {
        QStringList out;
        QSqlQuery q(fx->db());
        // The flow table keeps the account's ID as text, hence the cast. The inner join drops a
        // flow whose account does not exist, so a test that needs the full number of rows also
        // counts the table itself. ID order puts the outgoing row before the incoming one.
        q.exec(QStringLiteral("SELECT a.C_GongSiZhangHao, f.M_ZhiChuJinE, f.M_LiuRuJine, f.C_BeiZhu FROM ") + kFlows +
               QStringLiteral(" f JOIN ") + kAccounts +
               QStringLiteral(" a ON CAST(a.ID AS TEXT) = f.C_ZhangHuID ORDER BY f.ID"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    // The allocation dialog with a mode, source and target chosen as the
    // choosers write them (accounts through the account chooser itself).
    std::unique_ptr<TCWGL_ZJDBGL> allocation(int mode, const QString& from, const QString& to, const QString& amount) {
        auto d = std::make_unique<TCWGL_ZJDBGL>();
        d->show();
        QRadioButton* radios[] = {d->RadioButton1, d->RadioButton2, d->RadioButton3, d->RadioButton4};
        // Modes run from 1 to 4 and the array from 0. Modes 1 and 2 pay from a company account, 3
        // and 4 from an employee; 2 and 3 pay to an employee, 1 and 4 to an account.
        radios[mode - 1]->click();
        const auto pick = [&](const QString& holder, bool source) {
            if (holder.startsWith(QLatin1Char('A'))) {
                // The answer for the chooser has to be queued before the click, because the click
                // opens it and returns only when a row has been picked.
                fx->chooseNext(holder, true);
                (source ? d->SpeedButton1 : d->SpeedButton2)->click();
                return;
            }
            // For an employee the chooser is bypassed: the row ID goes to the hidden field, the
            // employee number and the name to the visible boxes. Mixing up the ID and the number
            // would point the booking at another row.
            const QString no = fx->scalar(QStringLiteral("SELECT C_YuanGongID FROM ") + kEmployees +
                                              QStringLiteral(" WHERE ID = ?"),
                                          {ids.value(holder).toLongLong()})
                                   .toString();
            (source ? d->a_ID : d->b_ID) = ids.value(holder);
            (source ? d->Edit1 : d->Edit4)->setText(no);
            (source ? d->Edit2 : d->Edit5)->setText(holder);
        };
        pick(from, true);
        pick(to, false);
        d->ComboBox1->setCurrentText(QStringLiteral("备用金"));
        d->Memo1->setPlainText(QStringLiteral("月初调拨"));
        d->Edit7->setText(amount);
        fx->dialogs->clear();  // what the choosers asked
        return d;
    }
    std::unique_ptr<TCWGL_GSYWZZ> transfer(bool in, const QString& amount,
                                           const QString& merchant = QStringLiteral("美的专卖")) {
        // Inserts the merchant under the fixed number SJ1 on each call, so a test calls this once.
        // The row must be there before the chooser looks for it.
        fx->exec(QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng, C_FaRenDaiBiao) "
                                "VALUES ('SJ1', ?, '王总')"),
                 {merchant});
        auto d = std::make_unique<TCWGL_GSYWZZ>();
        d->show();
        (in ? d->RadioButton1 : d->RadioButton2)->click();
        // The account and the merchant are both picked through their choosers, each answer queued
        // just before its click.
        fx->chooseNext(QStringLiteral("A1"), true);
        d->SpeedButton1->click();
        fx->chooseNext(QStringLiteral("SJ1"), true);
        d->SpeedButton2->click();
        d->Edit6->setText(QStringLiteral("货款"));
        d->Memo1->setPlainText(QStringLiteral("三月"));
        d->Edit8->setText(amount);
        fx->dialogs->clear();
        return d;
    }
    // A statement of the booking that fails: the table is gone.
    void dropTable(const QString& table) { fx->exec(QStringLiteral("DROP TABLE ") + table); }

private slots:
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        fx.reset();
    }
    void init() {
        // Some tests drop a table to make a statement fail; the tests after them count on this
        // reset to have the tables back.
        fx->reset();
        // Two tests install a password callback that also drains 甲's balance. An empty one
        // replaces it here, so that scripted answers are used again.
        fx->dialogs->onInput({});
        ids.clear();
        // Stored as 1000 without decimals on purpose. The dialogs write balances with two, so an
        // expected 1000 shows that the row was not rewritten, while 1000.00 would mean that it
        // was.
        ids.insert(QStringLiteral("A1"), addAccount(QStringLiteral("A1"), QStringLiteral("工行基本户"), QStringLiteral("1000")));
        ids.insert(QStringLiteral("A2"), addAccount(QStringLiteral("A2"), QStringLiteral("建行一般户"), QStringLiteral("50.00")));
        ids.insert(QStringLiteral("甲"), addPayee(QStringLiteral("甲"), QStringLiteral("300.00"), kEmployeePassword));
        ids.insert(QStringLiteral("乙"), addPayee(QStringLiteral("乙"), QStringLiteral("20.00")));
    }
    // Runs after each test, so a dialog that the script noted as unexpected fails the test that
    // caused it, with its text in the message.
    void cleanup() { QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n'))); }

    void allocationInEachMode_data();
    void allocationInEachMode();
    void overdraftRefused_data();
    void overdraftRefused();
    void failureInTheMiddleChangesNothing_data();
    void failureInTheMiddleChangesNothing();
    void passwordReentry_data();
    void passwordReentry();
    void oppositeAllocationsCross_data();
    void oppositeAllocationsCross();
    void takenNumberMovesOn();
    void numberShownOnlyOnceStored();
    void unconfirmedCommitBooksOnce_data();
    void unconfirmedCommitBooksOnce();
    void transferBothWays_data();
    void transferBothWays();
    void transferRemarkAtTheBound_data();
    void transferRemarkAtTheBound();
    void transferRefusedOrFailed_data();
    void transferRefusedOrFailed();
    void amountBoxWords_data();
    void amountBoxWords();
    void storedBalanceNoAmount_data();
    void storedBalanceNoAmount();
};

void TestBookings::allocationInEachMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("balances");  // A1 A2 甲 乙 after it
    QTest::addColumn<QStringList>("flows");
    // Compared as a prefix. Where the log names an employee the expected text stops at 员工账户, and
    // what follows is left open.
    QTest::addColumn<QString>("log");

    // An amount equal to the balance is allowed: 1000 less 1000 leaves 0.00, and 50.00 plus 1000
    // gives 1050.00. Two accounts mean two flow rows, one for each side.
    QTest::newRow("公司转公司, the whole balance") << 1 << "A1" << "A2" << "1000" << "请输入您的密码"
        << QStringList{"0.00", "1050.00", "300.00", "20.00"}
        << QStringList{"A1|1000.00|0|公司账户工行基本户调拨转出金额1000.00元到公司账户建行一般户",
                       "A2|0|1000.00|公司账户建行一般户调拨转入金额1000.00元到公司账户工行基本户"}
        << "公司账户A1转入金额1000.00元到公司账户A2";
    // The typed 0.1 is booked and quoted as 0.10, leaving 999.90 and 20.10. Flow rows belong to
    // accounts, so the receiving employee adds none.
    QTest::newRow("公司转员工, ten cents") << 2 << "A1" << "乙" << "0.1" << "请输入您的密码"
        << QStringList{"999.90", "50.00", "300.00", "20.10"}
        << QStringList{"A1|0.10|0|公司账户工行基本户调拨转出金额0.10元到员工账户乙"}
        << "公司账户A1转入金额0.10元到员工账户";
    QTest::newRow("员工转员工, no flow") << 3 << "甲" << "乙" << "300" << "请输入调出金额员工密码"
        << QStringList{"1000", "50.00", "0.00", "320.00"} << QStringList{} << "员工账户";
    // 300.00 less 120.55 leaves 179.45, and 50.00 plus 120.55 gives 170.55. The payer is an
    // employee, so the password asked for is the employee's, and the single flow row is the
    // receiving account's.
    QTest::newRow("员工转公司") << 4 << "甲" << "A2" << "120.55" << "请输入调出金额员工密码"
        << QStringList{"1000", "170.55", "179.45", "20.00"}
        << QStringList{"A2|0|120.55|员工账户甲调拨转入金额120.55元到公司账户建行一般户"}
        << "员工账户";
}

void TestBookings::allocationInEachMode() {
    QFETCH(int, mode);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, amount);
    QFETCH(QString, prompt);
    QFETCH(QStringList, balances);
    QFETCH(QStringList, flows);
    QFETCH(QString, log);

    auto d = allocation(mode, from, to, amount);
    // The source decides who confirms: the operator for a company account, the paying employee
    // otherwise. The password, the success text and the signature line on the slip all follow from
    // it.
    const bool company = mode <= 2;
    fx->dialogs->answerInputs({{company ? QString::fromLatin1(DbFixture::kAdminPassword) : kEmployeePassword, true}});
    fx->dialogs->answerQuestions({true});  // print the slip
    d->SpeedButton3->click();

    QCOMPARE(fx->dialogs->inputPrompts, QStringList{prompt});
    // The fetched column hides the member function of the same name, so the call needs this.
    QCOMPARE(this->balances(), balances);
    QCOMPARE(this->flows(), flows);
    const QString number = d->Label12->text();
    // The pattern allows no suffix: with no number taken beforehand, the one stored must be the
    // plain one.
    QVERIFY(QRegularExpression(QStringLiteral("^DB\\d{14}$")).match(number).hasMatch());
    QCOMPARE(fx->count(kNumbers, QStringLiteral("C_DanHao = ?"), {number}), 1);
    // Counts the flow rows by the allocation's number, without the join that flows() uses, so a
    // row pointing at no account would show up here.
    QCOMPARE(fx->count(kFlows, QStringLiteral("I_ZhiLiuBianHao = ?"), {number}), flows.size());
    QCOMPARE(fx->logRows().size(), 1);
    QVERIFY2(fx->logRows().constFirst().startsWith(QStringLiteral("资金调拨管理|admin") + log), qPrintable(fx->logRows().constFirst()));
    QVERIFY(fx->logRows().constFirst().endsWith(QStringLiteral("|转入成功")));
    QCOMPARE(fx->dialogs->texts().last(),
             (company ? QStringLiteral("公司") : QStringLiteral("员工")) + QStringLiteral("资金调拨成功，是否打印当前调拨情况"));
    QCOMPARE(fx->dialogs->previewTitles, QStringList{QStringLiteral("公司资金调拨打印模板")});
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    // The slip template is a shared object that still holds the texts of the last preview, so they
    // can be read after the dialog has closed.
    QCOMPARE(WTWH_DYTYMB->QRMemo(2).text, QStringLiteral("单号：") + number);
    QCOMPARE(WTWH_DYTYMB->QRMemo(15).text, company ? QStringLiteral("经手人：") : QStringLiteral("员工签名："));
    QVERIFY(!d->isVisible());
}

void TestBookings::overdraftRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("drainedMeanwhile");  // another workstation takes the source's money as the password is typed
    QTest::addColumn<QString>("message");

    // One cent over the 50.00 the account holds, to pin the exact limit. An amount equal to the
    // balance passes, as the first allocation case shows.
    QTest::newRow("account short") << 1 << "A2" << "A1" << "50.01" << false << "调出公司账户金额不足，系统不能进行调拨管理";
    QTest::newRow("employee short, before the password") << 3 << "乙" << "甲" << "20.01" << false
                                                          << "调出员工账户金额不足，系统不能进行调拨管理";
    // 300 is exactly what 甲 holds when 确定 is pressed, so the check before the password lets it
    // through. The balance falls to 299.99 while the password is being typed, and the refusal has
    // to come from the booking itself.
    QTest::newRow("employee drained meanwhile") << 4 << "甲" << "A1" << "300" << true
                                                << "调出员工账户金额不足，系统不能进行调拨管理";
}

void TestBookings::overdraftRefused() {
    QFETCH(int, mode);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, amount);
    QFETCH(bool, drainedMeanwhile);
    QFETCH(QString, message);

    auto d = allocation(mode, from, to, amount);
    // The short employee gets no scripted password, because no box may appear. The drained one
    // gets it from the callback below, so that the money goes at that very moment.
    if (mode <= 2) fx->dialogs->answerInputs({{QString::fromLatin1(DbFixture::kAdminPassword), true}});
    if (drainedMeanwhile) {
        fx->dialogs->onInput([this](const QString&) {
            fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET M_YeWuJinE = '299.99' WHERE ID = ?"),
                     {ids.value(QStringLiteral("甲")).toLongLong()});
            return ScriptedDialogs::Input{kEmployeePassword, true};
        });
    }
    const QStringList before = balances();
    d->SpeedButton3->click();

    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    // An account's shortage is told after the password, an employee's before it. That makes one
    // prompt for mode 1, none for mode 3, and one for the drained mode 4, which was still covered
    // when first checked.
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    // "employee short" is refused before any password is asked.
    QCOMPARE(fx->dialogs->inputPrompts.size(), mode == 3 ? 0 : 1);
    QStringList expected = before;
    // The other workstation's change is kept. The refusal must neither undo it nor book on top of
    // it.
    if (drainedMeanwhile) expected[2] = QStringLiteral("299.99");
    QCOMPARE(balances(), expected);
    QCOMPARE(fx->count(kFlows), 0);
    // The allocation number is stored in the same booking, so a refusal leaves no number behind
    // either.
    QCOMPARE(fx->count(kNumbers), 0);
    QCOMPARE(fx->count(kLog), 0);
    QVERIFY(d->isVisible());
}

void TestBookings::failureInTheMiddleChangesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("lost");  // the table whose statement fails

    // Mode 1 writes flow rows, so the lost table stops it once the balances have been updated.
    // Both updates must then be rolled back.
    QTest::newRow("flows, after both balances") << 1 << "A1" << "A2" << kFlows;
    // Mode 3 writes no flow, so the log table is what breaks it, with the rest of the booking
    // already done.
    QTest::newRow("log row, last") << 3 << "甲" << "乙" << kLog;
}

void TestBookings::failureInTheMiddleChangesNothing() {
    QFETCH(int, mode);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, lost);

    auto d = allocation(mode, from, to, QStringLiteral("10"));
    fx->dialogs->answerInputs({{mode <= 2 ? QString::fromLatin1(DbFixture::kAdminPassword) : kEmployeePassword, true}});
    const QStringList before = balances();
    // Dropped after the dialog is filled and the balances are read, so that the failing statement
    // is one of the booking and not of the preparation.
    dropTable(lost);
    d->SpeedButton3->click();

    QCOMPARE(fx->dialogs->shown.size(), 1);
    QCOMPARE(int(fx->dialogs->last().kind), int(ScriptedDialogs::Kind::ErrorBox));
    QCOMPARE(balances(), before);
    QCOMPARE(fx->count(kNumbers), 0);
    // The dropped table cannot be counted, so each count is skipped when its own table is the lost
    // one.
    if (lost != kFlows) QCOMPARE(fx->count(kFlows), 0);
    if (lost != kLog) QCOMPARE(fx->count(kLog), 0);
    QVERIFY(d->isVisible());
}

void TestBookings::oppositeAllocationsCross_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("nth");  // the window's balance update the other one acts before
    QTest::addColumn<QStringList>("balances");

    // 1000 - 100 + 30 = 930.00 and 50 + 100 - 30 = 120.00, whichever side goes first. The
    // employees' case gives 300 - 70 = 230.00 and 20 + 70 = 90.00.
    QTest::newRow("accounts, before the first update") << 1 << "A1" << "A2" << 1
                                                       << QStringList{"930.00", "120.00", "300.00", "20.00"};
    QTest::newRow("accounts, between the two updates") << 1 << "A1" << "A2" << 2
                                                       << QStringList{"930.00", "120.00", "300.00", "20.00"};
    QTest::newRow("employees, between the two updates") << 3 << "甲" << "乙" << 2
                                                        << QStringList{"1000", "50.00", "230.00", "90.00"};
}

// The window moves 100 from one holder to another while another workstation
// moves 30 back, each updating the two balances in the one order: both are
// booked, exactly, and the window tells no error.
void TestBookings::oppositeAllocationsCross() {
    QFETCH(int, mode);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, nth);
    QFETCH(QStringList, balances);
    const bool accounts = mode == 1;
    const QString table = accounts ? kAccounts : kEmployees;
    const QString column = accounts ? QStringLiteral("M_ZhanghuZiJin") : QStringLiteral("M_YeWuJinE");
    const qint64 back = ids.value(to).toLongLong(), forth = ids.value(from).toLongLong();
    const quint16 port = fx->port();
    // 30 from the window's target back to its source, in key order.
    auto other = [=] {
        // The connection is opened inside the lambda, which holds copies of what it needs, so the
        // other side shares no connection with the window it runs beside.
        Workstation ws(port);
        inTransaction(&ws.conn, [&] {
            // Amounts are in cents, so 3000 is 30.00. The lower ID comes first whichever way the
            // money goes. If one side began with the other row, each could hold one row and wait
            // for the other's, and neither would finish.
            const QList<QPair<qint64, qint64>> moves = back < forth ? QList<QPair<qint64, qint64>>{{back, -3000}, {forth, 3000}}
                                                                  : QList<QPair<qint64, qint64>>{{forth, 3000}, {back, -3000}};
            for (const auto& [key, cents] : moves)
                if (money::addToBalance(&ws.q, table, column, QStringLiteral("余额"), QStringLiteral("ID"), key, cents, cents < 0)
                    != 1)
                    throw std::runtime_error("refused");
        });
    };

    auto d = allocation(mode, from, to, QStringLiteral("100"));
    fx->dialogs->answerInputs({{accounts ? QString::fromLatin1(DbFixture::kAdminPassword) : kEmployeePassword, true}});
    fx->dialogs->answerQuestions({false});  // no slip printed
    {
        // Watches the window's own connection for the nth statement that begins with this balance
        // update and lets the other workstation act before it. The text must match how the update
        // is worded, or nothing starts.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column, other,
                  nth);
        d->SpeedButton3->click();
        // Shows that the other side really ran in between; without it the case could pass with no
        // crossing at all. The empty text from join says that it ended without an error.
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    QCOMPARE(fx->dialogs->texts().last(),
             (accounts ? QStringLiteral("公司") : QStringLiteral("员工")) + QStringLiteral("资金调拨成功，是否打印当前调拨情况"));
    // The print question is the single text shown, so no error or retry notice came before it.
    QCOMPARE(fx->dialogs->texts().size(), 1);
    QCOMPARE(this->balances(), balances);
}

void TestBookings::passwordReentry_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<ScriptedDialogs::Input>>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("booked");
    QTest::addColumn<bool>("open");

    const ScriptedDialogs::Input admin{QString::fromLatin1(DbFixture::kAdminPassword), true};
    const ScriptedDialogs::Input payer{kEmployeePassword, true};
    const ScriptedDialogs::Input wrong{QStringLiteral("guess"), true};
    const ScriptedDialogs::Input cancelled{QString(), false};
    const QString no = QStringLiteral("输入的密码不正确");
    QTest::newRow("operator right") << 1 << QList<ScriptedDialogs::Input>{admin} << QStringList{} << true << false;
    // The employee's password is a valid one, but not for this source: company money needs the
    // operator's, so it counts as a wrong try.
    QTest::newRow("payer's password is not the operator's") << 1 << QList<ScriptedDialogs::Input>{payer} << QStringList{no}
                                                            << false << true;
    // Cancelling the box is treated like a wrong password, with the same message, and the dialog
    // stays open.
    QTest::newRow("cancelled") << 4 << QList<ScriptedDialogs::Input>{cancelled} << QStringList{no} << false << true;
    QTest::newRow("wrong twice, then right") << 3 << QList<ScriptedDialogs::Input>{wrong, wrong, payer}
                                             << QStringList{no, no} << true << false;
    // A cancelled try counts towards the three. The third failure shows its own message in place
    // of the usual one and closes the dialog without booking.
    QTest::newRow("three wrong close the dialog") << 3 << QList<ScriptedDialogs::Input>{wrong, cancelled, wrong}
                                                  << QStringList{no, no, "您输入的密码次数已超过三次"} << false << false;
}

void TestBookings::passwordReentry() {
    QFETCH(int, mode);
    QFETCH(QList<ScriptedDialogs::Input>, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, booked);
    QFETCH(bool, open);

    // Picks holders that fit the mode: A1 to A2 for 1, 甲 to 乙 for 3, 甲 to A2 for 4. The 10 is
    // covered in all of them, so the password alone decides.
    auto d = allocation(mode, mode <= 2 ? QStringLiteral("A1") : QStringLiteral("甲"),
                        mode == 3 ? QStringLiteral("乙") : QStringLiteral("A2"), QStringLiteral("10"));
    const QStringList before = balances();
    fx->dialogs->answerInputs(typed);
    if (booked) fx->dialogs->answerQuestions({false});
    // One click for each typed answer, stopping once the dialog has closed. The tries are made on
    // the same dialog because its count has to carry over from click to click.
    for (int i = 0; i < typed.size() && d->isVisible(); ++i) d->SpeedButton3->click();

    QStringList shown = fx->dialogs->texts();
    // A booked allocation ends with the print question, which is not among the expected messages.
    if (booked) shown.removeLast();  // the print question
    QCOMPARE(shown, messages);
    QCOMPARE(balances() != before, booked);
    QCOMPARE(fx->count(kLog), booked ? 1 : 0);
    QCOMPARE(d->isVisible(), open);
}

// Another workstation stored the same second's number first.
void TestBookings::takenNumberMovesOn() {
    auto d = allocation(1, QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("10"));
    const QString shown = d->Label12->text();
    // Stored after the dialog has proposed the number and before 确定, so the clash is met while
    // booking.
    fx->exec(QStringLiteral("INSERT INTO ") + kNumbers + QStringLiteral(" (C_DanHao) VALUES (?)"), {shown});
    fx->dialogs->answerInputs({{QString::fromLatin1(DbFixture::kAdminPassword), true}});
    fx->dialogs->answerQuestions({false});
    d->SpeedButton3->click();

    // The suffix goes onto the number already shown. Two numbers are then stored, the taken one
    // and the new one, and both flow rows carry the new one.
    QCOMPARE(d->Label12->text(), shown + QStringLiteral("-001"));
    QCOMPARE(fx->count(kNumbers), 2);
    QCOMPARE(fx->count(kFlows, QStringLiteral("I_ZhiLiuBianHao = ?"), {shown + QStringLiteral("-001")}), 2);
    QCOMPARE(balances(), (QStringList{"990.00", "60.00", "300.00", "20.00"}));
}

// The number moved on for a taken one, then the allocation refused (the
// source drained meanwhile): the number shown is still the one proposed,
// never one that was not stored.
void TestBookings::numberShownOnlyOnceStored() {
    auto d = allocation(4, QStringLiteral("甲"), QStringLiteral("A1"), QStringLiteral("300"));
    const QString shown = d->Label12->text();
    fx->exec(QStringLiteral("INSERT INTO ") + kNumbers + QStringLiteral(" (C_DanHao) VALUES (?)"), {shown});
    // The drain has to wait for the password box: done earlier, the check before the password
    // would refuse the allocation and the booking would not be reached.
    fx->dialogs->onInput([this](const QString&) {
        fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET M_YeWuJinE = '299.99' WHERE ID = ?"),
                 {ids.value(QStringLiteral("甲")).toLongLong()});
        return ScriptedDialogs::Input{kEmployeePassword, true};
    });
    d->SpeedButton3->click();

    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("调出员工账户金额不足，系统不能进行调拨管理")});
    QCOMPARE(d->Label12->text(), shown);
    // The one row is the number inserted above. The moved-on number was rolled back with the
    // refused booking, so showing it would name a number that does not exist.
    QCOMPARE(fx->count(kNumbers), 1);
    QCOMPARE(fx->count(kFlows), 0);
    QVERIFY(d->isVisible());
}

void TestBookings::transferBothWays_data() {
    QTest::addColumn<bool>("in");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("flow");      // out|in|number|remark
    QTest::addColumn<QString>("transfer");  // M_ZCJE|M_LRJE|C_BZ

    // The two rows mirror each other. For 500 coming in, the account's flow has it in the second
    // amount, while the transfer row has it in the first. The flow's number field carries the
    // merchant number SJ1, not an allocation number.
    QTest::newRow("转入 500") << true << "500" << "1500.00" << "0|500.00|SJ1|商家美的专卖转入业务金额500.00元到公司账户工行基本户"
                            << "500.00|0|商家美的专卖转入业务金额500.00元到公司账户工行基本户";
    QTest::newRow("转出 the whole balance") << false << "1000.00" << "0.00"
                                          << "1000.00|0|SJ1|公司账户工行基本户转入业务金额1000.00元到商家美的专卖"
                                          << "0|1000.00|公司账户工行基本户转入业务金额1000.00元到商家美的专卖";
}

void TestBookings::transferBothWays() {
    QFETCH(bool, in);
    QFETCH(QString, amount);
    QFETCH(QString, balance);
    QFETCH(QString, flow);
    QFETCH(QString, transfer);

    // The fetched column named transfer hides the helper, so it is called through this; balance
    // needs the same further down.
    auto d = this->transfer(in, amount);
    QCOMPARE(d->GongSiID, ids.value(QStringLiteral("A1")));
    QCOMPARE(d->Edit2->text(), QStringLiteral("A1"));
    // A transfer asks for no password: the first question confirms it and the second offers the
    // slip, so the answers are queued in that order.
    fx->dialogs->answerQuestions({true, true});  // transfer, then print
    d->SpeedButton3->click();

    const QString direction = in ? QStringLiteral("转入") : QStringLiteral("转出");
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("是否") + direction + QStringLiteral("当前业务金额"),
                          QStringLiteral("公司业务金额") + direction + QStringLiteral("成功，是否打印当前转账情况")}));
    QCOMPARE(this->balance(QStringLiteral("A1")), balance);
    QSqlQuery q(fx->db());
    q.exec(QStringLiteral("SELECT M_ZhiChuJinE, M_LiuRuJine, I_ZhiLiuBianHao, C_BeiZhu FROM ") + kFlows);
    QStringList flows;
    while (q.next()) flows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('|');
    QCOMPARE(flows, QStringList{flow});
    q.exec(QStringLiteral("SELECT M_ZCJE, M_LRJE, C_BZ, I_ShangJiaID, C_ZHBH, C_SY FROM ") + kTransfers);
    QVERIFY(q.next());
    QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}).join('|'), transfer);
    // The transfer row refers to the merchant by row ID, while the flow row holds the merchant
    // number SJ1.
    QCOMPARE(q.value(3).toString(),
             fx->scalar(QStringLiteral("SELECT ID FROM SJGL_WangLaiShangJiaXiangXi_SJB WHERE C_BuMenID = 'SJ1'")).toString());
    QCOMPARE(q.value(5).toString(), QStringLiteral("货款"));
    // Exactly one transfer row may exist; the flow list compared above holds its table to one row
    // as well.
    QVERIFY(!q.next());
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司业务转账|admin") + direction + QStringLiteral("公司业务金额") +
                                        (in ? QStringLiteral("500.00") : QStringLiteral("1000.00")) +
                                        QStringLiteral("|") + direction + QStringLiteral("成功")});
    QCOMPARE(fx->dialogs->previewTitles, QStringList{QStringLiteral("公司业务转账打印模板")});
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    QCOMPARE(WTWH_DYTYMB->QRMemo(12).text, direction + QStringLiteral("金额：") + (in ? "500.00" : "1000.00") + QStringLiteral("元"));
    QVERIFY(!d->isVisible());
}

// A merchant name at the bound: the transfer is booked, and the remarks
// quoting it (the account's flow, the transfer row) are cut to fit between
// two characters.
void TestBookings::transferRemarkAtTheBound_data() {
    QTest::addColumn<bool>("in");
    QTest::addColumn<QString>("remark");  // as the window words it, over the bound
    // This character takes three bytes in UTF-8, so a third of the byte limit gives a name that
    // just fits. With a limit of 100 it would be 33 characters or 99 bytes. The words around the
    // name then push the remark over the limit.
    const QString full(wire::kStoredTextLimit / 3, QChar(0x7EF4));
    QTest::newRow("转入") << true << "商家" + full + "转入业务金额5.00元到公司账户工行基本户";
    QTest::newRow("转出") << false << "公司账户工行基本户转入业务金额5.00元到商家" + full;
}

void TestBookings::transferRemarkAtTheBound() {
    QFETCH(bool, in);
    QFETCH(QString, remark);
    const QString full(wire::kStoredTextLimit / 3, QChar(0x7EF4));
    auto d = transfer(in, QStringLiteral("5"), full);
    QCOMPARE(d->Edit4->text(), full);
    fx->dialogs->answerQuestions({true, false});
    d->SpeedButton3->click();
    const QString direction = in ? QStringLiteral("转入") : QStringLiteral("转出");
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("是否") + direction + QStringLiteral("当前业务金额"),
                          QStringLiteral("公司业务金额") + direction + QStringLiteral("成功，是否打印当前转账情况")}));
    QCOMPARE(balance(QStringLiteral("A1")), in ? QStringLiteral("1005.00") : QStringLiteral("995.00"));
    // Guards the test data: if the remark fitted within the limit, nothing would be cut and the
    // checks below would prove nothing.
    QVERIFY(remark.toUtf8().size() > wire::kStoredTextLimit);
    for (const auto& [table, column] : {std::pair{kFlows, QStringLiteral("C_BeiZhu")}, std::pair{kTransfers, QStringLiteral("C_BZ")}}) {
        QCOMPARE(fx->count(table), 1);
        const QString stored = fx->scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).toString();
        // The stored text must be the beginning of the full remark. A character cut in half would
        // no longer match it.
        QVERIFY2(remark.startsWith(stored), qPrintable(table));
        QVERIFY(stored.toUtf8().size() <= wire::kStoredTextLimit);
        // No more is cut than needed. The cut falls among three-byte characters, so at most two
        // bytes may stay unused; with three free, one more character would have fitted.
        QVERIFY(stored.toUtf8().size() + 3 > wire::kStoredTextLimit);
    }
    QCOMPARE(fx->logRows().size(), 1);
}

void TestBookings::transferRefusedOrFailed_data() {
    QTest::addColumn<bool>("in");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("fault");  // "", "merchant gone", or the table whose statement fails
    QTest::addColumn<QString>("message");  // empty: the default error box

    // One cent more than the 1000 held. This is refused after the confirming question, unlike the
    // next two cases, which are refused before it.
    QTest::newRow("转出 above the balance") << false << "1000.01" << "" << "当前公司账户金额不足，系统不能进行转账业务";
    QTest::newRow("zero") << true << "0.00" << "" << "金额不能为O或空，请输入金额";
    QTest::newRow("merchant deleted after choosing") << true << "5" << "merchant gone"
                                                     << "当前商家不存在或已删除，系统不能进行转账业务";
    QTest::newRow("transfer row fails") << true << "5" << kTransfers << "";
    QTest::newRow("log row fails") << false << "5" << kLog << "";
}

void TestBookings::transferRefusedOrFailed() {
    QFETCH(bool, in);
    QFETCH(QString, amount);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    auto d = transfer(in, amount);
    if (fault == QLatin1String("merchant gone"))
        fx->exec(QStringLiteral("DELETE FROM SJGL_WangLaiShangJiaXiangXi_SJB"));
    else if (!fault.isEmpty())
        dropTable(fault);
    // Scripts an answer just for the cases that reach the question: the failing statements and the
    // account that is short. Zero and the missing merchant are told earlier, so an answer queued
    // for them would stay unused.
    if (message.isEmpty() || message.startsWith(QStringLiteral("当前公司账户"))) fx->dialogs->answerQuestions({true});
    d->SpeedButton3->click();

    const auto last = fx->dialogs->last();
    if (message.isEmpty()) {
        QCOMPARE(int(last.kind), int(ScriptedDialogs::Kind::ErrorBox));
    } else {
        QCOMPARE(last.text, message);
        QCOMPARE(last.icon, ui::Icon::Error);
    }
    // Compared with the text as first stored, 1000 without decimals, so even rewriting the same
    // sum as 1000.00 would be noticed.
    QCOMPARE(balance(QStringLiteral("A1")), QStringLiteral("1000"));
    QCOMPARE(fx->count(kFlows), 0);
    if (fault != kTransfers) QCOMPARE(fx->count(kTransfers), 0);
    if (fault != kLog) QCOMPARE(fx->count(kLog), 0);
    QVERIFY(d->isVisible());
}

// 资金调拨's and 公司业务转账's amount box: empty or zero keep their words;
// any other text that is no amount is refused naming the box; nothing is
// asked, nothing stored.
void TestBookings::amountBoxWords_data() {
    QTest::addColumn<bool>("allocation");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    const QString zero = QStringLiteral("金额不能为O或空，请输入金额");
    // A text far longer than an amount can be. The message must quote its first twenty characters
    // and an ellipsis, not the whole of it.
    const QString long5476 = QString(5476, QLatin1Char('7'));
    // Both dialogs run through the same texts. Empty and zero share one message, while the other
    // refusals name the box, which is 调拨金额 in one dialog and 金额 in the other.
    for (const bool allocation : {true, false}) {
        const QString box = allocation ? QStringLiteral("调拨金额") : QStringLiteral("金额");
        const QString w = allocation ? QStringLiteral("资金调拨 ") : QStringLiteral("公司业务转账 ");
        // Returns the address of the new row, so the lines below can stream their columns into it.
        // The row name may be a temporary, as Qt Test copies it.
        const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(w + QLatin1String(name))); };
        *row("empty") << allocation << "" << zero;
        *row("0") << allocation << "0" << zero;
        *row("0.00") << allocation << "0.00" << zero;
        *row("12元") << allocation << "12元" << box + QStringLiteral("“12元”不是有效的金额");
        *row("1.2.3") << allocation << "1.2.3" << box + QStringLiteral("“1.2.3”不是有效的金额");
        *row("1.005") << allocation << "1.005" << box + QStringLiteral("“1.005”不是有效的金额：最多两位小数");
        *row("-5") << allocation << "-5" << box + QStringLiteral("“-5”不是有效的金额：不能带正负号");
        *row("5,476 characters") << allocation << long5476
                                 << box + QStringLiteral("“77777777777777777777…”不是有效的金额：最多13位整数");
    }
}

void TestBookings::amountBoxWords() {
    QFETCH(bool, allocation);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    const QStringList before = balances();
    // Declared outside the branches so that the dialog lives on until the checks below are done.
    std::unique_ptr<TCWGL_ZJDBGL> a;
    std::unique_ptr<TCWGL_GSYWZZ> t;
    if (allocation) {
        a = this->allocation(1, QStringLiteral("A1"), QStringLiteral("A2"), amount);
        a->SpeedButton3->click();
    } else {
        t = transfer(true, amount);
        t->SpeedButton3->click();
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    // The amount is judged before a password is asked for. With no answer scripted, this and the
    // single text above show that the user was told and not asked.
    QVERIFY(fx->dialogs->inputPrompts.isEmpty());
    QCOMPARE(balances(), before);
    QCOMPARE(fx->count(kFlows), 0);
    QCOMPARE(fx->count(kLog), 0);
    QCOMPARE(fx->count(kTransfers), 0);
}

// A balance stored as a text that is no amount is told naming it, and
// neither side is moved.
void TestBookings::storedBalanceNoAmount_data() {
    QTest::addColumn<int>("mode");  // 0: 公司业务转账, else the allocation's mode
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("转账, the account") << 0 << "A1" << "12元" << "账户资金“12元”不是有效的金额";
    QTest::newRow("调拨 公司转员工, the source account") << 2 << "A1" << "1.2.3" << "账户资金“1.2.3”不是有效的金额";
    // The target is checked too, not just the payer. The long stored text is quoted by its first
    // twenty characters, and the source account must not lose the 5 although its own balance is
    // fine.
    QTest::newRow("调拨 公司转员工, the target employee")
        << 2 << "乙" << QString(5461, QChar(0x5B57)) << "业务金额“" + QString(20, QChar(0x5B57)) + "…”不是有效的金额";
    QTest::newRow("调拨 员工转员工, the source employee") << 3 << "甲" << "1.005"
                                                         << "业务金额“1.005”不是有效的金额：最多两位小数";
}

void TestBookings::storedBalanceNoAmount() {
    QFETCH(int, mode);
    QFETCH(QString, holder);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    const bool account = holder.startsWith(QLatin1Char('A'));
    // Written straight into the table, since the dialogs refuse such a text. The row ID is used
    // because it is what the dialogs hold as well.
    fx->exec(QStringLiteral("UPDATE ") + (account ? kAccounts : kEmployees) + QStringLiteral(" SET ") +
                 (account ? QStringLiteral("M_ZhanghuZiJin") : QStringLiteral("M_YeWuJinE")) + QStringLiteral(" = ? WHERE ID = ?"),
             {stored, ids.value(holder).toLongLong()});
    // Read after the bad text was stored, so the comparison at the end also shows that this text
    // was left as it is.
    const QStringList before = balances();
    std::unique_ptr<TCWGL_ZJDBGL> a;
    std::unique_ptr<TCWGL_GSYWZZ> t;
    if (mode == 0) {
        t = transfer(false, QStringLiteral("5"));
        // The transfer asks its question before it reads the balance, so the yes is needed to
        // reach the error.
        fx->dialogs->answerQuestions({true});
        t->SpeedButton3->click();
    } else {
        // The company's money is confirmed before its balance is read; an
        // employee's balance is read before any password.
        a = allocation(mode, mode == 3 ? QStringLiteral("甲") : QStringLiteral("A1"), QStringLiteral("乙"), QStringLiteral("5"));
        if (mode == 2) fx->dialogs->answerInputs({{QString::fromLatin1(DbFixture::kAdminPassword), true}});
        a->SpeedButton3->click();
    }
    // Other texts, such as the transfer's question, may come before the error. The filter keeps
    // the amount messages, of which there must be one, and the next check requires it to be the
    // last text shown.
    QCOMPARE(fx->dialogs->texts().filter(QStringLiteral("不是有效的金额")), QStringList{message});
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(balances(), before);
    QCOMPARE(fx->count(kFlows), 0);
    QCOMPARE(fx->count(kLog), 0);
    QCOMPARE(fx->count(kTransfers), 0);
}

QTEST_MAIN(TestBookings)
#include "tst_bookings.moc"

// 确定 told that the connection broke at the allocation's commit
// ("…未能确认…"), the commit carried out or not, then pressed again: the
// money moved once, one number, one pair of flows.
void TestBookings::unconfirmedCommitBooksOnce_data() {
    // From the window both cases look alike at first: the connection breaks at the commit. They
    // differ in what the server holds, so the second press must find that out and not assume
    // either.
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("stored") << true;
    QTest::newRow("lost") << false;
}

void TestBookings::unconfirmedCommitBooksOnce() {
    QFETCH(bool, stored);
    auto d = allocation(1, QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("10"));
    // Kept from before the first press. The number is what ties the two presses together, so it is
    // the one to look for in the end.
    const QString number = d->Label12->text();
    const auto password = [] { return ScriptedDialogs::Input{QString::fromLatin1(DbFixture::kAdminPassword), true}; };
    {
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        // Arms the cut for the next commit, so the statements before it still run as usual.
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        fx->dialogs->answerInputs({password()});
        d->SpeedButton3->click();
        // Proves that the break happened, and once. The second press has to go through on a
        // working connection.
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->texts(),
                 QStringList{"与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"});
        fx->dialogs->clear();
        // The password is asked for again on the second press, in both cases.
        fx->dialogs->answerInputs({password()});
        // When the first commit was lost, the second press books and ends with the print question.
        // When it was stored, the dialog says so and asks nothing, so no answer is queued.
        if (!stored) fx->dialogs->answerQuestions({false});  // no slip
        d->SpeedButton3->click();
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                      : QStringLiteral("公司资金调拨成功，是否打印当前调拨情况")});
    // 10 moved once: 1000 - 10 and 50.00 + 10. A double booking would read 980.00 and 70.00.
    QCOMPARE(balances(), (QStringList{"990.00", "60.00", "300.00", "20.00"}));
    QCOMPARE(fx->count(kNumbers), 1);
    // The stored number is the one first shown, without a suffix, so the second press did not take
    // its own number for one used by somebody else.
    QCOMPARE(fx->count(kNumbers, QStringLiteral("C_DanHao = ?"), {number}), 1);
    QCOMPARE(flows().size(), 2);
    QCOMPARE(fx->logRows().size(), 1);
}
