// The order tables as every repair window relies on them, on both engines:
// each business kind's detail table takes its job column, and the numbers
// that must stay unique are refused a second time by the database itself.
#include "client/repair/OrderKinds.h"
#include "support/DbFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The tests share one database fixture for the whole run and rely on its reset before each data
// row. Every row can therefore store the same order number and expect exact row counts.
class TestOrderModel : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // Hands a refused statement back as false instead of failing the test, so that uniqueNumbers
    // can expect a refusal.
    bool tryExec(const QString& sql, const QVariantList& params) {
        QSqlQuery q(fx->db());
        q.prepare(sql);
        for (const auto& p : params) q.addBindValue(p);
        return q.exec();
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    // QtTest calls this before every data row, not just once per test function.
    void init() { fx->reset(); }

    void everyKindHasItsDetail_data();
    void everyKindHasItsDetail();
    void uniqueNumbers_data();
    void uniqueNumbers();
};

void TestOrderModel::everyKindHasItsDetail_data() {
    QTest::addColumn<QString>("kind");
    for (const repair::OrderKind& k : repair::orderKinds()) QTest::newRow(qPrintable(k.name)) << k.name;
    // Takes the early return in the test, where the lookup finds no kind.
    QTest::newRow("unknown kind") << QStringLiteral("维修业务");
}

// Master and detail rows of an order, read back by the order number; an
// unknown business kind has no detail table.
void TestOrderModel::everyKindHasItsDetail() {
    QFETCH(QString, kind);
    // The padding checks that the lookup ignores surrounding blanks. If it did not, a real kind
    // would land in the branch below and fail there, because its detail table is not empty.
    const repair::OrderKind* k = repair::orderKind(QStringLiteral(" ") + kind + QStringLiteral(" "));
    if (!k) {
        QVERIFY(repair::detailTableOf(kind).isEmpty());
        return;
    }
    QCOMPARE(repair::detailTableOf(kind), k->detailTable);
    // Comparing addresses shows that looking up by name and by the kind's own value ends at the
    // same entry, not at an equal copy.
    QCOMPARE(&repair::orderKind(k->kind), k);
    QVERIFY(repair::allStates().contains(k->createdState));
    QVERIFY(repair::allStates().contains(k->doneState));
    QVERIFY(repair::closingStates().contains(k->settledState));
    // The emptiness check comes first because first() must not be called on an empty list.
    QVERIFY(!k->orderKinds.isEmpty() && k->orderKinds.first() == repair::gdlb::XinJie);

    fx->exec(QStringLiteral("INSERT INTO ") + repair::kOrders
                 + QStringLiteral(" (I_YWBH, C_YWLB, C_CLQK, D_CJRQ, CTQX) VALUES ('KH20250101000000', ?, ?, '2025-01-01', '1')"),
             {kind, k->createdState});
    // Table and column names cannot be bound as parameters, so they are joined into the text. A
    // detail table lacking any column named here cannot take the row, and the join below would
    // then find nothing.
    fx->exec(QStringLiteral("INSERT INTO ") + k->detailTable + QStringLiteral(" (I_YWBH, ") + k->jobColumn
                 + QStringLiteral(", M_YBJ, M_YSK, C_BZ, T_FSSJ, D_CJRQ, M_PJFY, M_XMJE, M_FWJE, M_QTFY, M_HJJE, C_WXJY, "
                                  "T_WCSJ, D_BXSJ, C_BXSM, C_KHQM) "
                                  "VALUES ('KH20250101000000', '不制冷', '100', '', '', '', '', '', '', '', '', '', '', '', '', '', '')"),
             {});
    QCOMPARE(fx->scalar(QStringLiteral("SELECT d.") + k->jobColumn + QStringLiteral(" FROM ") + repair::kOrders
                            + QStringLiteral(" m JOIN ") + k->detailTable
                            + QStringLiteral(" d ON d.I_YWBH = m.I_YWBH WHERE m.C_YWLB = ?"),
                        {kind})
                 .toString(),
             QStringLiteral("不制冷"));
}

void TestOrderModel::uniqueNumbers_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QVariantList>("first");
    QTest::addColumn<QVariantList>("second");
    QTest::addColumn<bool>("bothStored");
    const QVariantList kh1{QStringLiteral("KH20250101000000")};
    QTest::newRow("order number") << repair::kOrders << "I_YWBH" << kh1 << kh1 << false;
    // One row per kind, so a kind added to the list is covered without a change here.
    for (const repair::OrderKind& k : repair::orderKinds())
        QTest::newRow(qPrintable(k.name + QStringLiteral(" detail"))) << k.detailTable << "I_YWBH" << kh1 << kh1 << false;
    QTest::newRow("archive number") << repair::kArchive << "I_DQBH" << QVariantList{"DA20250101000000"}
                                    << QVariantList{"DA20250101000000"} << false;
    QTest::newRow("employee twice on an order") << repair::kStaff << "I_YWBH, C_YGBH" << QVariantList{"KH1", "E1"}
                                                << QVariantList{"KH1", "E1"} << false;
    // With the row above, this shows that the pair is unique and not the employee alone: KH1/E1 is
    // refused a second time, while KH2/E1 is stored.
    QTest::newRow("employee on two orders") << repair::kStaff << "I_YWBH, C_YGBH" << QVariantList{"KH1", "E1"}
                                            << QVariantList{"KH2", "E1"} << true;
    QTest::newRow("charge item twice") << repair::kItems << "I_YWBH, C_XMMC" << QVariantList{"KH1", "焊接"}
                                       << QVariantList{"KH1", "焊接"} << true;
}

void TestOrderModel::uniqueNumbers() {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, second);
    QFETCH(bool, bothStored);
    QStringList marks;
    // One placeholder per value, so two columns give "?, ?".
    for (int i = 0; i < first.size(); ++i) marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
                           + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    // The first insert must succeed, which proves the statement valid; a false from the same
    // statement below then points to the repeated values.
    QVERIFY(tryExec(insert, first));
    QCOMPARE(tryExec(insert, second), bothStored);
    // The count also shows that an accepted second row was added beside the first and did not
    // replace it.
    QCOMPARE(fx->count(table), bothStored ? 2 : 1);
}

QTEST_MAIN(TestOrderModel)
#include "tst_ordermodel.moc"
