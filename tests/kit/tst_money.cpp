// Money as text counted in cents: parsing and formatting, and the balance
// change by one statement on the real server (exact, refused below zero).
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QTest>

namespace {
const QString kEmp = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
}

class TestMoney : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    QString balance(const QString& no) {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no})
            .toString();
    }
    void setBalance(const QString& no, const QVariant& v) {
        Tdata->GOSQL->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = ? WHERE C_YuanGongID = ?"),
                           {v, no});
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void parseAndFormat_data();
    void parseAndFormat();
    void boxRule_data();
    void boxRule();
    void lineTotal_data();
    void lineTotal();
    void balanceByOneStatement_data();
    void balanceByOneStatement();
};

void TestMoney::parseAndFormat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("whole") << "12" << true << "12.00";
    QTest::newRow("one decimal") << " 12.5 " << true << "12.50";
    QTest::newRow("two decimals") << "0.29" << true << "0.29";
    QTest::newRow("leading dot") << ".5" << true << "0.50";
    QTest::newRow("trailing dot") << "7." << true << "7.00";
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
    QTest::newRow("14 whole digits") << "12345678901234" << false << "";
    QTest::newRow("15 whole digits") << "999999999999999" << false << "";
    QTest::newRow("leading zeros do not count") << "00000000000000012" << true << "12.00";
    QTest::newRow("plus sign") << "+3" << true << "3.00";
    QTest::newRow("blanks only") << "   " << false << "";
}

void TestMoney::parseAndFormat() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, formatted);
    qint64 c = -1;
    QCOMPARE(money::parse(text, &c), ok);
    if (ok) QCOMPARE(money::format(c), formatted);
}

// Every kind of box: the value read, or the refusal naming the box.
void TestMoney::boxRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("refusal");  // "" when it reads
    const int amount = int(money::Kind::Amount), sign = int(money::Kind::SignedAmount),
              count = int(money::Kind::Quantity), rate = int(money::Kind::Rate);
    QTest::newRow("amount") << " 12.5 " << amount << qint64(1250) << "";
    QTest::newRow("amount zero") << "0" << amount << qint64(0) << "";
    QTest::newRow("amount largest") << "9999999999999.99" << amount << money::kMaxCents << "";
    QTest::newRow("amount malformed") << "1.2.3" << amount << qint64(0) << "金额“1.2.3”不是有效的金额";
    QTest::newRow("amount letters") << "12元" << amount << qint64(0) << "金额“12元”不是有效的金额";
    QTest::newRow("amount dot only") << "." << amount << qint64(0) << "金额“.”不是有效的金额";
    QTest::newRow("amount 14 digits") << "12345678901234" << amount << qint64(0)
                                      << "金额“12345678901234”不是有效的金额：最多13位整数";
    QTest::newRow("amount 15 digits") << "999999999999999" << amount << qint64(0)
                                      << "金额“999999999999999”不是有效的金额：最多13位整数";
    QTest::newRow("amount too precise") << "1.005" << amount << qint64(0) << "金额“1.005”不是有效的金额：最多两位小数";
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
    QTest::newRow("amount of 5,475 characters, a pair at the cut")
        << QString(19, QLatin1Char('1')) + QString::fromUcs4(U"\U0001F600") + QString(5454, QChar(0x7EF4)) << amount
        << qint64(0) << "金额“1111111111111111111…”不是有效的金额";
    QTest::newRow("count of 21 characters") << " 1.2.3.4.5.6.7.8.9.10. " << count << qint64(0)
                                            << "金额“1.2.3.4.5.6.7.8.9.10…”不是有效的数量";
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
    QCOMPARE(money::refusal(QStringLiteral("金额"), text, money::Kind(kind), &v), refusal);
    QCOMPARE(money::reads(text, money::Kind(kind), &v), refusal.isEmpty());
    if (refusal.isEmpty()) QCOMPARE(v, value);
}

void TestMoney::lineTotal_data() {
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("total");
    QTest::newRow("plain") << qint64(1250) << qint64(3) << true << qint64(3750);
    QTest::newRow("at the bound") << money::kMaxCents << qint64(1) << true << money::kMaxCents;
    QTest::newRow("over the bound") << money::kMaxCents << qint64(2) << false << qint64(0);
    QTest::newRow("wraps in 64 bits") << qint64(99999999999999900) << qint64(100) << false << qint64(0);
    QTest::newRow("largest count") << qint64(1) << money::kMaxQuantity << true << money::kMaxQuantity;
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

void TestMoney::balanceByOneStatement_data() {
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<qint64>("delta");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<qint64>("changed");
    QTest::addColumn<QString>("after");
    QTest::newRow("0.1 + 0.2") << QVariant(QStringLiteral("0.1")) << qint64(20) << false << qint64(1) << "0.30";
    QTest::newRow("empty counts 0") << QVariant(QString()) << qint64(1234) << false << qint64(1) << "12.34";
    QTest::newRow("null counts 0") << QVariant() << qint64(5) << false << qint64(1) << "0.05";
    QTest::newRow("stored with blanks") << QVariant(QStringLiteral("   100.00")) << qint64(-1) << true << qint64(1) << "99.99";
    QTest::newRow("large") << QVariant(QStringLiteral("99999999999.99")) << qint64(1) << false << qint64(1)
                           << "100000000000.00";
    QTest::newRow("down to zero") << QVariant(QStringLiteral("12.30")) << qint64(-1230) << true << qint64(1) << "0.00";
    QTest::newRow("one cent too many") << QVariant(QStringLiteral("12.30")) << qint64(-1231) << true << qint64(0) << "12.30";
    QTest::newRow("below zero allowed") << QVariant(QStringLiteral("0.05")) << qint64(-10) << false << qint64(1) << "-0.05";
    QTest::newRow("negative up") << QVariant(QStringLiteral("-0.05")) << qint64(100) << false << qint64(1) << "0.95";
}

void TestMoney::balanceByOneStatement() {
    QFETCH(QVariant, start);
    QFETCH(qint64, delta);
    QFETCH(bool, refuse);
    QFETCH(qint64, changed);
    QFETCH(QString, after);
    const QString no = fx->addEmployee(QStringLiteral("张三"));
    setBalance(no, start);
    QCOMPARE(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("业务金额"),
                                 QStringLiteral("C_YuanGongID"), no, delta, refuse),
             changed);
    QCOMPARE(balance(no), after);
    // A missing row changes nothing.
    QCOMPARE(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("业务金额"),
                                 QStringLiteral("C_YuanGongID"), QStringLiteral("nobody"), delta, refuse),
             qint64(0));
}

QTEST_MAIN(TestMoney)
#include "tst_money.moc"
