// The cash book against the real server core: each kind of booking (direct,
// for audit, approval, void) with its ledger, history, settlement row, cash
// in hand and log row; a failure in the middle leaving everything as it was;
// workstations booking against the same cash in hand at once; an approval
// made twice booking once; exact money on both engines.
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"
#include "server/SessionDb.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace cashbook;

namespace {

// Table names are spliced into the SQL text with arg(), because a statement cannot bind an
// identifier; numbers and amounts that vary are bound with a question mark instead.
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// Only the exact word 收入 gives an income. Every other word, 支出 among them, gives an expense, so a
// data row has to spell the income word exactly.
Direction direction(const QString& word) { return word == QStringLiteral("收入") ? Direction::Income : Direction::Expense; }

// Other is set before the call, so it is the answer for any word on which partyFromWord leaves p
// alone.
Party party(const QString& word) {
    Party p = Party::Other;
    partyFromWord(word, &p);
    return p;
}

// "ZJ" + a time stamp n seconds after a fixed moment: numbers that no clock
// makes, so that runs never meet the numbers of the booking dialog.
QString number(int n) {
    // number(0) is ZJ20300101000000 and number(31) is ZJ20300101000031; past a minute the clock
    // fields carry, so number(100) is ZJ20300101000140. The width is fixed, so text order is also
    // time order, which the sorting check in manyInOneSecond relies on.
    return QStringLiteral("ZJ")
           + QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(n).toString(QStringLiteral("yyyyMMddhhmmss"));
}

}  // namespace

// Runs CashBook against one server fixture shared by all the test functions. init() resets that
// fixture before each data row, so a test may count on exactly one ledger or history row after one
// booking. The tests book through CashBook but read the outcome with plain SQL, so a wrong row
// cannot be hidden by the code that wrote it. Amounts are compared as text, digit for digit.
class TestCashBook : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    QString clerk;  // employee number of the one who books
    // Made anew in init() together with clerk. The name 李四 in it is quoted by the expected remarks
    // and log rows, so changing it means changing the data rows too.
    Operator op;

    // Inserts the party's own row and returns that row's ID as text, which becomes the entry's
    // partyKey. The customer and merchant numbers are fixed, so a second call in one test would
    // look up a number that is no longer single; tests that build many entries use 其它, for which
    // nothing is written and the key stays empty.
    QString addParty(Party p) {
        switch (p) {
        case Party::Customer:
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHaoID, C_KeHuMingCheng) VALUES ('KH1', '张三')").arg(kCustomers));
            return fx->scalar(QStringLiteral("SELECT ID FROM %1 WHERE C_BianHaoID = 'KH1'").arg(kCustomers)).toString();
        case Party::Merchant:
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BuMenID, C_ShangJiaMingCheng) VALUES ('SJ1', '甲商')").arg(kMerchants));
            return fx->scalar(QStringLiteral("SELECT ID FROM %1 WHERE C_BuMenID = 'SJ1'").arg(kMerchants)).toString();
        // The braces give the constant a scope of its own, since C++ does not allow the jump to a
        // later case label past its initialisation. The number from addEmployee only serves to
        // find the row; the key returned is the row's ID, as for the other parties.
        case Party::Employee: {
            const QString no = fx->addEmployee(QStringLiteral("王五"));
            return fx->scalar(QStringLiteral("SELECT ID FROM %1 WHERE C_YuanGongID = ?").arg(kEmployees), {no}).toString();
        }
        case Party::Other: break;
        }
        return QString();
    }
    // These names have to agree with the rows addParty writes and with the remarks in the data
    // tables. 路人 stands for a party that has no row anywhere.
    static QString partyName(Party p) {
        switch (p) {
        case Party::Customer: return QStringLiteral("张三");
        case Party::Merchant: return QStringLiteral("甲商");
        case Party::Employee: return QStringLiteral("王五");
        case Party::Other: break;
        }
        return QStringLiteral("路人");
    }
    // The amount is bound as the text given, without bringing it to two decimals. That lets a
    // refused booking be shown to leave even the form alone: 5 must still read 5 afterwards, not
    // 5.00.
    void setCash(const QString& no, const QString& text) {
        fx->exec(QStringLiteral("UPDATE %1 SET M_YeWuJinE = ? WHERE C_YuanGongID = ?").arg(kEmployees), {text, no});
    }
    // Without a number it reads the clerk's cash. The text comes back unparsed, so a comparison
    // with 20.00 also checks the two decimals.
    QString cash(const QString& no = QString()) {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM %1 WHERE C_YuanGongID = ?").arg(kEmployees),
                          {no.isEmpty() ? clerk : no})
            .toString();
    }
    // Reads one cell of the row that carries the booking number. The number's column is a
    // parameter because the settlement tables keep it in C_DH, while ledger, audit and history
    // keep it in C_DB.
    QString value(const QString& table, const QString& column, const QString& numberColumn, const QString& no) {
        return fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, numberColumn), {no})
            .toString();
    }
    // Not a pure builder: for a customer, merchant or employee it also inserts the party's row
    // through addParty. Call it before taking an allRows() snapshot. The amount is passed on as
    // text without a check, so that malformed amounts reach CashBook, and it doubles as the
    // invoice amount.
    Entry entry(const QString& dir, const QString& partyWord, const QString& amount, const QString& no = number(0)) {
        Entry e;
        e.number = no;
        e.direction = direction(dir);
        e.party = party(partyWord);
        e.partyKey = addParty(e.party);
        e.partyName = partyName(e.party);
        e.date = QDate::currentDate();
        e.item = QStringLiteral("维修费");
        e.category = QStringLiteral("维修收入");
        e.amount = amount;
        e.summary = QStringLiteral("上门维修");
        e.invoiceDate = QDate::currentDate();
        e.invoiceAmount = amount;
        e.invoiceNumber = QStringLiteral("FP01");
        e.handler = QStringLiteral("李四");
        e.logCategory = QStringLiteral("现金收支");
        return e;
    }
    // Rows of the six tables and the log, as one text to compare before and after.
    QString allRows() {
        QStringList out;
        for (const QString& t : {kLedger, kAudit, kHistory, settlementTable(Party::Customer),
                                 settlementTable(Party::Merchant), settlementTable(Party::Employee), kLog})
            out << t + QLatin1Char('=') + QString::number(fx->count(t));
        // The cash of every employee is listed, in the form number:50.00, so money that moved to
        // or from the wrong employee shows up even when all the row counts agree.
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT C_YuanGongID, M_YeWuJinE FROM %1 ORDER BY ID").arg(kEmployees));
        while (q.next()) out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return out.join(QLatin1Char(' '));
    }

    // The one settlement row of the entry's party (none for 其它), with the
    // test row's remark and amounts.
    void checkPartyRow(const Entry& e, const QString& no, const QString& way) {
        // These values come from the data row of the running test, so the helper can only be
        // called from tests whose data function declares the three columns, as direct and approval
        // do.
        QFETCH(QString, partyRemark);
        QFETCH(QString, received);
        QFETCH(QString, paid);
        int partyRows = 0;
        // All three settlement tables are counted, not just the one of this party, so a row
        // written to another party's table fails here.
        for (Party p : {Party::Customer, Party::Merchant, Party::Employee}) partyRows += fx->count(settlementTable(p));
        QCOMPARE(partyRows, partyRemark.isEmpty() ? 0 : 1);
        if (partyRemark.isEmpty()) return;
        const QString t = settlementTable(e.party);
        auto row = [&](const char* c) { return value(t, QLatin1String(c), QStringLiteral("C_DH"), no); };
        QCOMPARE(row("C_BZ"), partyRemark);
        // The sides are swapped against the ledger: a customer income of 100.5 stands here as 0
        // received and 100.5 paid, because it is the customer who paid.
        QCOMPARE(row("M_SRJE"), received);
        QCOMPARE(row("M_ZCJE"), paid);
        QCOMPARE(row("C_JSFS"), way);
        // Each settlement table names its key column differently, hence the lookup by party. The
        // temporary text behind qPrintable lives until the end of the full expression, which is
        // long enough for row() to use it.
        QCOMPARE(row(qPrintable(settlementKeyColumn(e.party))), e.partyKey);
    }

private slots:
    // One fixture lasts for the whole run; what separates the tests is the reset in init(), which
    // Qt Test calls before every data row.
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"));
        op = {clerk, QStringLiteral("李四")};
        // The category that entry() names. Without this row the ledger's I_LBID would be empty and
        // the check in direct() would fail; that check expects the key for expenses as well,
        // though the category is filed under 收入.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '维修收入', '收入')"));
    }

    // Refused rows leave the remark and settlement columns empty, since direct() returns before it
    // fetches them.
    void direct_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("partyWord");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cashBefore");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("cashAfter");
        QTest::addColumn<QString>("historyRemark");
        QTest::addColumn<QString>("partyRemark");  // empty: no settlement row
        QTest::addColumn<QString>("received");     // the party's view
        QTest::addColumn<QString>("paid");
        const int ok = int(Outcome::Booked);
        // Cash is written with two decimals, 0 + 100.5 giving 100.50, while the remarks quote the
        // amount as it was typed, 100.5. The history remark says 给 where the settlement remark
        // says 到; the two texts differ on purpose in these rows and must not be merged.
        QTest::newRow("customer income") << "收入" << "客户" << "100.5" << "0" << ok << "100.50"
                                         << "客户张三现金结算100.5元给李四" << "客户张三现金结算100.5元到李四" << "0" << "100.5";
        QTest::newRow("merchant expense") << "支出" << "商家" << "30" << "50.00" << ok << "20.00"
                                          << "李四现金结算30元到商家甲商" << "李四现金结算30元到商家甲商" << "30" << "0";
        // The lower limit of the overdraft rule: 50 - 50 leaves 0.00 and is allowed. The row with
        // 50.01 against 50.00 is the first amount beyond it.
        QTest::newRow("employee expense of all the cash") << "支出" << "员工" << "50" << "50" << ok << "0.00"
                                                          << "李四现金结算50元到员工王五" << "李四现金结算50元到员工王五" << "50" << "0";
        QTest::newRow("other income, 0.2 + 0.1") << "收入" << "其它" << "0.1" << "0.2" << ok << "0.30"
                                                 << "其它路人现金结算0.1元给李四" << "" << "" << "";
        // In cents this is 99999999999999 + 101 = 100000000000100, far beyond 32 bits, so a
        // narrower integer anywhere on the way would show here.
        QTest::newRow("large amount") << "收入" << "客户" << "999999999999.99" << "1.01" << ok << "1000000000001.00"
                                      << "客户张三现金结算999999999999.99元给李四" << "客户张三现金结算999999999999.99元到李四"
                                      << "0" << "999999999999.99";
        QTest::newRow("expense one cent over the cash") << "支出" << "客户" << "50.01" << "50.00" << int(Outcome::Overdraft)
                                                        << "50.00" << "" << "" << "" << "";
        // The cash is set to 5 and not 5.00, so the row also shows that a bad amount is refused
        // without the cash being written again in another form.
        QTest::newRow("amount with two points") << "收入" << "客户" << "1.2.3" << "5" << int(Outcome::BadAmount) << "5"
                                                << "" << "" << "" << "";
    }
    // A refusal has to give a message and leave counts and cash as they were. A booking is then
    // followed through ledger, history, settlement table and log, all found by the number in the
    // result.
    void direct() {
        QFETCH(QString, dir);
        QFETCH(QString, partyWord);
        QFETCH(QString, amount);
        QFETCH(QString, cashBefore);
        QFETCH(int, outcome);
        QFETCH(QString, cashAfter);
        setCash(clerk, cashBefore);
        Entry e = entry(dir, partyWord, amount);
        // Names a category that has no row, for the 其它 rows only. The I_LBID check further down
        // uses the same condition, so the two have to be changed together.
        if (e.party == Party::Other) e.category = QStringLiteral("已删除的类别");
        // Taken after entry() and setCash(), as both write to the database; what is compared later
        // is then the effect of book() alone.
        const QString before = allRows();

        CashBook book;
        const Result r = book.book(e, op);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(cash(), cashAfter);
        if (!r.booked()) {
            QVERIFY(!r.message.isEmpty());
            QCOMPARE(allRows(), before);
            return;
        }
        QFETCH(QString, historyRemark);
        const bool income = dir == QStringLiteral("收入");
        QCOMPARE(r.number, e.number);
        // The result carries the amount as entered, 100.5, and not in the two-decimal form of the
        // cash.
        QCOMPARE(r.amount, amount);
        QCOMPARE(fx->count(kLedger), 1);
        auto ledger = [&](const char* c) { return value(kLedger, QLatin1String(c), QStringLiteral("C_DB"), r.number); };
        QCOMPARE(ledger("I_CZYID"), clerk);
        QCOMPARE(ledger("T_FaShengRiQi"), QDate::currentDate().toString(Qt::ISODate));
        // The amount goes to the column of its direction and the other column holds a written 0,
        // not an empty value.
        QCOMPARE(ledger("M_ShouRuJinE"), income ? amount : QStringLiteral("0"));
        QCOMPARE(ledger("M_ZhiChuJinE"), income ? QStringLiteral("0") : amount);
        QCOMPARE(ledger("C_JSFS"), partyWord + QStringLiteral("现金结算"));
        QCOMPARE(ledger("C_JSBH"), e.partyKey);
        QCOMPARE(ledger("C_SZZX"), QStringLiteral("直接收支"));
        QCOMPARE(ledger("C_SuoShuShouZhi"), income ? QStringLiteral("1") : QStringLiteral("0"));
        // Year, month and day are three columns. Joined they must give eight digits, so the
        // comparison also proves that month and day are padded: 5 March has to be stored as 03 and
        // 05.
        QCOMPARE(ledger("C_NianFen") + ledger("C_YueDu") + ledger("C_RiQi"),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // A category that is gone leaves the key empty; the row is still written.
        QCOMPARE(ledger("I_LBID").isEmpty(), e.party == Party::Other);
        QCOMPARE(value(kHistory, QStringLiteral("C_BZ"), QStringLiteral("C_DB"), r.number), historyRemark);
        QCOMPARE(value(kHistory, QStringLiteral("C_JSFS"), QStringLiteral("C_DB"), r.number),
                 partyWord + QStringLiteral("现金结算"));
        checkPartyRow(e, r.number, QStringLiteral("现金结算"));
        // A failed QCOMPARE inside checkPartyRow only returns from that helper, so the test has to
        // ask for the failure itself before it goes on.
        if (QTest::currentTestFailed()) return;
        // The marker %1 stands twice and both are filled with the direction. An income of 100.5
        // gives 现金收支|李四收入现金金额 100.5 元|收入成功: category, action and result. The list has one element,
        // so a second log row would fail too.
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("现金收支|李四%1现金金额 %2 元|%1成功").arg(dir, amount)});
    }

    // A log row quotes a party's name as far as a stored text holds: the
    // booking is never refused for its log row.
    void logQuotesWithinTheBound() {
        // This character takes three bytes in UTF-8, so the name alone comes to within two bytes
        // of kMaxStoredText. With 李四客户 in front, another twelve bytes, the log text no longer fits
        // and has to be cut.
        const QString name(kMaxStoredText / 3, QChar(0x7EF4));  // fills its own column
        inTransaction([&] {
            CashBook book;
            book.writeLogs(op, QStringLiteral("公司借支管理"),
                           {{QStringLiteral("客户") + name + QStringLiteral("还款现金金额 5 元"), QStringLiteral("还款成功")},
                            {QStringLiteral("业务欠款5 元"), QStringLiteral("登记成功")}});
        });
        QSqlQuery q(fx->db());
        QVERIFY(q.exec(QStringLiteral("SELECT C_CaoZuoQingKuang, C_ChuLiJieGuo FROM YGJL_YuanGongCaoZuoJiLu_SJB ORDER BY ID")));
        QVERIFY(q.next());
        const QString quoted = q.value(0).toString();
        // The stored text must be a true beginning of the full one: a character split in the
        // middle of its bytes would come back changed and break the match.
        QVERIFY((QStringLiteral("李四客户") + name).startsWith(quoted));
        // The bound counts bytes, not characters. The second half asks for the latest possible
        // cut: one more three-byte character would no longer fit. It also rules out an empty text,
        // which would pass the check above.
        QVERIFY(quoted.toUtf8().size() <= kMaxStoredText && quoted.toUtf8().size() + 3 > kMaxStoredText);
        QCOMPARE(q.value(1).toString(), QStringLiteral("还款成功"));
        QVERIFY(q.next());
        // The second row of the same call is short and must arrive whole, so cutting one row does
        // not touch its neighbour.
        QCOMPARE(q.value(0).toString(), QStringLiteral("李四业务欠款5 元"));
        QVERIFY(!q.next());
    }

    void forAudit_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("partyWord");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("outcome");
        QTest::newRow("customer income") << "收入" << "客户" << "100" << int(Outcome::Booked);
        // 900 against 10.00 in hand is accepted, since an entry for audit moves no cash; whether
        // the cash suffices is decided at approval.
        QTest::newRow("other expense beyond the cash") << "支出" << "其它" << "900" << int(Outcome::Booked);
        QTest::newRow("amount with two points") << "支出" << "商家" << "9.9.9" << int(Outcome::BadAmount);
    }
    void forAudit() {
        QFETCH(QString, dir);
        QFETCH(QString, partyWord);
        QFETCH(QString, amount);
        QFETCH(int, outcome);
        setCash(clerk, QStringLiteral("10.00"));
        const Entry e = entry(dir, partyWord, amount);
        CashBook book;
        const Result r = book.bookForAudit(e, op);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(cash(), QStringLiteral("10.00"));
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        QCOMPARE(fx->count(kLedger) + fx->count(kHistory), 0);
        QCOMPARE(fx->count(kAudit), r.booked() ? 1 : 0);
        if (!r.booked()) return;
        auto row = [&](const char* c) { return value(kAudit, QLatin1String(c), QStringLiteral("C_DB"), r.number); };
        QCOMPARE(row("C_JSFS"), partyWord + QStringLiteral("审核结算"));
        QCOMPARE(row("C_SZZX"), QStringLiteral("审核收支"));
        QCOMPARE(row(dir == QStringLiteral("收入") ? "M_ShouRuJinE" : "M_ZhiChuJinE"), amount);
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("现金收支|李四添加 %1审核|添加成功").arg(partyName(e.party))});
    }

    // Each row approves an entry that was booked for 100. The approved column is what has to reach
    // the cash, ledger and remarks.
    void approval_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("partyWord");
        QTest::addColumn<QString>("approved");
        QTest::addColumn<QString>("cashBefore");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("cashAfter");
        QTest::addColumn<QString>("historyRemark");
        QTest::addColumn<QString>("partyRemark");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("paid");
        const int ok = int(Outcome::Booked);
        // 10.00 + 80 = 90.00. Had the booked 100 been used, the cash would read 110.00.
        QTest::newRow("customer income, amount changed") << "收入" << "客户" << "80" << "10.00" << ok << "90.00"
                                                         << "审核结算80元到李四" << "客户审核结算80元到李四" << "0" << "80";
        QTest::newRow("merchant expense") << "支出" << "商家" << "30" << "50" << ok << "20.00" << "李四审核结算支出30元"
                                          << "李四审核结算30商家" << "30" << "0";
        // Here the amount is typed as 50.00 and the remarks must say 50.00 too, so they quote the
        // approver's text and do not shorten it.
        QTest::newRow("employee expense of all the cash") << "支出" << "员工" << "50.00" << "50.00" << ok << "0.00"
                                                          << "李四审核结算支出50.00元" << "李四审核结算50.00员工" << "50.00"
                                                          << "0";
        QTest::newRow("other income: no party row") << "收入" << "其它" << "0.1" << "0.2" << ok << "0.30"
                                                    << "审核结算0.1元到李四" << "" << "" << "";
        QTest::newRow("expense beyond the cash") << "支出" << "其它" << "50.01" << "50" << int(Outcome::Overdraft) << "50"
                                                 << "" << "" << "" << "";
        QTest::newRow("amount with two points") << "收入" << "客户" << "8..0" << "1" << int(Outcome::BadAmount) << "1" << ""
                                                << "" << "" << "";
    }
    void approval() {
        QFETCH(QString, dir);
        QFETCH(QString, partyWord);
        QFETCH(QString, approved);
        QFETCH(QString, cashBefore);
        QFETCH(int, outcome);
        QFETCH(QString, cashAfter);
        setCash(clerk, cashBefore);
        // Booked on the last day of last month, approved today by someone
        // else: the approval's day in every date column of the ledger.
        Entry e = entry(dir, partyWord, QStringLiteral("100"));
        // Subtracting the day of the month gives the last day of the month before: 17 March less
        // 17 days is the last day of February. Month and day thus both differ from today, so a
        // ledger row still carrying the booking's date is noticed.
        e.date = QDate::currentDate().addDays(-QDate::currentDate().day());
        CashBook book;
        const Result audit = book.bookForAudit(e, op);
        QVERIFY(audit.booked());
        const qint64 id = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(kAudit)).toLongLong();
        // Removes the log row written by bookForAudit, so that the check at the end sees the
        // approval's row alone. The snapshot has to follow this deletion, as it counts log rows.
        fx->exec(QStringLiteral("DELETE FROM %1").arg(kLog));
        const QString before = allRows();

        // The approver is a different operator from the clerk, so the checks can tell whose cash
        // was moved and whose number the ledger carries, while the log row must name the approver.
        const Result r = book.approve({id, approved, QStringLiteral("66"), QStringLiteral("收支审核详细")},
                                      {QStringLiteral("1"), QStringLiteral("admin")});
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(cash(), cashAfter);
        if (!r.booked()) {
            QCOMPARE(allRows(), before);
            return;
        }
        QFETCH(QString, historyRemark);
        const bool income = dir == QStringLiteral("收入");
        QCOMPARE(r.number, audit.number);
        QCOMPARE(fx->count(kAudit), 0);
        auto ledger = [&](const char* c) { return value(kLedger, QLatin1String(c), QStringLiteral("C_DB"), r.number); };
        QCOMPARE(ledger("I_CZYID"), clerk);  // the one who booked it, not the approver
        QCOMPARE(ledger("T_FaShengRiQi"), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(ledger("C_NianFen") + ledger("C_YueDu") + ledger("C_RiQi"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(ledger("M_ShouRuJinE"), income ? approved : QStringLiteral("0"));
        QCOMPARE(ledger("M_ZhiChuJinE"), income ? QStringLiteral("0") : approved);
        // 66 differs from the 100 of the entry and from each approved amount, so it can only have
        // come from the approval's invoice amount.
        QCOMPARE(ledger("M_KPJE"), QStringLiteral("66"));
        QCOMPARE(ledger("C_JSFS"), QStringLiteral("审核结算"));
        QCOMPARE(ledger("C_SZZX"), income ? QStringLiteral("审核收入") : QStringLiteral("审核支出"));
        QCOMPARE(value(kHistory, QStringLiteral("C_BZ"), QStringLiteral("C_DB"), r.number), historyRemark);
        QCOMPARE(value(kHistory, QStringLiteral("I_CZY_ID"), QStringLiteral("C_DB"), r.number), clerk);
        checkPartyRow(e, r.number, QStringLiteral("审核结算"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("收支审核详细|admin审核现金金额 %1 元|%2成功").arg(approved, dir)});
    }

    // A statement failing half-way (the history refuses the number) takes
    // the cash in hand, ledger, settlement and log rows back with it.
    void failureInTheMiddle_data() {
        QTest::addColumn<bool>("approving");
        QTest::newRow("direct expense") << false;
        QTest::newRow("approval of an expense") << true;
    }
    void failureInTheMiddle() {
        QFETCH(bool, approving);
        setCash(clerk, QStringLiteral("100.00"));
        const Entry e = entry(QStringLiteral("支出"), QStringLiteral("客户"), QStringLiteral("40"));
        CashBook book;
        qint64 id = 0;
        if (approving) {
            QVERIFY(book.bookForAudit(e, op).booked());
            id = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(kAudit)).toLongLong();
        }
        // Only the history holds this number, neither ledger nor number table being told of it.
        // The test expects an exception and not a booking under the next number, so choosing a
        // number does not consult the history. For an approval the row is planted after
        // bookForAudit has fixed the entry's number.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_DB, C_BZ) VALUES (?, '别处的记录')").arg(kHistory), {e.number});
        const QString before = allRows();
        bool thrown = false;
        try {
            if (approving)
                book.approve({id, QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("收支审核详细")}, op);
            else
                book.book(e, op);
        } catch (const std::exception&) {
            // The failure must come out as an exception. A Result that merely says not booked
            // would leave this false and fail the test.
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(allRows(), before);
        QCOMPARE(cash(), QStringLiteral("100.00"));
        // The same book books on afterwards.
        fx->exec(QStringLiteral("DELETE FROM %1").arg(kHistory));
        // The approval uses the same id again, which works only because the failed attempt also
        // put the waiting audit row back. 100.00 - 40 = 60.00 shows the amount taken once over
        // both attempts.
        const Result r = approving ? book.approve({id, QStringLiteral("40"), QStringLiteral("40"), QString()}, op)
                                   : book.book(e, op);
        QVERIFY(r.booked());
        QCOMPARE(cash(), QStringLiteral("60.00"));
    }

    // The number moves on within its second when taken, in the ledger or by
    // an entry waiting for audit, so that the audit entry is still approved
    // under its own.
    void numbersStayUnique() {
        setCash(clerk, QStringLiteral("0"));
        CashBook book;
        const Entry e = entry(QStringLiteral("收入"), QStringLiteral("其它"), QStringLiteral("1"), number(10));
        // The audit entry goes first and so takes the proposed number; the two direct bookings
        // have to move on to -001 and -002.
        const Result audit = book.bookForAudit(e, op);
        const Result first = book.book(e, op);
        const Result second = book.book(e, op);
        QCOMPARE(audit.number, number(10));
        QCOMPARE(first.number, number(10) + QStringLiteral("-001"));
        QCOMPARE(second.number, number(10) + QStringLiteral("-002"));
        const qint64 id = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(kAudit)).toLongLong();
        // The approval brings the plain number into a ledger that already holds -001 and -002.
        // Three incomes of 1 then make three rows and 3.00.
        QVERIFY(book.approve({id, QStringLiteral("1"), QStringLiteral("1"), QString()}, op).booked());
        QCOMPARE(fx->count(kLedger), 3);
        QCOMPARE(fx->count(kHistory), 3);
        QCOMPARE(cash(), QStringLiteral("3.00"));
    }

    // A booking for audit here and a direct booking at another workstation
    // in the same second, both proposing one number: each is stored under a
    // number of its own, and the audit entry is approved afterwards.
    void directAndAuditInTheSameSecond() {
        setCash(clerk, QStringLiteral("0"));
        const Entry e = entry(QStringLiteral("收入"), QStringLiteral("其它"), QStringLiteral("1"), number(20));
        const quint16 port = fx->port();
        const Operator who = op;
        QString direct;
        // The port, entry and operator are captured as copies; only direct is written through a
        // reference, and it is read after join().
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("INSERT INTO ") + kAudit, [port, e, who, &direct] {
            Workstation ws(port);
            CashBook own(&ws.q);
            const Result r = own.book(e, who);
            // Thrown so that a refusal at the other workstation is not passed over, leaving only
            // an empty number in direct.
            if (!r.booked()) throw std::runtime_error(r.message.toStdString());
            direct = r.number;
        });
        CashBook book;
        const Result audit = book.bookForAudit(e, op);
        QCOMPARE(b.join(), QString());
        // Guards against an empty pass: had the other booking never run, there would have been no
        // contest for the number.
        QVERIFY(b.started());
        QVERIFY(audit.booked());
        QCOMPARE(audit.number, number(20));
        QCOMPARE(direct, number(20) + QStringLiteral("-001"));
        const qint64 id = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(kAudit)).toLongLong();
        const Result approved = book.approve({id, QStringLiteral("1"), QStringLiteral("1"), QString()}, op);
        QVERIFY2(approved.booked(), qPrintable(approved.message));
        QCOMPARE(approved.number, number(20));
        QCOMPARE(fx->count(kLedger), 2);
        QCOMPARE(fx->count(kLedger, QStringLiteral("C_DB = ?"), {number(20)}), 1);
        // The number table keeps one row for each of the two bookings, the approved one included:
        // approval neither drops the number nor enters it a second time.
        QCOMPARE(fx->count(kDocumentNumbers, QStringLiteral("C_DanHao IN (?, ?)"), {number(20), direct}), 2);
        QCOMPARE(cash(), QStringLiteral("2.00"));
    }

    // Many bookings proposing one second's number, one after another as
    // the write turn has them: none refused, each under a number of its own
    // in that second, sorted in the order booked; past the last one of a
    // second the next second; a number held only by a ledger row is passed.
    void manyInOneSecond_data() {
        QTest::addColumn<QStringList>("numbersTaken");  // in the number table
        QTest::addColumn<QString>("ledgerHeld");        // a ledger row without its number row
        QTest::addColumn<int>("bookings");
        QTest::addColumn<QString>("last");
        const QString n = number(30);
        // The first booking gets the plain number and the second -001, so the sixtieth ends in
        // -059.
        QTest::newRow("sixty in one second") << QStringList() << QString() << 60 << n + QStringLiteral("-059");
        // With -999 taken the second is used up. The first of the two bookings gets the plain
        // number(31), the second number(31) with -001.
        QTest::newRow("after the last of the second") << QStringList{n, n + QStringLiteral("-999")} << QString() << 2
                                                      << number(31) + QStringLiteral("-001");
        // The number table knows only the plain number, so -001 would be next, but a ledger row
        // holds it and the booking has to end at -002.
        QTest::newRow("past a ledger row") << QStringList{n} << n + QStringLiteral("-001") << 1 << n + QStringLiteral("-002");
    }
    void manyInOneSecond() {
        QFETCH(QStringList, numbersTaken);
        QFETCH(QString, ledgerHeld);
        QFETCH(int, bookings);
        QFETCH(QString, last);
        for (const QString& t : numbersTaken)
            fx->exec(QStringLiteral("INSERT INTO %1 (C_DanHao) VALUES (?)").arg(kDocumentNumbers), {t});
        if (!ledgerHeld.isEmpty())
            fx->exec(QStringLiteral("INSERT INTO %1 (C_DB, M_ShouRuJinE, M_ZhiChuJinE) VALUES (?, '0', '0')").arg(kLedger),
                     {ledgerHeld});
        setCash(clerk, QStringLiteral("0"));
        CashBook book;
        QStringList numbers;
        for (int k = 0; k < bookings; ++k) {
            // Every round proposes the same number. The party 其它 keeps entry() from inserting a
            // party row each time.
            const Result r = book.book(entry(QStringLiteral("收入"), QStringLiteral("其它"), QStringLiteral("0.01"), number(30)), op);
            QVERIFY2(r.booked(), qPrintable(r.message));
            numbers << r.number;
        }
        QCOMPARE(numbers.constLast(), last);
        QStringList sorted = numbers;
        sorted.sort();
        // Text order equals booking order because the plain number is a prefix of the suffixed
        // ones and the suffix always has three digits.
        QCOMPARE(sorted, numbers);
        // The sorting check alone would let two equal numbers through; the set does not.
        QCOMPARE(int(QSet<QString>(numbers.begin(), numbers.end()).size()), bookings);
        QCOMPARE(fx->count(kHistory), bookings);
        // Each booking is worth one cent, so the count of bookings is the balance in cents: 60
        // gives 0.60.
        QCOMPARE(cash(), money::format(bookings));
    }

    // Approved once only: a retry and a second approver find it gone.
    void approvalOnce() {
        setCash(clerk, QStringLiteral("0"));
        CashBook book;
        constexpr int kEntries = 12;
        for (int i = 0; i < kEntries; ++i)
            QVERIFY(book.bookForAudit(entry(QStringLiteral("收入"), QStringLiteral("其它"), QStringLiteral("2.5"), number(i)), op)
                        .booked());
        QList<qint64> ids;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(kAudit));
        while (q.next()) ids << q.value(0).toLongLong();

        // A retry of the same approval.
        const Approval a{ids.takeFirst(), QStringLiteral("2.5"), QStringLiteral("2.5"), QStringLiteral("收支审核详细")};
        QVERIFY(book.approve(a, op).booked());
        const Result again = book.approve(a, op);
        // A repeated approval is an ordinary outcome with a message for the user, not an
        // exception, and the cash stays at 2.50 instead of rising to 5.00.
        QCOMPARE(int(again.outcome), int(Outcome::NotPending));
        QCOMPARE(again.message, QStringLiteral("当前收支审核不存在或已审核"));
        QCOMPARE(cash(), QStringLiteral("2.50"));

        // Two approvers at their own workstations, approving the rest at once.
        std::atomic<int> booked{0}, gone{0}, failed{0}, ready{0};
        // A starting gate: each thread opens its workstation first, reports ready and waits for
        // go, so that the approvals overlap and not merely the connecting.
        std::atomic<bool> go{false};
        std::vector<std::thread> approvers;
        for (int t = 0; t < 2; ++t)
            approvers.emplace_back([&, t] {
                Workstation ws(fx->port());
                CashBook own(&ws.q);
                ready++;
                while (!go) std::this_thread::yield();
                // Both threads walk the same list in the same order, so they compete for every
                // entry. The list is complete before they start.
                for (qint64 id : ids) {
                    try {
                        const Result r = own.approve({id, QStringLiteral("2.5"), QStringLiteral("2.5"), QString()},
                                                     {QStringLiteral("1"), QStringLiteral("审核员%1").arg(t)});
                        (r.booked() ? booked : gone)++;
                    } catch (const std::exception&) {
                        // An exception leaving a thread's function would end the whole program, so
                        // it is caught and counted here and judged after the join.
                        failed++;
                    }
                }
            });
        while (ready < 2) std::this_thread::yield();
        go = true;
        for (auto& t : approvers) t.join();
        QCOMPARE(failed.load(), 0);
        // The retry above used one entry, so 11 are left for two approvers. Of the 22 attempts 11
        // book and 11 find the entry gone, whichever thread wins each one.
        QCOMPARE(booked.load(), kEntries - 1);
        QCOMPARE(gone.load(), kEntries - 1);
        QCOMPARE(fx->count(kLedger), kEntries);
        QCOMPARE(fx->count(kHistory), kEntries);
        QCOMPARE(fx->count(kAudit), 0);
        // 12 entries of 250 cents make 3000, that is 30.00; an entry booked twice or an update
        // lost between the threads would change it.
        QCOMPARE(cash(), money::format(kEntries * 250));
    }

    // Workstations booking against the same cash in hand at once: every
    // booking counts, none overdraws, the ledger adds up to the balance.
    void sameCashAtOnce() {
        setCash(clerk, QStringLiteral("1.00"));
        constexpr int kClients = 6, kEach = 20;
        std::atomic<int> booked{0}, refused{0}, failed{0}, ready{0};
        std::atomic<bool> go{false};
        std::mutex m;
        QStringList errors;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                Workstation ws(fx->port());
                CashBook own(&ws.q);
                Entry e;
                e.party = Party::Other;
                e.partyName = QStringLiteral("路人");
                e.date = e.invoiceDate = QDate::currentDate();
                e.item = e.category = QStringLiteral("杂项");
                e.handler = QStringLiteral("李四");
                ready++;
                while (!go) std::this_thread::yield();
                for (int i = 0; i < kEach; ++i) {
                    // Expenses of 0.50 against incomes of 0.30: some must be refused.
                    e.direction = i % 2 ? Direction::Expense : Direction::Income;
                    // Incomes bring 60 × 0.30 = 18.00, with the opening 1.00 that is 19.00, enough
                    // for 38 expenses of 0.50. With 60 expenses tried, at least 22 must be refused
                    // in whatever order the threads run.
                    e.amount = e.invoiceAmount = i % 2 ? QStringLiteral("0.5") : QStringLiteral("0.3");
                    // Each client has its own range, 100 to 119 for the first and 200 to 219 for
                    // the last, so no number is proposed twice and the clients contend for the
                    // cash alone.
                    e.number = number(100 + c * kEach + i);
                    try {
                        const Result r = own.book(e, op);
                        if (r.booked())
                            booked++;
                        else if (r.outcome == Outcome::Overdraft)
                            refused++;
                        else
                            failed++;
                    } catch (const std::exception& x) {
                        failed++;
                        // The counters are atomic, but the list of messages is shared by all the
                        // clients and needs the lock.
                        std::lock_guard<std::mutex> lock(m);
                        errors << QString::fromUtf8(x.what());
                    }
                }
            });
        while (ready < kClients) std::this_thread::yield();
        go = true;
        for (auto& t : clients) t.join();
        QVERIFY2(failed == 0, qPrintable(errors.join(QStringLiteral(" | "))));
        QCOMPARE(booked + refused, kClients * kEach);
        QCOMPARE(fx->count(kLedger), booked.load());
        QCOMPARE(fx->count(kHistory), booked.load());
        // The sum is formed from whole cents within the database, so no rounding enters the
        // comparison with the balance.
        const qint64 net = fx->scalar(QStringLiteral("SELECT SUM(%1) - SUM(%2) FROM %3")
                                          .arg(money::centsSql(QStringLiteral("M_ShouRuJinE")),
                                               money::centsSql(QStringLiteral("M_ZhiChuJinE")), kLedger))
                               .toLongLong();
        qint64 left = 0;
        QVERIFY(money::parse(cash(), &left));
        // The 100 is the opening 1.00 in cents. If all 60 incomes and 38 expenses are booked, net
        // is 1800 - 1900 = -100 and nothing is left. Two bookings overwriting each other's balance
        // would break this equality even with every ledger row present.
        QCOMPARE(left, 100 + net);
        QVERIFY(left >= 0);
    }

    // Two expenses of 60 against 100 at once, both proposing one number: one
    // is booked, the other refused, and the number moves on for neither.
    void overdraftRefusedForOne() {
        setCash(clerk, QStringLiteral("100.00"));
        std::atomic<int> booked{0}, refused{0}, ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 2; ++c)
            clients.emplace_back([&] {
                Workstation ws(fx->port());
                CashBook own(&ws.q);
                Entry e;
                e.number = number(5);
                e.direction = Direction::Expense;
                e.party = Party::Other;
                e.date = e.invoiceDate = QDate::currentDate();
                e.amount = e.invoiceAmount = QStringLiteral("60");
                ready++;
                while (!go) std::this_thread::yield();
                const Result r = own.book(e, op);
                (r.booked() ? booked : refused)++;
                // A refusal for another reason raises the count to 101 or more, so the comparison
                // with 1 below also checks the message without a test macro inside the thread.
                if (!r.booked() && r.message != QStringLiteral("当前操作员金额不足，系统不能进行支出业务")) refused += 100;
            });
        while (ready < 2) std::this_thread::yield();
        go = true;
        for (auto& t : clients) t.join();
        QCOMPARE(booked.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(cash(), QStringLiteral("40.00"));
        QCOMPARE(fx->count(kLedger), 1);
    }

    void sums_data() {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("0.1 + 0.2") << QStringList{"0.1", "0.2"} << "0.30";
        QTest::newRow("ten times 0.10") << QStringList(10, QStringLiteral("0.10")) << "1.00";
        // 999999999999998 cents and one more: the last cent must survive in a sum of fifteen
        // digits.
        QTest::newRow("large and a cent") << QStringList{"9999999999999.98", "0.01"} << "9999999999999.99";
        // Covers the written forms an amount may take, including .25 without a leading zero: 700 +
        // 50 + 25 cents are 7.75.
        QTest::newRow("whole, one and two decimals") << QStringList{"7", "0.5", ".25"} << "7.75";
    }
    void sums() {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        setCash(clerk, QStringLiteral("0"));
        CashBook book;
        int n = 0;
        for (const QString& a : amounts)
            QVERIFY(book.book(entry(QStringLiteral("收入"), QStringLiteral("其它"), a, number(n++)), op).booked());
        QCOMPARE(cash(), total);
        // The total is reached a second way, by summing the history rows in the database, and must
        // agree with the balance that book() carried forward one booking at a time.
        const qint64 sum =
            fx->scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(money::centsSql(QStringLiteral("M_SRJE")), kHistory))
                .toLongLong();
        QCOMPARE(money::format(sum), total);
    }

    void voidAudit() {
        CashBook book;
        QVERIFY(book.bookForAudit(entry(QStringLiteral("收入"), QStringLiteral("其它"), QStringLiteral("5")), op).booked());
        const qint64 id = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(kAudit)).toLongLong();
        // Clears the log row of the booking, so that only the row written by voidAudit is
        // compared.
        fx->exec(QStringLiteral("DELETE FROM %1").arg(kLog));
        QVERIFY(book.voidAudit(id, QStringLiteral("收支审核管理"), op).booked());
        QCOMPARE(fx->count(kAudit), 0);
        // Voiding removes the waiting entry without booking it; the log row with the entry's
        // number is what the test expects to remain of it.
        QCOMPARE(fx->count(kLedger), 0);
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("收支审核管理|李四作废收支审核%1|作废成功").arg(number(0))});
    }
};

// Supplies main() and runs the private slots. The class is declared in a source file, so its moc
// output has to be included after it.
QTEST_MAIN(TestCashBook)
#include "tst_cashbook.moc"
