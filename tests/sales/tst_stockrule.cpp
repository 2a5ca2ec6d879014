// Warehouse stock against the real server core: every operation that moves
// stock on one table of cases with the texts stored, the change undone with
// the caller's transaction, and two sessions changing one row at once
// (taking from it, making it by a first stock-in) without a lost update.
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/SqlConnection.h"
#include "support/Between.h"
#include "support/DbFixture.h"
#include "support/Workstation.h"

#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using sales::Stock::Change;

Q_DECLARE_METATYPE(Change::Outcome)

namespace {
const QString kWarehouse = QStringLiteral("7");
const QString kCode = QStringLiteral("20260101080000");
const QString kFirstDay = QStringLiteral("2026-01-02");
}  // namespace

class TestStockRule : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    void addRow(const QString& code, const QString& held, const QString& price = QStringLiteral("10")) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStock +
                     QStringLiteral(" (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, M_jinhuoJia, "
                                    "I_KunShuLiang, T_GengXinRiQi) VALUES (?, '3', ?, '电机', 'A型', '台', ?, ?, ?)"),
                 {kWarehouse, code, price, held, kFirstDay});
    }
    // The rows of the pair as "quantity|price|date|name", one per row.
    QStringList rows(const QString& code = kCode) {
        QStringList out;
        QSqlQuery q(fx->db());
        q.prepare(QStringLiteral("SELECT I_KunShuLiang, M_jinhuoJia, T_GengXinRiQi, C_MingCheng FROM ") + sales::kStock +
                  QStringLiteral(" WHERE C_CangKuID = ? AND C_BianHao = ? ORDER BY ID"));
        q.addBindValue(kWarehouse);
        q.addBindValue(code);
        q.exec();
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join('|');
        return out;
    }
    static sales::Stock::StockInLine stockInLine(const QString& code, const QString& quantity, const QString& price) {
        return {kWarehouse, QStringLiteral("3"), code, QStringLiteral("电机"), QStringLiteral("A型"), QStringLiteral("台"),
                price, quantity};
    }

private slots:
    void initTestCase() { fx = std::make_unique<DbFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() { fx->reset(); }

    void rule_data();
    void rule();
    void priceText_data();
    void priceText();
    void undoneWithTheSlip();
    void twoSessionsTakeAtOnce();
    void twoSessionsFirstStockInAtOnce();
    void countChangedBetweenReadAndWrite_data();
    void countChangedBetweenReadAndWrite();
    void pastWhatACountHolds_data();
    void pastWhatACountHolds();
};

void TestStockRule::rule_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("held");  // the row's quantity before; "-" for no row
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");  // the line's price (stock-in and its void)
    QTest::addColumn<Change::Outcome>("outcome");
    QTest::addColumn<QString>("after");  // the row afterwards, as rows(); empty for none

    const QString today = todayText();
    QTest::newRow("stock-in, no row: made from the line") << "stockIn" << "-" << " 3 " << " 12.5 " << Change::Inserted
                                                          << "3|12.5|" + today + "|电机";
    QTest::newRow("stock-in, row held: added, newest price, first date")
        << "stockIn" << "5" << "3" << "12.5" << Change::Changed << "8|12.50|2026-01-02|电机";
    QTest::newRow("stock-in, price rounded half up") << "stockIn" << "0" << "1" << "12.345" << Change::Changed
                                                     << "1|12.35|2026-01-02|电机";
    QTest::newRow("sale") << "sale" << "5" << "2" << "" << Change::Changed << "3|10|2026-01-02|电机";
    QTest::newRow("sale, more than held goes below zero") << "sale" << "3" << "5" << "" << Change::Changed
                                                          << "-2|10|2026-01-02|电机";
    QTest::newRow("sale, no row: nothing") << "sale" << "-" << "2" << "" << Change::Missing << "";
    QTest::newRow("sale, stored with blanks") << "sale" << " 7 " << "2" << "" << Change::Changed << "5|10|2026-01-02|电机";
    QTest::newRow("sales order") << "order" << "5" << "5" << "" << Change::Changed << "0|10|2026-01-02|电机";
    QTest::newRow("line added to an order") << "lineAdded" << "0" << "2" << "" << Change::Changed << "-2|10|2026-01-02|电机";
    QTest::newRow("void of an order") << "orderVoid" << "-2" << "3" << "" << Change::Changed << "1|10|2026-01-02|电机";
    QTest::newRow("void of an order, no row: nothing") << "orderVoid" << "-" << "3" << "" << Change::Missing << "";
    QTest::newRow("pick-up, all held") << "pickUp" << "5" << "5" << "" << Change::Changed << "0|10|2026-01-02|电机";
    QTest::newRow("pick-up, more than held: refused") << "pickUp" << "3" << "4" << "" << Change::TooFew
                                                      << "3|10|2026-01-02|电机";
    QTest::newRow("pick-up, no row: refused") << "pickUp" << "-" << "1" << "" << Change::Missing << "";
    QTest::newRow("void of a stock-in") << "stockInVoid" << "10" << "4" << "9.5" << Change::Changed
                                        << "6|9.50|2026-01-02|电机";
    QTest::newRow("void of a stock-in, all held") << "stockInVoid" << "4" << "4" << "8" << Change::Changed
                                                  << "0|8.00|2026-01-02|电机";
    QTest::newRow("void of a stock-in, fewer held: skipped") << "stockInVoid" << "4" << "10" << "9.5" << Change::TooFew
                                                             << "4|10|2026-01-02|电机";
    QTest::newRow("void of a stock-in, no row: skipped") << "stockInVoid" << "-" << "1" << "9.5" << Change::Missing << "";
}

// Each operation inside a transaction of the slip, as the slips run it.
void TestStockRule::rule() {
    QFETCH(QString, op);
    QFETCH(QString, held);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(Change::Outcome, outcome);
    QFETCH(QString, after);
    if (held != QLatin1String("-")) addRow(kCode, held);
    const sales::Stock::Line line{kWarehouse, QStringLiteral(" ") + kCode, quantity.trimmed().toLongLong()};

    Workstation ws(fx->port());
    Change c;
    inTransaction(&ws.conn, [&] {
        if (op == QLatin1String("stockIn"))
            c = sales::Stock::stockIn(&ws.q, stockInLine(kCode, quantity, price));
        else if (op == QLatin1String("orderVoid"))
            c = sales::Stock::giveBack(&ws.q, line);
        else if (op == QLatin1String("stockInVoid"))
            c = sales::Stock::voidStockIn(&ws.q, line, price);
        else
            c = sales::Stock::take(&ws.q, line, op == QLatin1String("pickUp"));
    });
    QCOMPARE(c.outcome, outcome);
    if (outcome == Change::TooFew) QCOMPARE(c.held, held.trimmed());
    QCOMPARE(rows(), after.isEmpty() ? QStringList() : QStringList{after});
    QCOMPARE(fx->count(sales::kStock), after.isEmpty() ? 0 : 1);
}

void TestStockRule::priceText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // "!" when refused
    QTest::newRow("whole") << "3" << "3.00";
    QTest::newRow("one decimal") << " 12.5 " << "12.50";
    QTest::newRow("half up") << "0.005" << "0.01";
    QTest::newRow("below half") << "0.0049" << "0.00";
    QTest::newRow("no leading digit") << ".5" << "0.50";
    QTest::newRow("trailing point") << "7." << "7.00";
    QTest::newRow("empty") << "" << "!";
    QTest::newRow("text") << "abc" << "!";
    QTest::newRow("two points") << "1.2.3" << "!";
}

void TestStockRule::priceText() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    if (stored == QLatin1String("!")) {
        QVERIFY_THROWS_EXCEPTION(std::exception, sales::Stock::priceText(typed));
        return;
    }
    QCOMPARE(sales::Stock::priceText(typed), stored);
}

// A slip that fails after its stock moved takes the stock change back with
// it: the made row and the taken quantity alike; a stock-in quantity that is
// no whole number stops the slip.
void TestStockRule::undoneWithTheSlip() {
    addRow(kCode, QStringLiteral("5"));
    Workstation ws(fx->port());
    bool thrown = false;
    try {
        inTransaction(&ws.conn, [&] {
            QCOMPARE(sales::Stock::stockIn(&ws.q, stockInLine(QStringLiteral("P2"), QStringLiteral("4"), QStringLiteral("1"))).outcome,
                     Change::Inserted);
            QCOMPARE(sales::Stock::take(&ws.q, {kWarehouse, kCode, 2}).outcome, Change::Changed);
            sales::Stock::stockIn(&ws.q, stockInLine(kCode, QStringLiteral("2.5"), QStringLiteral("1")));
        });
    } catch (const std::exception& e) {
        thrown = true;
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("入库数量“2.5”不是有效的数量：数量必须是整数"));
    }
    QVERIFY(thrown);
    QCOMPARE(rows(), QStringList{"5|10|2026-01-02|电机"});
    QCOMPARE(rows(QStringLiteral("P2")), QStringList());
}

// Two sessions take from one row at once, each take in its own
// transaction: every take that committed is counted in the row.
void TestStockRule::twoSessionsTakeAtOnce() {
    addRow(kCode, QStringLiteral("100"));
    const int sessions = 2, takes = 40;
    std::atomic<int> done{0}, failed{0}, ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const quint16 port = fx->port();
    for (int i = 0; i < sessions; ++i)
        threads.emplace_back([&, i] {
            Workstation ws(port);
            ready.fetch_add(1);
            while (!go) std::this_thread::yield();
            for (int n = 0; n < takes; ++n) {
                try {
                    Change c;
                    inTransaction(&ws.conn, [&] { c = sales::Stock::take(&ws.q, {kWarehouse, kCode, 1}, i == 1); });
                    if (c.outcome == Change::Changed) done.fetch_add(1);
                } catch (...) {
                    failed.fetch_add(1);  // a busy database: nothing of that take stored
                }
            }
        });
    while (ready < sessions) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    QCOMPARE(done + failed, sessions * takes);
    QVERIFY(done > 0);
    QCOMPARE(rows(), QStringList{QStringLiteral("%1|10|2026-01-02|电机").arg(100 - done)});
}

// Two sessions book the first stock-in of the same products at once: one
// row per pair, holding every quantity booked.
void TestStockRule::twoSessionsFirstStockInAtOnce() {
    const int sessions = 2, products = 15;
    std::atomic<int> failed{0}, ready{0};
    std::atomic<int> booked[products] = {};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const quint16 port = fx->port();
    for (int i = 0; i < sessions; ++i)
        threads.emplace_back([&] {
            Workstation ws(port);
            ready.fetch_add(1);
            while (!go) std::this_thread::yield();
            for (int p = 0; p < products; ++p) {
                try {
                    inTransaction(&ws.conn, [&] {
                        sales::Stock::stockIn(&ws.q, stockInLine(QStringLiteral("P%1").arg(p), QStringLiteral("2"),
                                                                 QStringLiteral("1.5")));
                    });
                    booked[p].fetch_add(2);
                } catch (...) {
                    failed.fetch_add(1);
                }
            }
        });
    while (ready < sessions) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    QVERIFY(failed < sessions * products);
    for (int p = 0; p < products; ++p) {
        const QStringList r = rows(QStringLiteral("P%1").arg(p));
        if (booked[p] == 0) {
            QCOMPARE(r, QStringList());
            continue;
        }
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().section('|', 0, 0), QString::number(booked[p]));
    }
}

void TestStockRule::countChangedBetweenReadAndWrite_data() {
    QTest::addColumn<QString>("meanwhile");  // what the other workstation stores
    QTest::addColumn<bool>("guarded");       // the take refuses to go below zero
    QTest::addColumn<Change::Outcome>("outcome");
    QTest::addColumn<QString>("told");       // the refusal, when there is one
    QTest::addColumn<QString>("after");
    QTest::newRow("sold meanwhile: counted") << "6" << false << Change::Changed << "" << "3";
    QTest::newRow("too few meanwhile: a shortage") << "2" << true << Change::TooFew << "" << "2";
    QTest::newRow("no count meanwhile: told") << "12个" << true << Change::Changed << "库存数量“12个”不是有效的数量"
                                               << "12个";
}

// Another workstation stores a new count between this one's read of the row
// and its write: the write finds the row changed, reads it again and takes
// from what it holds now; a shortage is told as a shortage, a text that is
// no count as a bad count. Each statement on its own, so that the other's
// change comes between them on either engine.
void TestStockRule::countChangedBetweenReadAndWrite() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, guarded);
    QFETCH(Change::Outcome, outcome);
    QFETCH(QString, told);
    QFETCH(QString, after);
    addRow(kCode, QStringLiteral("10"));
    Workstation ws(fx->port());
    const quint16 port = fx->port();
    Between b(*fx, &ws.conn, QStringLiteral("UPDATE ") + sales::kStock, [port, meanwhile] {
        Workstation other(port);
        other.q.exec(QStringLiteral("UPDATE ") + sales::kStock + QStringLiteral(" SET I_KunShuLiang = ?"), {meanwhile});
    });
    QString refused;
    Change c;
    try {
        c = sales::Stock::take(&ws.q, {kWarehouse, kCode, 3}, guarded);
    } catch (const money::Refused& r) {
        refused = r.message();
    }
    QCOMPARE(b.join(), QString());
    QVERIFY(b.started());
    QCOMPARE(refused, told);
    if (told.isEmpty()) QCOMPARE(c.outcome, outcome);
    if (outcome == Change::TooFew) QCOMPARE(c.held, meanwhile);
    QCOMPARE(rows(), QStringList{after + QStringLiteral("|10|2026-01-02|电机")});
}

void TestStockRule::pastWhatACountHolds_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("held");
    QTest::newRow("stock-in past 12 digits") << "stockIn" << "999999999999";
    QTest::newRow("void of an order past 12 digits") << "orderVoid" << "999999999999";
    QTest::newRow("sale below -999999999999") << "sale" << "-999999999999";
}

// A count the rule would write past what a count holds is refused in words,
// the row as it was.
void TestStockRule::pastWhatACountHolds() {
    QFETCH(QString, op);
    QFETCH(QString, held);
    addRow(kCode, held);
    Workstation ws(fx->port());
    QString refused;
    try {
        inTransaction(&ws.conn, [&] {
            if (op == QLatin1String("stockIn"))
                sales::Stock::stockIn(&ws.q, stockInLine(kCode, QStringLiteral("1"), QStringLiteral("10")));
            else if (op == QLatin1String("orderVoid"))
                sales::Stock::giveBack(&ws.q, {kWarehouse, kCode, 1});
            else
                sales::Stock::take(&ws.q, {kWarehouse, kCode, 1});
        });
    } catch (const money::Refused& r) {
        refused = r.message();
    }
    QCOMPARE(refused, QStringLiteral("库存数量超出范围"));
    QCOMPARE(rows(), QStringList{held + QStringLiteral("|10|2026-01-02|电机")});
}

QTEST_MAIN(TestStockRule)
#include "tst_stockrule.moc"
