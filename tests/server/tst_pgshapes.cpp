// The shapes a client's statement may have on PostgreSQL (server/PgShapes),
// through the real server: the shop's set operations, sub-selects and
// recursions run on both engines, each as the windows send it; the shapes
// PostgreSQL plans into what it keeps in memory whatever its settings (a
// hashed sub-plan, a hashed set operation, a recursive union's duplicates,
// a hash of a recursion's rows) are refused there before they run.
#include "platform/wire/WireClient.h"
#include "server/PgCheck.h"
#include "support/DbFixture.h"

#include <QTest>

using namespace wire;

namespace {
const QString kNumbers = QStringLiteral("GGMK_DanJuBianHao_SJB");
const QString kOrders = QStringLiteral("WXYW_WeiXiuanZhungYeWuXiangXi_SJB");
const QString kParts = QStringLiteral("WXYW_SunHuaiPeiJianXiangXi_SJB");
const QString kStaff = QStringLiteral("WXYW_WeiXiuYuanGongXiangXi_SJB");
const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
const QString kWages = QStringLiteral("CWGL_YUanGongGongZiShengChengLinShi_SJB");
// Where a loan number may be held (client/finance/FCWGL_GSJZGL.cpp).
const QStringList kLoanPlaces = {QStringLiteral("(SELECT C_DanHao AS I_DH FROM GGMK_DanJuBianHao_SJB) DanHao"),
                                 QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB"), QStringLiteral("CWGL_ShangJiaJinEJieHuanXiangXi_SJB"),
                                 QStringLiteral("CWGL_YuanGongXianJinJieZhi_SJB"),
                                 QStringLiteral("(SELECT C_DB AS I_DH FROM CXZX_GongSiShouZhiJiLuXiangXi_SJB) ShouZhi")};
}  // namespace

// shapes_data() lists the statements and shapes() takes one row at a time. A row with a refusal is
// checked twice, by pgcheck::check() alone and then through the server; a row without one is run
// on freshly seeded tables and its first value or row count compared. All rows share the one
// fixture.
class TstPgShapes : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // Takes its argument by value because QString::replace() changes the string in place. Bound
    // values do not pass through here, and a qualified column such as {P}.I_YWBH gets the full
    // table name.
    static QString tables(QString sql) {
        return sql.replace(QStringLiteral("{N}"), kNumbers)
            .replace(QStringLiteral("{O}"), kOrders)
            .replace(QStringLiteral("{P}"), kParts)
            .replace(QStringLiteral("{S}"), kStaff)
            .replace(QStringLiteral("{L}"), kLedger)
            .replace(QStringLiteral("{W}"), kWages);
    }
    // A query's first value as text, or the rows a statement changed.
    QString run(const QString& sql, const QVariantList& values) {
        std::unique_ptr<WireClient> c = fx->wireClient();
        // The first six letters choose the call: a read goes to query(), the rest to execute().
        // "WITH" is shorter than six, so it is matched as a prefix ("WITH R"). Upper-casing lets
        // the shop's lower-case "insert into" take the same path.
        const QString first = sql.trimmed().left(6).toUpper();
        if (first == QLatin1String("SELECT") || first.startsWith(QLatin1String("WITH"))) {
            const ResultSet rs = c->query(QStringLiteral("SQL"), sql, values);
            // No row gives a null string, which compares equal to an empty answer.
            return rs.rows.isEmpty() ? QString() : rs.rows.first().first().toString();
        }
        // The count is made text so that reads and writes share one answer column.
        return QString::number(c->execute(QStringLiteral("SQL"), sql, values));
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    // The rows the shop's statements find.
    void seed() {
        // Called before each accepted statement, since some of them insert or delete. The reset
        // has to come before the inserts, which use the fixed IDs 5 and 7 again each time.
        fx->reset();
        // D1, D2 and D3 lie in the first, second and last of kLoanPlaces. D4 is left out
        // everywhere, so the NOT EXISTS row finds it free.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_DanHao) VALUES ('D1')").arg(kNumbers));
        fx->exec(QStringLiteral("INSERT INTO CWGL_KeHuXianJinJieZhi_SJB (I_DH) VALUES ('D2')"));
        fx->exec(QStringLiteral("INSERT INTO CXZX_GongSiShouZhiJiLuXiangXi_SJB (C_DB) VALUES ('D3')"));
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_YWBH, CTQX) VALUES (5, 'Y1', 'open')").arg(kOrders));
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_YWBH) VALUES (7, 'Y1')").arg(kParts));
        // "02" goes in before "01", so the ledger recursion has to find the smallest month itself
        // to answer "01"; the order of insertion would give "02".
        for (const char* month : {"02", "01"})
            fx->exec(QStringLiteral("INSERT INTO %1 (C_NianFen, C_YueDu) VALUES ('2024', ?)").arg(kLedger), {QString::fromLatin1(month)});
        fx->exec(QStringLiteral("INSERT INTO %1 (I_BH) VALUES ('b1')").arg(kWages));
    }

    // Each row: the shop's statement runs on both engines with its answer,
    // or PostgreSQL refuses the shape before it runs.
    void shapes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");  // how the answer begins; empty: it runs
        // The first value of a read or the number of rows a write changed; left empty and not
        // compared when the row is refused.
        QTest::addColumn<QString>("answer");

        // client/kit/Data.cpp: a number looked up in every place it may be
        // held, and taken where it is held nowhere (seven tables and
        // sub-selects in FROM, the shop's widest).
        QStringList parts, free;
        // Values must follow the order of the question marks. number starts with the two the
        // INSERT selects and gains one for each place, 2 + 5 = 7; range gains two for each place,
        // 10 in all.
        QVariantList range, number{QStringLiteral("D4"), QStringLiteral("2024-01-01 00:00:00")};
        for (const QString& place : kLoanPlaces) {
            parts << QStringLiteral("SELECT I_DH AS N FROM %1 WHERE I_DH >= ? AND I_DH <= ?").arg(place);
            range << QStringLiteral("D0") << QStringLiteral("D9");
            free << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE I_DH = ?)").arg(place);
            number << QStringLiteral("D4");
        }
        // D1, D2 and D3 all lie between D0 and D9; run() reads only the first row, expected from
        // the first branch.
        QTest::newRow("UNION ALL of every place") << parts.join(QStringLiteral(" UNION ALL ")) << range << "" << "D1";
        QTest::newRow("NOT EXISTS in every place")
            << "INSERT INTO {N} (C_DanHao, T_FaShengShiJian) SELECT ?, ? WHERE " + free.join(QStringLiteral(" AND ")) << number << ""
            << "1";
        // client/repair/PartsStock.cpp
        QTest::newRow("EXISTS of an open order")
            << "INSERT INTO {P} (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) "
               "SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM {O} WHERE I_YWBH = ? AND CTQX = ?)"
            << QVariantList{"Y1", "J1", "part", "1.00", "1", "1.00", "", "", "Y1", "open"} << "" << "1";
        // The sub-select refers to the row being deleted: part 7 carries Y1, and order Y1 is open,
        // so one row goes.
        QTest::newRow("EXISTS of the row's order")
            << "DELETE FROM {P} WHERE ID = ? AND EXISTS (SELECT 1 FROM {O} o WHERE o.I_YWBH = {P}.I_YWBH AND o.CTQX = ?)"
            << QVariantList{7, "open"} << "" << "1";
        // client/masterdata/FYGJBZL_YGZLXZ.cpp
        QTest::newRow("NOT EXISTS of the employee on the order")
            << "insert into {S} (I_YWBH, C_YGBH, C_YGXM, C_LXFS, M_YWZK, M_YWJE, C_JSFS, C_XGSM) "
               "select I_YWBH, ?, ?, ?, ?, ?, ?, ? from {O} where I_YWBH = ? and CTQX = ? and not exists "
               "(select ID from {S} where I_YWBH = ? and C_YGBH = ?)"
            << QVariantList{"E1", "name", "", "0", "", "", "", "Y1", "open", "Y1", "E1"} << "" << "1";
        // client/finance/LedgerAnalysis.cpp
        QTest::newRow("WITH RECURSIVE of the ledger")
            << "WITH RECURSIVE s(v) AS (SELECT MIN(C_YueDu) FROM {L} WHERE C_NianFen = ? UNION ALL "
               "SELECT (SELECT MIN(C_YueDu) FROM {L} WHERE C_NianFen = ? AND C_YueDu > s.v) FROM s WHERE s.v IS NOT NULL) "
               "SELECT v FROM s WHERE v IS NOT NULL"
            << QVariantList{"2024", "2024"} << "" << "01";
        // IN over listed values stays allowed; only IN over a sub-select is refused below. Of the
        // two 2024 months, just "01" matches.
        QTest::newRow("lists of values")
            << "SELECT COUNT(*) FROM {L} WHERE C_NianFen IN (?, ?) AND C_YueDu IN (?)" << QVariantList{"2024", "2023", "01"} << ""
            << "1";
        // client/finance/CashBook.cpp, client/kit/PagedList.cpp
        QTest::newRow("a sub-select's value")
            << "SELECT COALESCE((SELECT CAST(ID AS TEXT) FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZiMingCheng = ? ORDER BY ID LIMIT 1), '')"
            << QVariantList{"none"} << "" << "";
        // The inner query takes the 20 highest IDs and the outer one puts them back in ascending
        // order. ORDER BY and LIMIT are thus accepted in a FROM sub-select; the only order is ID
        // 5.
        QTest::newRow("a sub-select in FROM")
            << "SELECT * FROM (SELECT ID FROM {O} ORDER BY ID DESC LIMIT ?) AS p ORDER BY ID" << QVariantList{20} << "" << "5";

        // What the shop never sends. Over a sub-select: a hashed sub-plan.
        const QString in = QStringLiteral("语句中有不支持的写法（对子查询的 IN、ANY 或 ALL）");
        // If it ran, the sub-select would yield 100,000,000 texts of over 16,000 letters each,
        // some 1.6 TB, so the refusal has to come first.
        QTest::newRow("NOT IN over a recursion")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000000) "
               "SELECT count(*) AS c FROM {W} x WHERE NOT x.I_BH IN (SELECT ? || CAST(r.n AS text) FROM r)"
            << QVariantList{QString(16000, QLatin1Char('a'))} << in << "";
        QTest::newRow("IN over a sub-select") << "SELECT COUNT(*) FROM {W} WHERE I_BH IN (SELECT C_DanHao FROM {N})" << QVariantList()
                                              << in << "";
        // = ANY means the same as IN, and <> ALL in the next row the same as NOT IN, so a check on
        // the word IN alone would let both through.
        QTest::newRow("= ANY over a sub-select")
            << "SELECT COUNT(*) FROM {W} WHERE I_BH = ANY (SELECT C_DanHao FROM {N})" << QVariantList() << in << "";
        QTest::newRow("<> ALL over a sub-select")
            << "SELECT COUNT(*) FROM {W} WHERE I_BH <> ALL (SELECT C_DanHao FROM {N})" << QVariantList() << in << "";
        // Set operations: a HashSetOp, a hashed or sorted duplicate check.
        QTest::newRow("INTERSECT over a recursion")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000000) "
               "SELECT count(*) AS c FROM (SELECT ? || CAST(r.n AS text) AS t FROM r INTERSECT SELECT x.I_BH FROM {W} x) q"
            << QVariantList{QString(16000, QLatin1Char('a'))} << "语句中有不支持的写法（INTERSECT）" << "";
        QTest::newRow("EXCEPT") << "SELECT I_BH FROM {W} EXCEPT SELECT C_DanHao FROM {N}" << QVariantList()
                                << "语句中有不支持的写法（EXCEPT）" << "";
        // UNION must remember the rows it has given in order to drop duplicates; UNION ALL passes
        // them on.
        const QString unionOnly = QStringLiteral("语句中有不支持的写法（UNION，只能用 UNION ALL）");
        QTest::newRow("UNION") << "SELECT I_BH FROM {W} UNION SELECT C_DanHao FROM {N}" << QVariantList() << unionOnly << "";
        // This recursion would stop by itself at 10 rows. It is refused all the same: the shape
        // decides, not the size.
        QTest::newRow("recursive UNION")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION SELECT n + 1 FROM r WHERE n < 10) SELECT count(*) FROM r" << QVariantList()
            << unionOnly << "";
        // The same operator is accepted at the top of a statement, as in the first row.
        QTest::newRow("UNION ALL in a sub-select")
            << "SELECT COUNT(*) FROM (SELECT I_BH FROM {W} UNION ALL SELECT C_DanHao FROM {N}) u" << QVariantList()
            << "语句中有不支持的写法（子查询中的 UNION ALL）" << "";
        // An EXISTS PostgreSQL does not join may be hashed.
        const QString placed = QStringLiteral("语句中有不支持的写法（EXISTS 只能用 AND 连接在 WHERE 的条件中）");
        const QString exists = QStringLiteral("语句中有不支持的写法（EXISTS 的子查询）");
        // The %1 takes a tail for the sub-select. With an empty tail the rows below vary only
        // where the EXISTS stands, which gives the refusal in placed; with a tail the place is
        // right and the sub-select itself is at fault, which gives the one in exists. The outer
        // query must name its table x.
        const QString correlated = QStringLiteral("EXISTS (SELECT 1 FROM {N} n WHERE n.C_DanHao = x.I_BH%1)");
        // A row may pass by the other side of the OR, so the EXISTS cannot become a plain
        // semi-join.
        QTest::newRow("EXISTS under OR")
            << "SELECT COUNT(*) FROM {W} x WHERE x.I_BH = 'a' OR " + correlated.arg(QString()) << QVariantList() << placed << "";
        QTest::newRow("EXISTS in the outputs")
            << "SELECT " + correlated.arg(QString()) + " FROM {W} x" << QVariantList() << placed << "";
        QTest::newRow("EXISTS in a CASE")
            << "SELECT COUNT(*) FROM {W} x WHERE CASE WHEN " + correlated.arg(QString()) + " THEN true ELSE false END"
            << QVariantList() << placed << "";
        // Joined by AND, yet still refused: the condition belongs to the join's ON, not to WHERE.
        QTest::newRow("EXISTS in JOIN ON")
            << "SELECT COUNT(*) FROM {W} x LEFT JOIN {O} o ON o.I_YWBH = x.I_BH AND " + correlated.arg(QString()) << QVariantList()
            << placed << "";
        QTest::newRow("EXISTS in HAVING")
            << "SELECT x.I_BH FROM {W} x GROUP BY x.I_BH HAVING " + correlated.arg(QString()) << QVariantList() << placed << "";
        QTest::newRow("EXISTS with GROUP BY")
            << "SELECT COUNT(*) FROM {W} x WHERE " + correlated.arg(QStringLiteral(" GROUP BY n.ID")) << QVariantList() << exists << "";
        QTest::newRow("EXISTS with LIMIT")
            << "SELECT COUNT(*) FROM {W} x WHERE " + correlated.arg(QStringLiteral(" LIMIT 1")) << QVariantList() << exists << "";
        // OFFSET 0 skips no rows, but its presence is enough for the refusal.
        QTest::newRow("EXISTS with OFFSET")
            << "SELECT COUNT(*) FROM {W} x WHERE " + correlated.arg(QStringLiteral(" OFFSET 0")) << QVariantList() << exists << "";
        QTest::newRow("EXISTS with WITH")
            << "SELECT COUNT(*) FROM {W} x WHERE EXISTS (WITH w AS (SELECT C_DanHao FROM {N}) SELECT 1 FROM w WHERE w.C_DanHao = x.I_BH)"
            << QVariantList() << exists << "";
        // An aggregate without GROUP BY returns one row even when nothing matches, so this EXISTS
        // would be true for every x.
        QTest::newRow("EXISTS of an aggregate")
            << "SELECT COUNT(*) FROM {W} x WHERE EXISTS (SELECT MAX(n.ID) FROM {N} n WHERE n.C_DanHao = x.I_BH)" << QVariantList()
            << exists << "";
        // A recursion's rows have no bound but the time limit: never hashed.
        const QString recursion = QStringLiteral("语句中有不支持的写法（WITH RECURSIVE 的查询只能单独在 FROM 中读取）");
        // Ends in a space and leaves the WITH list open: a row adds its SELECT, or ", q AS (...)"
        // first for one more WITH query.
        const QString rows = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000000) ");
        QTest::newRow("a recursion joined")
            << rows + "SELECT COUNT(*) FROM {W} x JOIN r ON x.I_BH = ? || CAST(r.n AS text)" << QVariantList{"a"} << recursion << "";
        QTest::newRow("a recursion in EXISTS")
            << rows + "SELECT COUNT(*) FROM {W} x WHERE EXISTS (SELECT 1 FROM r WHERE ? || CAST(r.n AS text) = x.I_BH)"
            << QVariantList{"a"} << recursion << "";
        // Here r is alone in its FROM, but the reader is another WITH query, and that is refused
        // too.
        QTest::newRow("a recursion through a WITH query")
            << rows + ", q AS (SELECT n FROM r) SELECT COUNT(*) FROM q" << QVariantList() << recursion << "";
        QTest::newRow("a recursion in a sub-select")
            << "SELECT COUNT(*) FROM {W} x JOIN (" + rows + "SELECT ? || CAST(n AS text) AS t FROM r) q ON q.t = x.I_BH"
            << QVariantList{"a"} << "语句中有不支持的写法（子查询中的 WITH RECURSIVE）" << "";
        // The accepted counterpart: the recursion yields 1, 2 and 3, its count equals 3, and the
        // one wages row is counted. As a single value it leaves no recursion rows to be joined.
        QTest::newRow("a recursion for a sub-select's value")
            << "SELECT COUNT(*) FROM {W} WHERE (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) "
               "SELECT COUNT(*) FROM r) = 3"
            << QVariantList() << "" << "1";
        // The comma in FROM is a join as well, so r is not read alone even inside its own
        // recursive term.
        QTest::newRow("a recursion's term joined")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT r.n + 1 FROM r, {W} x WHERE r.n < 10) SELECT COUNT(*) FROM r"
            << QVariantList() << recursion << "";
        // The EXISTS stands directly in WHERE, where it is normally accepted. Over a recursion it
        // gets the placement message, not the recursion one.
        QTest::newRow("a recursion read with EXISTS")
            << rows + "SELECT COUNT(*) FROM r WHERE EXISTS (SELECT 1 FROM {W} x WHERE x.I_BH = CAST(r.n AS text))" << QVariantList()
            << placed << "";
    }
    void shapes() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        sql = tables(sql);
        if (!refused.isEmpty()) {
            // Only PostgreSQL refuses these shapes, so on the other engine the row is skipped and
            // not run.
            if (!fx->postgres()) QSKIP("PostgreSQL's shapes");
            // Refused as read, before any value comes.
            QVERIFY2(pgcheck::check(sql)->refusal.startsWith(refused), qPrintable(pgcheck::check(sql)->refusal));
            // The second check sends the statement with its values through the server, where the
            // same refusal must reach the client as a WireError. QFAIL marks the case where it was
            // answered.
            try {
                run(sql, values);
                QFAIL("ran");
            } catch (const WireError& e) {
                QVERIFY2(e.message().startsWith(refused), qPrintable(e.message()));
            }
            // Leaves before seed(): a refused statement reads no rows.
            return;
        }
        seed();
        QString got;
        try {
            got = run(sql, values);
        } catch (const WireError& e) {
            // Puts the server's own words in the test's failure, instead of letting the exception
            // leave the slot.
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(got, answer);
    }
};

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is declared
// in this .cpp.
QTEST_MAIN(TstPgShapes)
#include "tst_pgshapes.moc"
