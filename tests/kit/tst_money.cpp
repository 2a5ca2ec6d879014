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
}

void TestMoney::parseAndFormat() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, formatted);
    qint64 c = -1;
    QCOMPARE(money::parse(text, &c), ok);
    if (ok) QCOMPARE(money::format(c), formatted);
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
    QCOMPARE(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("C_YuanGongID"), no,
                                 delta, refuse),
             changed);
    QCOMPARE(balance(no), after);
    // A missing row changes nothing.
    QCOMPARE(money::addToBalance(Tdata->GOSQL, kEmp, QStringLiteral("M_YeWuJinE"), QStringLiteral("C_YuanGongID"),
                                 QStringLiteral("nobody"), delta, refuse),
             qint64(0));
}

QTEST_MAIN(TestMoney)
#include "tst_money.moc"
