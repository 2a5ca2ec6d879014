// Money as text counted in cents: parsing and formatting, the sums of
// stored amounts and the balance change on the real server (exact, refused
// below zero, a stored text that is no amount told in words, the same on
// both engines).
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/wire/WireClient.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QTest>

namespace {
const QString kEmp = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
// Stands in the lists of stored texts for an SQL NULL. A QString cannot mark one there, because a
// null QString compares equal to an empty one, and the empty text is a stored value of its own in
// the same lists.
const QString kNull = QStringLiteral("<NULL>");

// What a sum answers: its total, or the words it refuses with.
QString answer(const std::function<QString()>& sum) {
    try {
        // The callable gives its total back as text, so a total and a refusal go through the same
        // QCOMPARE. Only money::Refused is turned into words; another exception passes on to the
        // caller.
        return sum();
    } catch (const money::Refused& r) {
        return r.message();
    }
}
}  // namespace

// Runs the money functions first on plain texts and numbers, then on stored rows. The fixture is
// built once for the class and reset before each test function and each data row, so a row can
// count on finding only what it stored itself.
class TestMoney : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    // Gives the stored text itself, not a parsed amount, so the tests also see how a balance was
    // written ("0.30", not "0.3"). A NULL comes back as the empty string.
    QString balance(const QString& no) {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no})
            .toString();
    }
    // Takes a QVariant so that a row can store NULL (an invalid QVariant) as well as an empty
    // text. The value goes in unchecked, which lets the tests plant texts that are no amount.
    void setBalance(const QString& no, const QVariant& v) {
        Tdata->GOSQL->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = ? WHERE C_YuanGongID = ?"),
                           {v, no});
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test calls this before every data row too, not just once per test function, so rows of
    // one table do not see each other's records.
    void init() { fx->reset(); }

    void parseAndFormat_data();
    void parseAndFormat();
    void boxRule_data();
    void boxRule();
    void lineTotal_data();
    void lineTotal();
    void balanceByOneStatement_data();
    void balanceByOneStatement();
    void balanceChangedMeanwhile();
    void storedSums_data();
    void storedSums();
    void groupedSumsAlike();
    void sumsInsideATransaction();
};

// Refused rows leave "formatted" empty because it is not compared for them. For the others the
// text goes to cents and back: " 12.5 " is 1250 cents and returns as "12.50", without the blanks
// and with two decimals.
void TestMoney::parseAndFormat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("whole") << "12" << true << "12.00";
    QTest::newRow("one decimal") << " 12.5 " << true << "12.50";
    QTest::newRow("two decimals") << "0.29" << true << "0.29";
    QTest::newRow("leading dot") << ".5" << true << "0.50";
    QTest::newRow("trailing dot") << "7." << true << "7.00";
    // Minus 5 cents has a whole part of 0, which cannot carry a sign, so the minus must come from
    // the amount as a whole.
    QTest::newRow("negative cents") << "-0.05" << true << "-0.05";
    QTest::newRow("large") << "123456789012.34" << true << "123456789012.34";
    QTest::newRow("zero") << "0.00" << true << "0.00";
    QTest::newRow("two dots") << "1.2.3" << false << "";
    QTest::newRow("three decimals") << "1.234" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("dot only") << "." << false << "";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("too long") << "1234567890123456" << false << "";
    QTest::newRow("13 whole digits") << "9999999999999.99" << true << "9999999999999.99";
    // Only 14 characters, fewer than the accepted "9999999999999.99": the bound is on the whole
    // digits, 13 at most, not on the length of the text.
    QTest::newRow("14 whole digits") << "12345678901234" << false << "";
    QTest::newRow("15 whole digits") << "999999999999999" << false << "";
    // The zeros in front are skipped before the whole digits are counted, so a text with more than
    // 13 digits is still 12.00.
    QTest::newRow("leading zeros do not count") << "00000000000000012" << true << "12.00";
    QTest::newRow("plus sign") << "+3" << true << "3.00";
    QTest::newRow("blanks only") << "   " << false << "";
}

void TestMoney::parseAndFormat() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, formatted);
    // Starts at a value that no accepted row expects, so a parse that answered true without
    // writing its result would show up in the formatted text.
    qint64 c = -1;
    QCOMPARE(money::parse(text, &c), ok);
    if (ok) QCOMPARE(money::format(c), formatted);
}

// Every kind of box: the value read, or the refusal naming the box.
void TestMoney::boxRule_data() {
    // The unit of "value" depends on the kind: cents for both amounts (12.5 is 1250), pieces for a
    // quantity (12 is 12), and hundred-millionths for a rate (0.12345678 is 12345678, 5 is
    // 500000000). The kind travels as an int and is cast back in boxRule. A refusal adds a reason
    // after the colon when the text is a number that breaks one rule, as "1.005" does, and none
    // when it is no number at all, as "1.2.3".
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("refusal");  // "" when it reads
    const int amount = int(money::Kind::Amount), sign = int(money::Kind::SignedAmount),
              count = int(money::Kind::Quantity), rate = int(money::Kind::Rate);
    QTest::newRow("amount") << " 12.5 " << amount << qint64(1250) << "";
    QTest::newRow("amount zero") << "0" << amount << qint64(0) << "";
    // The largest amount is 13 nines before the dot and two after, which makes money::kMaxCents
    // 999999999999999.
    QTest::newRow("amount largest") << "9999999999999.99" << amount << money::kMaxCents << "";
    QTest::newRow("amount malformed") << "1.2.3" << amount << qint64(0) << "金额“1.2.3”不是有效的金额";
    QTest::newRow("amount letters") << "12元" << amount << qint64(0) << "金额“12元”不是有效的金额";
    QTest::newRow("amount dot only") << "." << amount << qint64(0) << "金额“.”不是有效的金额";
    QTest::newRow("amount 14 digits") << "12345678901234" << amount << qint64(0)
                                      << "金额“12345678901234”不是有效的金额：最多13位整数";
    QTest::newRow("amount 15 digits") << "999999999999999" << amount << qint64(0)
                                      << "金额“999999999999999”不是有效的金额：最多13位整数";
    QTest::newRow("amount too precise") << "1.005" << amount << qint64(0) << "金额“1.005”不是有效的金额：最多两位小数";
    // A plain amount refuses either sign, though money::parse accepts both "-0.05" and "+3". Only
    // the SignedAmount kind lets "-50" through, as -5000 cents.
    QTest::newRow("amount negative") << "-50" << amount << qint64(0) << "金额“-50”不是有效的金额：不能带正负号";
    QTest::newRow("amount plus") << "+50" << amount << qint64(0) << "金额“+50”不是有效的金额：不能带正负号";
    QTest::newRow("amount blank") << "  " << amount << qint64(0) << "金额不能为空";
    QTest::newRow("correction negative") << "-50" << sign << qint64(-5000) << "";
    QTest::newRow("correction too precise") << "-0.001" << sign << qint64(0) << "金额“-0.001”不是有效的金额：最多两位小数";
    QTest::newRow("correction malformed") << "--5" << sign << qint64(0) << "金额“--5”不是有效的金额";
    QTest::newRow("count") << "12" << count << qint64(12) << "";
    QTest::newRow("count largest") << "999999999999" << count << money::kMaxQuantity << "";
    QTest::newRow("count fraction") << "1.5" << count << qint64(0) << "金额“1.5”不是有效的数量：数量必须是整数";
    QTest::newRow("count negative") << "-2" << count << qint64(0) << "金额“-2”不是有效的数量：数量不能带正负号";
    QTest::newRow("count malformed") << "1.2.3" << count << qint64(0) << "金额“1.2.3”不是有效的数量";
    QTest::newRow("count 13 digits") << "1234567890123" << count << qint64(0)
                                     << "金额“1234567890123”不是有效的数量：最多12位数字";
    QTest::newRow("count blank") << "" << count << qint64(0) << "金额不能为空";
    QTest::newRow("rate") << "0.12345678" << rate << qint64(12345678) << "";
    QTest::newRow("rate whole") << "5" << rate << qint64(500000000) << "";
    QTest::newRow("rate too precise") << "0.123456789" << rate << qint64(0)
                                      << "金额“0.123456789”不是有效的提成：最多8位小数";
    QTest::newRow("rate negative") << "-1" << rate << qint64(0) << "金额“-1”不是有效的提成：不能带正负号";
    // A page pasted into a box: its start quoted, cut between two characters.
    QTest::newRow("amount of 5,475 digits") << QString(5475, QLatin1Char('9')) << amount << qint64(0)
                                            << "金额“99999999999999999999…”不是有效的金额：最多13位整数";
    // A refusal quotes 20 UTF-16 units at most. Here unit 20 is the first half of a surrogate
    // pair, so the quote ends after the 19 ones; cutting at 20 would leave half a character in the
    // message.
    QTest::newRow("amount of 5,475 characters, a pair at the cut")
        << QString(19, QLatin1Char('1')) + QString::fromUcs4(U"\U0001F600") + QString(5454, QChar(0x7EF4)) << amount
        << qint64(0) << "金额“1111111111111111111…”不是有效的金额";
    // The blanks around the text are dropped before its length is taken: 21 characters remain, of
    // which 20 are quoted and the last dot gives way to the ellipsis.
    QTest::newRow("count of 21 characters") << " 1.2.3.4.5.6.7.8.9.10. " << count << qint64(0)
                                            << "金额“1.2.3.4.5.6.7.8.9.10…”不是有效的数量";
    // Exactly at the limit of the quote, so the text appears whole and without an ellipsis.
    QTest::newRow("amount of 20 characters, whole") << "12345678901234567890" << amount << qint64(0)
                                                    << "金额“12345678901234567890”不是有效的金额：最多13位整数";
    QTest::newRow("rate 10 digits") << "1234567890" << rate << qint64(0) << "金额“1234567890”不是有效的提成：最多9位整数";
}

void TestMoney::boxRule() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(qint64, value);
    QFETCH(QString, refusal);
    qint64 v = -1;
    // The box name is the same for every kind, which is why the refusals of counts and rates also
    // begin with 金额.
    QCOMPARE(money::refusal(QStringLiteral("金额"), text, money::Kind(kind), &v), refusal);
    // Both functions must agree: reads answers true for exactly those texts that get an empty
    // refusal. The same v is passed to both, so the value compared below is the one left after the
    // second call.
    QCOMPARE(money::reads(text, money::Kind(kind), &v), refusal.isEmpty());
    if (refusal.isEmpty()) QCOMPARE(v, value);
}

void TestMoney::lineTotal_data() {
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("total");
    QTest::newRow("plain") << qint64(1250) << qint64(3) << true << qint64(3750);
    // The bound itself is still a valid total; twice that amount, in the next row, is not.
    QTest::newRow("at the bound") << money::kMaxCents << qint64(1) << true << money::kMaxCents;
    QTest::newRow("over the bound") << money::kMaxCents << qint64(2) << false << qint64(0);
    // The true product is about 10^19, past the 9.22 × 10^18 a qint64 can hold. Wrapped, it would
    // be negative, so a test against the upper bound alone, made after multiplying, would let it
    // pass.
    QTest::newRow("wraps in 64 bits") << qint64(99999999999999900) << qint64(100) << false << qint64(0);
    QTest::newRow("largest count") << qint64(1) << money::kMaxQuantity << true << money::kMaxQuantity;
    // The range is symmetric: a total below -money::kMaxCents is refused just like one above the
    // upper bound.
    QTest::newRow("negative out of range") << -money::kMaxCents << qint64(2) << false << qint64(0);
}

void TestMoney::lineTotal() {
    QFETCH(qint64, price);
    QFETCH(qint64, count);
    QFETCH(bool, ok);
    QFETCH(qint64, total);
    qint64 t = -1;
    QCOMPARE(money::lineTotal(price, count, &t), ok);
    if (ok) QCOMPARE(t, total);
}

// "refuse" asks that the balance not go below zero. "changed" is the number of rows written: 1 for
// a change, 0 when it would go below zero; -1 is this table's own mark for a thrown refusal.
// "after" is then the refusal's words, otherwise the text stored afterwards.
void TestMoney::balanceByOneStatement_data() {
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<qint64>("delta");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<qint64>("changed");
    QTest::addColumn<QString>("after");
    // 10 + 20 = 30 cents, stored as "0.30". Adding the two as doubles would give
    // 0.30000000000000004.
    QTest::newRow("0.1 + 0.2") << QVariant(QStringLiteral("0.1")) << qint64(20) << false << qint64(1) << "0.30";
    QTest::newRow("empty counts 0") << QVariant(QString()) << qint64(1234) << false << qint64(1) << "12.34";
    QTest::newRow("null counts 0") << QVariant() << qint64(5) << false << qint64(1) << "0.05";
    QTest::newRow("stored with blanks") << QVariant(QStringLiteral("   100.00")) << qint64(-1) << true << qint64(1) << "99.99";
    QTest::newRow("large") << QVariant(QStringLiteral("99999999999.99")) << qint64(1) << false << qint64(1)
                           << "100000000000.00";
    QTest::newRow("down to zero") << QVariant(QStringLiteral("12.30")) << qint64(-1230) << true << qint64(1) << "0.00";
    // 1230 - 1231 is one cent below zero, so no row is written and the text stays "12.30". The row
    // before it, ending at exactly 0, is allowed.
    QTest::newRow("one cent too many") << QVariant(QStringLiteral("12.30")) << qint64(-1231) << true << qint64(0) << "12.30";
    QTest::newRow("below zero allowed") << QVariant(QStringLiteral("0.05")) << qint64(-10) << false << qint64(1) << "-0.05";
    QTest::newRow("negative up") << QVariant(QStringLiteral("-0.05")) << qint64(100) << false << qint64(1) << "0.95";
    // A stored text that is no amount is told and left as it is.
    QTest::newRow("stored no amount") << QVariant(QStringLiteral("12元")) << qint64(100) << false << qint64(-1)
                                      << "业务金额“12元”不是有效的金额";
    QTest::newRow("stored too precise") << QVariant(QStringLiteral("1.005")) << qint64(-1) << true << qint64(-1)
                                        << "业务金额“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("stored 5,461 字") << QVariant(QString(5461, QChar(0x5B57))) << qint64(1) << false << qint64(-1)
                                     << "业务金额“" + QString(20, QChar(0x5B57)) + "…”不是有效的金额";
    // The stored amount is valid by itself; one cent more passes money::kMaxCents. The refusal
    // therefore names the balance but quotes no text.
    QTest::newRow("beyond the amounts") << QVariant(QStringLiteral("9999999999999.99")) << qint64(1) << false << qint64(-1)
                                        << "业务金额超出范围";
}

void TestMoney::balanceByOneStatement() {
    QFETCH(QVariant, start);
    QFETCH(qint64, delta);
    QFETCH(bool, refuse);
    QFETCH(qint64, changed);
    QFETCH(QString, after);
    const QString no = fx->addEmployee(QStringLiteral("张三"));
    setBalance(no, start);
    const QString told = answer([&] {
        return QString::number(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"),
                                                   QStringLiteral("业务金额"), QStringLiteral("C_YuanGongID"), no, delta,
                                                   refuse));
    });
    if (changed < 0) {
        QCOMPARE(told, after);
        // A refused change must leave the stored text as it was, character for character, even one
        // such as "1.005" that no window could read as an amount.
        QCOMPARE(balance(no), start.toString());
        return;
    }
    QCOMPARE(told, QString::number(changed));
    QCOMPARE(balance(no), after);
    // A missing row changes nothing.
    QCOMPARE(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("业务金额"),
                                 QStringLiteral("C_YuanGongID"), QStringLiteral("nobody"), delta, refuse),
             qint64(0));
}

// Another workstation moves the balance between this one's reading and its
// writing (neither in a transaction): the write finds the text changed,
// reads it again and counts both moves.
void TestMoney::balanceChangedMeanwhile() {
    const QString no = fx->addEmployee(QStringLiteral("张三"));
    setBalance(no, QStringLiteral("10.00"));
    const quint16 port = fx->port();
    qint64 theirs = -1;
    // The other move is tied to the UPDATE statement, which comes after this side has read 10.00.
    // It adds 100 cents through a connection of its own, making 11.00, and this side then takes
    // off 500.
    Between b(*fx, Tdata->SQLConnection1, QStringLiteral("UPDATE ") + kEmp + QStringLiteral(" SET M_YeWuJinE = ?"), [&] {
        Workstation ws(port);
        theirs = money::addToBalance(&ws.q, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("业务金额"),
                                     QStringLiteral("C_YuanGongID"), no, 100, false);
    });
    QCOMPARE(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("业务金额"),
                                 QStringLiteral("C_YuanGongID"), no, -500, true),
             qint64(1));
    QVERIFY(b.started());
    QCOMPARE(b.join(), QString());
    QCOMPARE(theirs, qint64(1));
    // 1000 + 100 - 500 = 600 cents. A write based on the first reading would have left 5.00 and
    // lost the other workstation's move.
    QCOMPARE(balance(no), QStringLiteral("6.00"));
}

// A table of stored texts against their sum: the total, or the kit's words
// for the first (by ID) that holds no amount; the same on both engines.
// `database`: the database counted them itself (1), the rows were read
// and added here (0), or either, as the engine reads them (-1).
void TestMoney::storedSums_data() {
    // An empty "answer" has storedSums work out the total itself from money::storedCents. In "as
    // the windows write them" the empty text and the NULL count 0, and the rest add up to 126656
    // cents.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("database");
    const QString many = QString(5461, QChar(0x5B57));
    QTest::newRow("as the windows write them")
        << QStringList{"12.50", "0.05", "-0.05", "7", "12.5", "0.00", "0", "", kNull, "1234.56"} << "1266.56" << 1;
    // SQLite writes a number again with 15 digits at most: the largest
    // amounts with the database's 0.001 are read here.
    QTest::newRow("the largest amounts") << QStringList{"9999999999999.99", "-9999999999999.99", "9999999999999"}
                                         << "9999999999999.00" << -1;
    // Decided once every row is read: a running sum past what cents hold
    // on the way is no refusal.
    QTest::newRow("the largest amounts, then below zero")
        << QStringList{QStringLiteral("9300×9999999999999.99"), QStringLiteral("9300×-9999999999999.99")} << "0.00" << -1;
    // The total to expect is 150 + 500 - 5 + 1250 + 0 = 1895 cents.
    QTest::newRow("a blank, a sign or a zero before") << QStringList{" 1.5", "+5", "\t-0.05", "012.50", "-0"} << "" << -1;
    QTest::newRow("a sign and 14 whole digits") << QStringList{"+99999999999999.9"}
                                                << "合计金额“+99999999999999.9”不是有效的金额：最多13位整数" << 0;
    // Blanks in front do not make a text wrong: the row with "  5" comes first by ID, yet the
    // refusal names "x5".
    QTest::newRow("two blanks before") << QStringList{"  5", "x5"} << "合计金额“x5”不是有效的金额" << 0;
    QTest::newRow("thousands") << QStringList{"1,000"} << "合计金额“1,000”不是有效的金额" << 0;
    QTest::newRow("the marker written") << QStringList{"12.501", "12.5.01"} << "合计金额“12.501”不是有效的金额：最多两位小数" << 0;
    QTest::newRow("no rows") << QStringList{} << "0.00" << 1;
    QTest::newRow("written otherwise, still amounts")
        << QStringList{"+5", ".5", "5.", " 7 ", "007.10", "12.0", "-0"} << "" << -1;
    QTest::newRow("12元") << QStringList{"1.00", "12元"} << "合计金额“12元”不是有效的金额" << 0;
    QTest::newRow("5,461 字") << QStringList{"1.00", many} << "合计金额“" + many.left(20) + "…”不是有效的金额" << 0;
    QTest::newRow("1.2.3") << QStringList{"1.2.3"} << "合计金额“1.2.3”不是有效的金额" << 0;
    QTest::newRow("three decimals") << QStringList{"1.005"} << "合计金额“1.005”不是有效的金额：最多两位小数" << 0;
    // The amount would be exact in cents, but the rule counts the decimals written, not their
    // value.
    QTest::newRow("three decimals, the last a zero") << QStringList{"1.250"}
                                                     << "合计金额“1.250”不是有效的金额：最多两位小数" << 0;
    // PostgreSQL's numeric cast takes an exponent, and NaN too, as a number, so a cast that
    // succeeds does not prove that the text is an amount.
    QTest::newRow("an exponent") << QStringList{"1e5"} << "合计金额“1e5”不是有效的金额" << 0;
    QTest::newRow("an exponent of nought, capital") << QStringList{"1E0"} << "合计金额“1E0”不是有效的金额" << 0;
    QTest::newRow("an exponent below one") << QStringList{"5e-1"} << "合计金额“5e-1”不是有效的金额" << 0;
    QTest::newRow("not a number") << QStringList{"NaN"} << "合计金额“NaN”不是有效的金额" << 0;
    QTest::newRow("infinity") << QStringList{"Infinity"} << "合计金额“Infinity”不是有效的金额" << 0;
    QTest::newRow("a sign alone") << QStringList{"-"} << "合计金额“-”不是有效的金额" << 0;
    QTest::newRow("a dot alone") << QStringList{"."} << "合计金额“.”不是有效的金额" << 0;
    QTest::newRow("14 whole digits") << QStringList{"12345678901234"}
                                     << "合计金额“12345678901234”不是有效的金额：最多13位整数" << 0;
    QTest::newRow("20 digits") << QStringList{"99999999999999999999"}
                               << "合计金额“99999999999999999999”不是有效的金额：最多13位整数" << 0;
    // QChar::isDigit is true for these full-width digits, so a reader built on it alone would take
    // them for 12.
    QTest::newRow("wide digits") << QStringList{"１２"} << "合计金额“１２”不是有效的金额" << 0;
    QTest::newRow("hexadecimal") << QStringList{"0x10"} << "合计金额“0x10”不是有效的金额" << 0;
    // SQLite's CAST raises no error here: it reads the longest numeric start of a text and gives 0
    // for "abc" and for "0元". Adding up the casts alone would count such rows as nothing instead
    // of telling them.
    QTest::newRow("letters read as zero") << QStringList{"abc"} << "合计金额“abc”不是有效的金额" << 0;
    QTest::newRow("zero, then letters") << QStringList{"0元"} << "合计金额“0元”不是有效的金额" << 0;
    QTest::newRow("the first by ID is told") << QStringList{"5", "十元", "abc"} << "合计金额“十元”不是有效的金额" << 0;
}

void TestMoney::storedSums() {
    QFETCH(QStringList, stored);
    QFETCH(QString, answer);
    QFETCH(int, database);
    int n = 0, rows = 0;
    // Each list entry is inserted by its own statement in list order, which the rows about the
    // first refused text by ID rely on.
    for (const QString& text : stored) {
        // "9300×text": so many rows of the text, stored at once.
        const QString copies = text.contains(QChar(0xD7)) ? text.section(QChar(0xD7), 0, 0) : QStringLiteral("1");
        // Without the multiplication sign, section(-1) returns the whole text.
        // "9300×-9999999999999.99" gives copies "9300" and held "-9999999999999.99".
        const QString held = text.section(QChar(0xD7), -1);
        // The recursive query yields 1 to %1, so one statement stores all the copies, numbered
        // ZJ1-1, ZJ1-2 and so on. The text itself is bound as a parameter and arrives unchanged
        // whatever it contains.
        fx->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO %2 "
                                "(C_DB, C_NianFen, M_ShouRuJinE) SELECT 'ZJ%3-' || i, '2026', ? FROM n")
                     .arg(copies, kLedger)
                     .arg(++n),
                 {held == kNull ? QVariant() : QVariant(held)});
        rows += copies.toInt();
    }
    // Another year's row that is no amount is no row of these sums.
    fx->exec(QStringLiteral("INSERT INTO ") + kLedger + QStringLiteral(" (C_DB, C_NianFen, M_ShouRuJinE) VALUES ('ZJ0', '2025', '元')"));
    if (answer.isEmpty()) {
        // The total as the kit reads each text one by one.
        qint64 cents = 0;
        for (const QString& text : stored) cents += money::storedCents(QStringLiteral("合计金额"), text == kNull ? QVariant() : QVariant(text));
        answer = money::format(cents);
    }
    QStringList sent;
    // Records the SQL of each request sent, which is how the test learns whether the rows were
    // fetched or the database did the counting.
    Tdata->SQLConnection1->client().setBeforeRequest([&](const wire::Request& r) { sent << r.sql; });
    // The fetched variable "answer" hides the function of that name, so the call needs the leading
    // colons.
    const QString got = ::answer([] {
        return money::format(money::sums(Tdata->GOSQL, kLedger, {{QStringLiteral("M_ShouRuJinE"), QStringLiteral("合计金额")}},
                                         QStringLiteral("C_NianFen = ?"), {QStringLiteral("2026")})
                                 .value(0));
    });
    // The hook holds a reference to the local list, so it is taken off before the first QCOMPARE,
    // which returns from the function when it fails.
    Tdata->SQLConnection1->client().setBeforeRequest(nullptr);
    QCOMPARE(got, answer);
    // Read here: page by page in the order of the rows' ID.
    const bool readHere = sent.filter(QStringLiteral("ORDER BY ID LIMIT")).size() > 0;
    if (database >= 0) QCOMPARE(readHere, database == 0);
    // One more than the rows stored from the list, for the 2025 row. Rows missing from the insert
    // or changed in number by the sum would show here.
    QCOMPARE(fx->count(kLedger), rows + 1);
}

// Grouped, a group's rows each as the kit reads them: the same sums and
// rows whether the database counts them or they are read here.
void TestMoney::groupedSumsAlike() {
    const auto add = [this](const QString& no, const QString& year, const QString& kind, const QString& in, const QString& out) {
        fx->exec(QStringLiteral("INSERT INTO ") + kLedger +
                     QStringLiteral(" (C_DB, C_NianFen, C_SuoShuShouZhi, M_ShouRuJinE, M_ZhiChuJinE) VALUES (?, ?, ?, ?, ?)"),
                 {no, year, kind, in, out});
    };
    add(QStringLiteral("ZJ1"), QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("0.1"), QStringLiteral("0"));
    add(QStringLiteral("ZJ2"), QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("0.20"), QString());
    add(QStringLiteral("ZJ3"), QStringLiteral("2026"), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("12"));
    add(QStringLiteral("ZJ4"), QStringLiteral("2025"), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("-3.5"));
    // Turns each group into one text, year|kind|rows|income|expense, and sorts these, so the test
    // does not depend on the order in which the groups arrive.
    const auto sums = [] {
        QStringList out;
        for (const money::SumGroup& g : money::groupedSums(
                 Tdata->GOSQL, kLedger, {QStringLiteral("C_NianFen"), QStringLiteral("C_SuoShuShouZhi")},
                 {{QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额")}, {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额")}},
                 QString(), {}))
            out << QStringList{g.keys.value(0).toString(), g.keys.value(1).toString(), QString::number(g.rows),
                               money::format(g.cents.value(0)), money::format(g.cents.value(1))}
                       .join(QLatin1Char('|'));
        out.sort();
        return out;
    };
    // The group 2026|1 has two rows: 10 + 20 cents of income, and an expense of "0" plus an empty
    // text, which counts 0.
    const QStringList expected{"2025|0|1|0.00|-3.50", "2026|0|1|0.00|12.00", "2026|1|2|0.30|0.00"};
    QCOMPARE(sums(), expected);
    // One text written otherwise has every row read here: the same sums.
    add(QStringLiteral("ZJ5"), QStringLiteral("2025"), QStringLiteral("0"), QStringLiteral("+0"), QStringLiteral(" 0.5"));
    // The new row joins the group 2025|0: -350 + 50 = -300 cents of expense over two rows, while
    // the other groups stay as they were.
    QCOMPARE(sums(), (QStringList{"2025|0|2|0.00|-3.00", "2026|0|1|0.00|12.00", "2026|1|2|0.30|0.00"}));
    add(QStringLiteral("ZJ6"), QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("1.2.3"), QStringLiteral("0"));
    // One bad text refuses the whole answer, including the groups it does not belong to, and is
    // named by the title given for its column.
    QCOMPARE(answer([&] { return sums().join(QLatin1Char(',')); }), QStringLiteral("收入金额“1.2.3”不是有效的金额"));
}

// Inside a session transaction, where PostgreSQL would end the transaction
// at a text it cannot cast, the rows are read here: the refusal is the
// kit's, and the transaction's earlier write is undone with it.
void TestMoney::sumsInsideATransaction() {
    // Stored before the transaction begins, so it outlasts the rollback and is the one row counted
    // at the end.
    fx->exec(QStringLiteral("INSERT INTO ") + kLedger + QStringLiteral(" (C_DB, C_NianFen, M_ShouRuJinE) VALUES ('ZJ1', '2026', '1.2.3')"));
    const QString told = answer([] {
        inTransaction([] {
            // This row has no year and so is outside the sum's filter; it is there only to show
            // whether the rollback takes it away.
            Tdata->GOSQL->exec(QStringLiteral("INSERT INTO ") + kLedger + QStringLiteral(" (C_DB, M_ShouRuJinE) VALUES ('ZJ2', '1')"));
            money::sums(Tdata->GOSQL, kLedger, {{QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额")}},
                        QStringLiteral("C_NianFen = ?"), {QStringLiteral("2026")});
        });
        // Reached only when nothing was refused; the empty text then fails the comparison below.
        return QString();
    });
    QCOMPARE(told, QStringLiteral("收入金额“1.2.3”不是有效的金额"));
    // Only ZJ1 is left: the refusal left inTransaction as an exception, and the insert of ZJ2 was
    // undone.
    QCOMPARE(fx->count(kLedger), 1);
}

QTEST_MAIN(TestMoney)
#include "tst_money.moc"
