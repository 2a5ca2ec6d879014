// PostgreSQL's reading of a client's text (server/PgCheck), through the
// real server: what runs is the tree that was checked, a column is a
// column, what one LIKE match costs is bounded before it runs, and a
// statement has the shapes of the shop's (its set operations, sub-selects
// and recursions; nothing PostgreSQL plans into what it keeps in memory
// whatever its settings). The shop's forms run on both engines with the
// same answers; the refusals are PostgreSQL's.
#include "client/kit/Money.h"
#include "platform/wire/WireClient.h"
#include "server/PgCheck.h"
#include "server/PgCost.h"
#include "server/SessionDb.h"
#include "client/kit/Data.h"
#include "support/BackendMemoryGuard.h"
#include "support/DbFixture.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using namespace wire;

namespace {
// tables() puts these names in place of one-letter placeholders, so a row's SQL stays short. The
// log, kLog, is the table init() fills for each row, and most expected answers below are worked
// out from its five rows. The names are written in mixed case without quotes in the SQL, and
// PostgreSQL folds such names to lower case, which is why the catalog is later expected to answer
// with kLog.toLower().
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
const QString kKinds = QStringLiteral("SJZD_ShouZhiLeiBie_SJB");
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

// Test slots come in pairs: a _data slot lists rows of SQL, values sent, the expected refusal and
// the expected answer, and the slot of the same name without _data runs once a row. Most hand the
// row to expect(), which goes through run() and the real server; some ask pgcheck::check()
// directly and compare the figures it counted. An empty refusal means the statement must run. Qt
// Test calls init() before each row, so no row sees what an earlier one wrote.
class TstPgCheck : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // The text is taken by value, so the replacing works on a copy and the row's own SQL keeps its
    // placeholders. No table name holds a brace, so the order of the replacements does not matter.
    // It must be applied before a text is checked or run: "SELECT ID FROM {T}" is not SQL until it
    // reads "SELECT ID FROM YGJL_YuanGongCaoZuoJiLu_SJB".
    static QString tables(QString sql) {
        return sql.replace(QStringLiteral("{T}"), kLog)
            .replace(QStringLiteral("{U}"), kKinds)
            .replace(QStringLiteral("{N}"), kNumbers)
            .replace(QStringLiteral("{O}"), kOrders)
            .replace(QStringLiteral("{P}"), kParts)
            .replace(QStringLiteral("{S}"), kStaff)
            .replace(QStringLiteral("{L}"), kLedger)
            .replace(QStringLiteral("{W}"), kWages);
    }
    // A query's first value as text, or the rows a statement changed; a
    // refusal is thrown.
    QString run(const QString& sql, const QVariantList& values) {
        // Every statement gets a client of its own, so nothing kept in a session, such as a
        // setting or an open transaction, carries over from one statement to the next.
        std::unique_ptr<WireClient> c = fx->wireClient();
        // Its session ends before the next row's begins: rows follow each
        // other faster than the server may end a closed client's session,
        // and one address has a cap on its sessions.
        const auto ended = qScopeGuard([&] {
            // The guard runs on each way out of run(), also when query() or execute() throws a
            // WireError. It is declared after c and so destroyed before it, while the pointer it
            // resets still exists. The client is closed first and the wait comes second; the other
            // way round, the wait would be for a session this function still holds open.
            c.reset();
            fx->sessionsEnded();
        });
        // The way to the server is chosen by the first word alone, in either case and with no
        // blank before it. A text that begins with WITH is read as a query even when it goes on to
        // INSERT, and whatever begins otherwise, SHOW ALL included, goes through execute().
        if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)) {
            const ResultSet rs = c->query(QStringLiteral("SQL"), sql, values);
            // No row at all and a first value of NULL both come back as the empty string, so a row
            // that expects "" cannot tell the two apart. Only the first column of the first row is
            // looked at; a test whose answer depends on the order of rows has to sort them itself.
            return rs.rows.isEmpty() ? QString() : rs.rows.first().first().toString();
        }
        // The count is turned into text so that reads and writes share one answer column. "0" is a
        // proper answer here: it says that the statement was accepted and found no row to change,
        // as the rows with WHERE ID = 0 expect.
        return QString::number(c->execute(QStringLiteral("SQL"), sql, values));
    }
    // Runs the row's text: either its refusal or its answer, and then the
    // text that ran reads back as the client's tree.
    void expect(const QString& sql, const QVariantList& values, const QString& refused, const QString& answer) {
        // The macros of Qt Test return from the function they stand in, and here that is expect(),
        // not the slot that called it. A slot that does more after expect() therefore asks
        // QTest::currentTestFailed() first, or it would go on comparing after a failure.
        if (!refused.isEmpty()) {
            try {
                run(sql, values);
                QFAIL("ran");
            } catch (const WireError& e) {
                // A refusal is compared by its beginning, so a row can give the part it is sure of
                // and leave the rest, such as the column name after "public.". The message
                // received is printed when the beginning differs.
                QVERIFY2(e.message().startsWith(refused), qPrintable(e.message()));
            }
            return;
        }
        QString got;
        try {
            got = run(sql, values);
        } catch (const WireError& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(got, answer);
        // A right answer is not enough: the same text is checked once more here, without the
        // server, and the text the check would run is compared with the client's as a tree. A
        // deparser that changed the statement but happened to give the same value is caught by
        // this. The check reads only the text, so this part holds on SQLite too.
        const auto c = pgcheck::check(sql);
        QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
        QVERIFY2(pgcheck::sameTree(sql.toUtf8(), c->text.toUtf8()), qPrintable(c->text));
    }

    // The rows the shop's statements find.
    void seedShapes() {
        // Called by shapes() for rows that must run. The log rows of init() are of no use to those
        // statements, which read the shop's other tables, so a small set is put in by hand with
        // numbers the expected answers name.
        fx->reset();
        // D1, D2 and D3 lie in three different places of kLoanPlaces. The UNION ALL over the range
        // D0 to D9 meets D1 in its first branch, and D4 is held in none of them, so the NOT EXISTS
        // insert finds its number free and adds one row.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_DanHao) VALUES ('D1')").arg(kNumbers));
        fx->exec(QStringLiteral("INSERT INTO CWGL_KeHuXianJinJieZhi_SJB (I_DH) VALUES ('D2')"));
        fx->exec(QStringLiteral("INSERT INTO CXZX_GongSiShouZhiJiLuXiangXi_SJB (C_DB) VALUES ('D3')"));
        // The order and the part share the number Y1, and the order is open, so each EXISTS over
        // an open order holds. The IDs are set by hand because rows name them: 5 is the answer of
        // the page read from the orders, and 7 is the part the DELETE asks for.
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_YWBH, CTQX) VALUES (5, 'Y1', 'open')").arg(kOrders));
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_YWBH) VALUES (7, 'Y1')").arg(kParts));
        // Month 02 goes in before 01, so a query that returned the first row stored would answer
        // 02. The expected 01 shows that the recursion starts from the smallest month.
        for (const char* month : {"02", "01"})
            fx->exec(QStringLiteral("INSERT INTO %1 (C_NianFen, C_YueDu) VALUES ('2024', ?)").arg(kLedger), {QString::fromLatin1(month)});
        fx->exec(QStringLiteral("INSERT INTO %1 (I_BH) VALUES ('b1')").arg(kWages));
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    // Five rows, two for ann, two for bob and one for cat. The notes are picked for what the tests
    // do with them: an underscore and mixed case for LIKE, 1.50 and a 2.25 with blanks around it
    // for sums after TRIM, and a whole number to add to. Counts such as 5, 2 for ann or 3
    // different names are taken from this list, so a changed or added row changes answers all
    // through the class.
    void init() {
        fx->reset();
        const QList<QPair<QString, QString>> rows = {{QStringLiteral("ann"), QStringLiteral("xA_By")},
                                                     {QStringLiteral("ann"), QStringLiteral("aXb")},
                                                     {QStringLiteral("bob"), QStringLiteral("1.50")},
                                                     {QStringLiteral("bob"), QStringLiteral(" 2.25 ")},
                                                     {QStringLiteral("cat"), QStringLiteral("40")}};
        // The rows are inserted one at a time in the order of the list, so IDs rise with it: ann's
        // come first and cat's last. Rows that sort by ID, up or down, depend on that.
        for (const auto& r : rows)
            fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) VALUES (?, ?)").arg(kLog), {r.first, r.second});
        // This note equals ann's second one in the log, which gives the joins between the two
        // tables exactly one match, found by the number 0000000001.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_ZhuID, C_BeiZhu) VALUES ('0000000001', 'aXb')").arg(kKinds));
    }

    // Two texts are one tree wherever their parts stand, and never when
    // the deparser wrote another statement.
    void sameTreeIgnoresOnlyPlaces_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("spaces and case") << "SELECT ID FROM t WHERE a = 1" << "select id  from T\nwhere A=1" << true;
        // Question marks are numbered from the left, so the first is the same parameter as $1 and
        // the second as $2. The check has to see them as equal, since a text written with ? is
        // compared with one that may be written with $n.
        QTest::newRow("? and $n") << "SELECT ? + ? FROM t" << "SELECT $1 + $2 FROM t" << true;
        QTest::newRow("a trailing semicolon") << "SELECT 1;" << "SELECT 1" << true;
        QTest::newRow("AS written or not") << "SELECT a FROM t x" << "SELECT a FROM t AS x" << true;
        QTest::newRow("a value changed") << "SELECT 1" << "SELECT 2" << false;
        QTest::newRow("a name changed") << "SELECT a FROM t" << "SELECT b FROM t" << false;
        // The double colon binds more tightly than the equals sign and NOT. In the second text the
        // cast therefore takes just the 2, where the first casts the result of the whole NOT, so
        // the two look alike and mean different things.
        QTest::newRow("a cast of NOT as deparsed") << "SELECT CAST(NOT 1 = 2 AS text) AS v" << "SELECT NOT 1 = 2::text AS v"
                                                   << false;
        QTest::newRow("SHOW ALL as deparsed") << "SHOW ALL" << "SHOW SESSION ALL" << false;
        // Both texts are the same characters and the result is still false. When a text cannot be
        // parsed there is no tree to compare, and that counts as different, so a statement nobody
        // could read is not taken as checked.
        QTest::newRow("a text that does not parse") << "SELECT (1" << "SELECT (1" << false;
    }
    void sameTreeIgnoresOnlyPlaces() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(pgcheck::sameTree(a.toUtf8(), b.toUtf8()), same);
    }

    // What runs is what was checked: the deparser's text is read again and
    // runs only when it is the client's tree; the shop's forms all are.
    void deparsedTextIsTheCheckedTree_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");  // how the answer begins; empty: it runs
        QTest::addColumn<QString>("answer");   // the first value, or the rows changed
        // This is the refusal given when the deparsed text does not read back as the client's
        // tree. The cast of NOT and SHOW ALL get it here, and both are the pairs that sameTree()
        // was shown above to tell apart.
        const QString other = QStringLiteral("语句无法按原样执行，请改写");
        QTest::newRow("a cast of NOT") << "SELECT CAST(NOT 1 = 2 AS text) AS v" << QVariantList() << other << "";
        // Refused before it is deparsed: a BETWEEN's left side is a column or a value.
        QTest::newRow("BETWEEN of BETWEEN")
            << "SELECT ID FROM {T} WHERE (ID BETWEEN 1 AND 3) BETWEEN (ID = 1) AND (ID = 2)" << QVariantList()
            << QStringLiteral("语句中有不支持的写法（BETWEEN 的左边只能是列或值）") << "";
        QTest::newRow("SHOW ALL") << "SHOW ALL" << QVariantList() << other << "";
        // The pattern is %a\_b% once C++ has read its doubled backslash, so the underscore stands
        // for itself. Lowered, the first row joins to annxa_by, which holds a_b. Without the
        // ESCAPE's meaning the underscore would match any character, and annaxb would be found as
        // well.
        QTest::newRow("fuzzy search with ESCAPE")
            << "SELECT C_BeiZhu FROM {T} WHERE LOWER(COALESCE(C_YuanGongID,'') || COALESCE(C_BeiZhu,'')) "
               "LIKE LOWER(?) ESCAPE '\\' ORDER BY ID"
            << QVariantList{QStringLiteral("%a\\_b%")} << "" << "xA_By";
        // TRIM takes the blanks off " 2.25 ", NULLIF makes an empty note NULL, which SUM passes
        // over, and the cast gets plain numbers: 1.50 + 2.25 = 3.75.
        QTest::newRow("cast to numeric")
            << "SELECT SUM(CAST(NULLIF(TRIM(C_BeiZhu),'') AS NUMERIC)) AS s FROM {T} WHERE C_YuanGongID = ?"
            << QVariantList{QStringLiteral("bob")} << "" << "3.75";
        QTest::newRow("case") << "SELECT CASE WHEN C_YuanGongID = ? THEN 'mine' ELSE 'other' END AS k FROM {T} ORDER BY ID DESC"
                              << QVariantList{QStringLiteral("cat")} << "" << "mine";
        // The row with the note aXb is ann's, and the inner count reads the log again for the same
        // name, so the answer is her two rows. It needs the inner query to see the column
        // a.C_YuanGongID of the outer one.
        QTest::newRow("sub-query")
            << "SELECT (SELECT COUNT(*) FROM {T} b WHERE b.C_YuanGongID = a.C_YuanGongID) AS n FROM {T} a WHERE a.C_BeiZhu = ?"
            << QVariantList{QStringLiteral("aXb")} << "" << "2";
        QTest::newRow("insert unless there")
            << "INSERT INTO {T} (C_YuanGongID, C_BeiZhu) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM {T} WHERE C_BeiZhu = ?)"
            << QVariantList{QStringLiteral("dan"), QStringLiteral("new"), QStringLiteral("new")} << "" << "1";
        // The answer column can hold just the number of rows changed, here 1. That the note went
        // from 40 to 42 is read back in the slot below.
        QTest::newRow("update x = x + ?")
            << "UPDATE {T} SET C_BeiZhu = CAST(CAST(C_BeiZhu AS BIGINT) + CAST(? AS BIGINT) AS TEXT) WHERE C_YuanGongID = ?"
            << QVariantList{qint64(2), QStringLiteral("cat")} << "" << "1";
    }
    void deparsedTextIsTheCheckedTree() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        // The refusals come from the check that stands before PostgreSQL, so a row that expects
        // one is skipped on SQLite. Rows that expect an answer go on and must give the same on
        // both engines.
        if (!refused.isEmpty() && !fx->postgres()) QSKIP("PostgreSQL's reading of the text");
        expect(tables(sql), values, refused, answer);
        if (QTest::currentTestFailed()) return;
        // Reads the note through the fixture and not through the wire, so what is compared is what
        // the table holds. 40 and the 2 sent make 42.
        if (QTest::currentDataTag() == QLatin1String("update x = x + ?"))
            QCOMPARE(fx->field(kLog, QStringLiteral("C_BeiZhu"), QStringLiteral("C_YuanGongID"), QStringLiteral("cat")),
                     QStringLiteral("42"));
    }

    // A column is a column of a FROM item in scope, by its name or through
    // the item's; never a whole row, nor a function PostgreSQL calls on one
    // when the name after the dot is no column of it.
    void columnsAreColumns_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        // The refusal ends with the column as it was read, in lower case, as PostgreSQL folds
        // names without quotes: C_ZhuID is reported as c_zhuid. The rows add their own name to
        // this beginning.
        const QString column = QStringLiteral("不允许在语句中使用列 ");
        QTest::newRow("a function on the row") << "SELECT t.to_json FROM {T} t" << QVariantList() << column + "t.to_json" << "";
        // An output called to_json stands in the same SELECT, yet it belongs to the query and not
        // to the item t. A check that looked for the name anywhere in the statement would let
        // t.to_json through as if it were a column.
        QTest::newRow("a function on the row, named by an alias")
            << "SELECT 1 AS to_json, t.to_json FROM {T} t" << QVariantList() << column + "t.to_json" << "";
        QTest::newRow("a function on a sub-select's row")
            << "SELECT s.to_jsonb FROM (SELECT ID FROM {T}) s" << QVariantList() << column + "s.to_jsonb" << "";
        QTest::newRow("a whole row") << "SELECT t FROM {T} t" << QVariantList() << column + "t" << "";
        QTest::newRow("a whole row in a call") << "SELECT COUNT(t) FROM {T} t" << QVariantList() << column + "t" << "";
        // The name does point to a real column of the log, but a column may be given alone or with
        // its item, not with a schema before that. The expected text stops after "public." because
        // the rest depends on how the table's name is folded.
        QTest::newRow("three names") << "SELECT public.{T}.ID FROM {T}" << QVariantList() << column + "public." << "";
        QTest::newRow("a column of another table") << "SELECT C_ZhuID FROM {T}" << QVariantList() << column + "c_zhuid" << "";
        // A sub-select in FROM sees its siblings only when it is LATERAL. Without that word a.ID
        // is no column in scope inside x, though a stands just beside it.
        QTest::newRow("a sibling item, not in scope")
            << "SELECT x.n FROM {T} a, (SELECT a.ID AS n) x" << QVariantList() << column + "a.id" << "";
        // The WITH query renames its one output to n, and both spellings, with and without the
        // item, must find it. Ann has two rows, so 2 + 2 = 4.
        QTest::newRow("WITH names and their columns")
            << "WITH w(n) AS (SELECT ID FROM {T} WHERE C_YuanGongID = ?) SELECT COUNT(w.n) + COUNT(n) FROM w"
            << QVariantList{QStringLiteral("ann")} << "" << "4";
        // ORDER BY may name an output, here b, which is no column of the log. Of ann's two notes
        // aXb sorts before xA_By, although it was stored second.
        QTest::newRow("an output named in ORDER BY")
            << "SELECT C_BeiZhu AS b FROM {T} WHERE C_YuanGongID = ? ORDER BY b" << QVariantList{QStringLiteral("ann")} << ""
            << "aXb";
        QTest::newRow("a sub-select's columns")
            << "SELECT s.b FROM (SELECT ID AS k, C_BeiZhu AS b FROM {T}) s ORDER BY s.k DESC" << QVariantList() << "" << "40";
        QTest::newRow("a join with aliases")
            << "SELECT a.C_YuanGongID FROM {T} a JOIN {U} b ON b.C_BeiZhu = a.C_BeiZhu WHERE b.C_ZhuID = ?"
            << QVariantList{QStringLiteral("0000000001")} << "" << "ann";
        // The inner query takes bob's newest row and the outer one returns its ID first. The
        // expected ID depends on how the database numbers rows, so it is left empty here and
        // worked out in the slot.
        QTest::newRow("a page read backwards")
            << "SELECT * FROM (SELECT ID, C_BeiZhu FROM {T} WHERE C_YuanGongID = ? ORDER BY ID DESC LIMIT ?) AS p ORDER BY ID"
            << QVariantList{QStringLiteral("bob"), qint64(1)} << "" << "";
        // Each step looks up the next larger name: ann, bob, cat, and then NULL when nothing is
        // larger. The WHERE stops the recursion after that NULL, and COUNT(v) leaves it out, which
        // gives 3. The step names s.v from inside its inner sub-select, so scope has to reach into
        // a recursive query as well.
        QTest::newRow("distinct texts by steps")
            << "WITH RECURSIVE s(v) AS (SELECT MIN(C_YuanGongID) FROM {T} UNION ALL "
               "SELECT (SELECT MIN(C_YuanGongID) FROM {T} WHERE C_YuanGongID > s.v) FROM s WHERE s.v IS NOT NULL) "
               "SELECT COUNT(v) FROM s"
            << QVariantList() << "" << "3";
    }
    void columnsAreColumns() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        if (!refused.isEmpty() && !fx->postgres()) QSKIP("PostgreSQL's reading of the text");
        // The answer fetched from the row is a local copy and may be overwritten. A row's place in
        // the table is not fixed across engines, so the ID is asked of the database just before it
        // is needed.
        if (QTest::currentDataTag() == QLatin1String("a page read backwards"))
            answer = fx->scalar(QStringLiteral("SELECT MAX(ID) FROM %1 WHERE C_YuanGongID = 'bob'").arg(kLog)).toString();
        expect(tables(sql), values, refused, answer);
    }

    // The catalog's table list: the columns the client reads from it.
    void catalogColumns() {
        if (!fx->postgres()) QSKIP("PostgreSQL's catalog");
        // The name is created without quotes, so PostgreSQL keeps it in lower case; lowering both
        // sides finds it whatever case the client sends, and the answer is the lower case form.
        expect(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND LOWER(table_name) = LOWER(?)"),
               {kLog}, QString(), kLog.toLower());
        // table_type exists in that catalog view, but it is not among the columns the check admits
        // there. The refusal is therefore the check's and not an error of the database.
        expect(QStringLiteral("SELECT table_type FROM information_schema.tables"), {},
               QStringLiteral("不允许在语句中使用列 table_type"), QString());
    }

    // LIKE stops for no cancel inside one match: its pattern is a value or
    // a short text, its text the shop's columns; and a statement that
    // writes joins texts only to search them (or to write a number).
    void likeCostIsBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        // Three rules, three texts. The first is about what may stand on the right of LIKE, the
        // second about what may stand on its left, and the third about joining texts in a
        // statement that writes. Each row below names the rule it breaks, so a statement refused
        // for another reason fails the test.
        const QString pattern = QStringLiteral("LIKE 的模式只能是传入的值或不超过 258 个字的文字");
        const QString text = QStringLiteral("LIKE 只能在店里各表的列中查找");
        const QString join = QStringLiteral("增删改语句中只能在 LIKE 的查找中用 || 连接文字");
        const QVariantList one{QStringLiteral("%a%")};
        QTest::newRow("pattern a column") << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE C_YuanGongID" << QVariantList() << pattern
                                          << "";
        // PostgreSQL turns LIKE into the operator ~~, so the two spellings cost the same. A rule
        // that looked for the word LIKE alone would miss this one.
        QTest::newRow("pattern a column, by the operator")
            << "SELECT ID FROM {T} WHERE C_BeiZhu ~~ C_YuanGongID" << QVariantList() << pattern << "";
        QTest::newRow("pattern a sub-select")
            << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE (SELECT MAX(C_BeiZhu) FROM {T})" << QVariantList() << pattern << "";
        // 259 characters, one past the 258 a written pattern may have. The same bound for a
        // pattern that is sent as a value is tested in patternValueLength().
        QTest::newRow("pattern a long text")
            << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE '" + QString(259, QLatin1Char('a')) + "'" << QVariantList() << pattern
            << "";
        // LIKE binds more loosely than the join sign, so the whole of LOWER(C_BeiZhu) || ? is the
        // pattern. The value sent is short, but the column in front of it may be as long as a
        // stored text.
        QTest::newRow("pattern a column joined to a value")
            << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE LOWER(C_BeiZhu) || ?" << one << pattern << "";
        QTest::newRow("patterns of a sub-select's rows")
            << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE ANY (SELECT C_BeiZhu FROM {T})" << QVariantList()
            << "语句中有不支持的写法（对子查询的 IN、ANY 或 ALL）" << "";
        QTest::newRow("escape of two characters")
            << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE ? ESCAPE 'ab'" << one << "LIKE 的 ESCAPE 只能是一个字符" << "";
        QTest::newRow("an escaped pattern made outside a LIKE")
            << "SELECT pg_catalog.like_escape(?, '!')" << one << "不允许在语句中调用函数 pg_catalog.like_escape" << "";
        // The column c does come straight from the log, but the check takes a LIKE's text from a
        // table's own columns and not from the outputs of a WITH query or, in the next row, of a
        // sub-select. What such an output holds may be any expression.
        QTest::newRow("text from a WITH column")
            << "WITH w AS (SELECT C_BeiZhu AS c FROM {T}) SELECT c FROM w WHERE c LIKE ?" << one << text << "";
        QTest::newRow("text from a sub-select column")
            << "SELECT s.c FROM (SELECT C_BeiZhu AS c FROM {T}) s WHERE s.c LIKE ?" << one << text << "";
        // Here C_BeiZhu can belong to the log alone, as s has nothing but x. It is refused all the
        // same, because the name does not say which item it is from while a sub-select stands in
        // the FROM list. The accepted join further down names its items.
        QTest::newRow("text by a name beside a sub-select")
            << "SELECT a.ID FROM {T} a, (SELECT 1 AS x) s WHERE C_BeiZhu LIKE ?" << one << text << "";
        QTest::newRow("text of a function") << "SELECT ID FROM {T} WHERE SUBSTR(C_BeiZhu, 1) LIKE ?" << one << text << "";
        QStringList wide;
        // 17 parts, one more than a search may join. The widest search the shop has joins 14, as
        // widestSearchWellInside() shows.
        for (int i = 0; i < 17; ++i) wide << QStringLiteral("COALESCE(C_BeiZhu,'')");
        QTest::newRow("text of 17 columns") << "SELECT ID FROM {T} WHERE LOWER(" + wide.join(QStringLiteral(" || ")) + ") LIKE ?"
                                            << one << "LIKE 一次查找的列过多（超过 16 个）" << "";
        QTest::newRow("two LIKEs") << "SELECT ID FROM {T} WHERE C_BeiZhu LIKE ? OR C_YuanGongID LIKE ?"
                                   << QVariantList{QStringLiteral("%a%"), QStringLiteral("%a%")} << "一条语句只能有一个 LIKE 查找"
                                   << "";
        // Run again and again, such an UPDATE doubles the note each time: 40 becomes 4040, and
        // twenty runs make a text of over a million times its length. Joining is therefore refused
        // in what a write stores, while a write may still join texts inside a LIKE.
        QTest::newRow("a column doubled") << "UPDATE {T} SET C_BeiZhu = C_BeiZhu || C_BeiZhu" << QVariantList() << join << "";
        QTest::newRow("a column doubled into new rows")
            << "INSERT INTO {T} (C_BeiZhu) SELECT C_BeiZhu || C_BeiZhu FROM {T}" << QVariantList() << join << "";
        QTest::newRow("values joined") << "UPDATE {T} SET C_BeiZhu = ? || ?" << QVariantList{QStringLiteral("a"), QStringLiteral("b")}
                                       << join << "";
        // The join is not stored here, it stands in a comparison inside a sub-select that only
        // reads. The rule holds for the whole of a statement that writes, so the place in it does
        // not matter.
        QTest::newRow("joined in a write's sub-select")
            << "DELETE FROM {T} WHERE ID = (SELECT MIN(ID) FROM {T} WHERE C_BeiZhu || 'x' = ?)" << one << join << "";
        // The shop's own.
        QTest::newRow("fuzzy search")
            << "SELECT C_BeiZhu FROM {T} WHERE LOWER(COALESCE(C_YuanGongID,'') || COALESCE(C_BeiZhu,'')) LIKE LOWER(?) ORDER BY ID"
            << QVariantList{QStringLiteral("%BOB %")} << "" << " 2.25 ";
        // An escaped underscore between two wildcards asks for notes or names that hold a real
        // underscore. Of the five rows only xA_By has one; without the escape each text of one
        // character or more would match.
        QTest::newRow("fuzzy search with ESCAPE")
            << "SELECT C_BeiZhu FROM {T} WHERE LOWER(COALESCE(C_YuanGongID,'') || COALESCE(C_BeiZhu,'')) "
               "LIKE LOWER(?) ESCAPE '\\' ORDER BY ID"
            << QVariantList{QStringLiteral("%\\_%")} << "" << "xA_By";
        // The two columns join to aXb0000000001, lowered to axb0000000001, and the pattern lowered
        // is %xb0%. The match spans the border between the columns, so it is found only when the
        // joined text is searched and not each column by itself.
        QTest::newRow("fuzzy search on a join with aliases")
            << "SELECT a.C_YuanGongID FROM {T} a JOIN {U} b ON b.C_BeiZhu = a.C_BeiZhu "
               "WHERE LOWER(COALESCE(a.C_BeiZhu,'') || COALESCE(b.C_ZhuID,'')) LIKE LOWER(?)"
            << QVariantList{QStringLiteral("%XB0%")} << "" << "ann";
        QTest::newRow("a short pattern written") << "SELECT COUNT(*) FROM {T} WHERE LOWER(C_BeiZhu) LIKE '%x%'" << QVariantList()
                                                 << "" << "2";
        // Cat's row joins to cat40 and is the only one that begins with cat. This row has a join
        // sign in a DELETE and must run, the other side of the rule tested above.
        QTest::newRow("a delete by a fuzzy search")
            << "DELETE FROM {T} WHERE LOWER(COALESCE(C_YuanGongID,'') || COALESCE(C_BeiZhu,'')) LIKE LOWER(?)"
            << QVariantList{QStringLiteral("cat%")} << "" << "1";
        // The expression takes the note as cents and adds a value sent. money::textSql() puts it
        // into its own text four times, and each copy has a placeholder, so the same amount is
        // sent four times before the name. The shop writes a balance this way, which is why a join
        // that writes out a number is let through.
        const QString cents = QStringLiteral("(%1 + CAST(? AS BIGINT))").arg(money::centsSql(QStringLiteral("C_BeiZhu")));
        QTest::newRow("a balance written as money text")
            << "UPDATE {T} SET C_BeiZhu = " + money::textSql(cents) + " WHERE C_YuanGongID = ?"
            << QVariantList{qint64(-4005), qint64(-4005), qint64(-4005), qint64(-4005), QStringLiteral("cat")} << "" << "1";
    }
    void likeCostIsBounded() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        if (!refused.isEmpty() && !fx->postgres()) QSKIP("PostgreSQL's reading of the text");
        // Taken before the statement runs and compared afterwards, to see that an accepted
        // statement other than a DELETE neither added nor took away a row.
        const int rows = fx->count(kLog);
        expect(tables(sql), values, refused, answer);
        if (QTest::currentTestFailed()) return;
        // The longest note of init() is " 2.25 " with its blanks, six characters. If a refused
        // doubling had been carried out, xA_By would have become ten characters and be found here,
        // so the refusal is shown to have come before the write.
        if (!refused.isEmpty()) QCOMPARE(fx->count(kLog, QStringLiteral("LENGTH(C_BeiZhu) > 6")), 0);
        // 40 is 4000 cents, and 4000 - 4005 = -5. An amount under one unit must keep its sign and
        // its leading zero: -0.05.
        if (QTest::currentDataTag() == QLatin1String("a balance written as money text"))
            QCOMPARE(fx->field(kLog, QStringLiteral("C_BeiZhu"), QStringLiteral("C_YuanGongID"), QStringLiteral("cat")),
                     QStringLiteral("-0.05"));
        if (refused.isEmpty() && !sql.startsWith(QLatin1String("DELETE"))) QCOMPARE(fx->count(kLog), rows);
    }

    // What one row may cost is bounded from the tree before it runs: each
    // value at its largest (a number written with an exponent at its full
    // size, a value sent at its own), each operation on those sizes, a
    // derived column again at every reference. What a workstation stores,
    // and each row of a recursive WITH, is at most a stored text.
    void rowCostIsBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        // Work and memory are two separate bounds, each with its own refusal, and a third text is
        // for what a write would store. A row names which of them should be met first.
        const QString work = QStringLiteral("语句每一行的计算量超过服务器允许的上限，请改写");
        const QString memory = QStringLiteral("语句每一行需要的内存超过服务器允许的 64 MB，请改写");
        const QString stored = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        const QString division = QStringLiteral("SELECT CAST(CAST(? AS numeric) / CAST(? AS numeric) AS int8)");
        // Eight characters such as 1e140000 stand for a number of 140,001 digits. A weight taken
        // from the length of the text would find this division cheap, so the exponent has to be
        // counted as the digits it makes.
        QTest::newRow("division of exponent literals")
            << "SELECT CAST(CAST('1e140000' AS numeric) / CAST('3.3e70000' AS numeric) AS text)" << QVariantList() << work << "";
        QTest::newRow("division of values, ordinary") << division << QVariantList{QStringLiteral("12"), QStringLiteral("4")}
                                                        << "" << "3";
        // The text is the same as in the row before, and that one ran with 12 and 4. What is
        // refused here is the pair of values, so the cost has to be worked out again for the
        // values of each run and not once for the text.
        QTest::newRow("division of values, exponents")
            << division << QVariantList{QStringLiteral("1e140000"), QStringLiteral("3e70000")} << work << "";
        QStringList joined;
        // Twenty values in one chain of joins. With ab each the result is 40 characters; with 1
        // MiB each the values alone are 20 MiB, well under the 64 MB told in the refusal, so what
        // the joins make on the way has to be counted as well.
        for (int i = 0; i < 20; ++i) joined << QStringLiteral("CAST(? AS text)");
        const QString join = "SELECT length(" + joined.join(QStringLiteral(" || ")) + ")";
        QTest::newRow("values joined, short") << join << QVariantList(20, QStringLiteral("ab")) << "" << "40";
        QTest::newRow("values joined, long") << join << QVariantList(20, QString(1 << 20, QLatin1Char('a'))) << memory << "";
        // An IN list is made one array of copies of its items.
        const QString listed = "SELECT count(*) FROM {T} WHERE C_BeiZhu IN (" + QStringList(20, QStringLiteral("?")).join(QLatin1Char(',')) + ")";
        QTest::newRow("an IN list of values, short") << listed << QVariantList(20, QStringLiteral("ab")) << "" << "0";
        QTest::newRow("an IN list of values, long") << listed << QVariantList(20, QString(1 << 20, QLatin1Char('a'))) << memory << "";
        // Twelve references to one output that holds a LIKE. Joined and lowered, the first log row
        // reads xa_byann, which holds an a, so v is 1 and the sum is 12. The work of the LIKE is
        // counted at each of the twelve and still fits.
        QTest::newRow("a sub-select's LIKE at every reference")
            << "SELECT s.v + s.v + s.v + s.v + s.v + s.v + s.v + s.v + s.v + s.v + s.v + s.v FROM "
               "(SELECT CASE WHEN LOWER(COALESCE(C_BeiZhu,'') || COALESCE(C_YuanGongID,'')) LIKE ? THEN 1 ELSE 0 END AS v FROM {T}) s"
            << QVariantList{QStringLiteral("%a%")} << "" << "12";
        QStringList refs;
        // The same sub-select named 200 times, and with a pattern of 256 characters in place of
        // three. Nothing in the text of the LIKE has changed; it is the number of references times
        // the heavier match that passes the bound.
        for (int i = 0; i < 200; ++i) refs << QStringLiteral("s.v");
        QTest::newRow("a sub-select's LIKE at 200 references")
            << "SELECT " + refs.join(QStringLiteral(" + ")) +
                   " FROM (SELECT CASE WHEN LOWER(COALESCE(C_BeiZhu,'') || COALESCE(C_YuanGongID,'')) LIKE ? THEN 1 ELSE 0 "
                   "END AS v FROM {T}) s"
            << QVariantList{QString(256, QLatin1Char('a'))} << work << "";
        // With n < 3 this would reach lengths of 1, 2, 4 and 8 and no more. The check does not
        // follow the condition that ends the recursion, so a step that can lengthen its own text
        // is refused however few steps it takes.
        QTest::newRow("a recursive WITH doubling its text")
            << "WITH RECURSIVE w(s, n) AS (SELECT CAST('a' AS text), 0 UNION ALL SELECT s || s, n + 1 FROM w WHERE n < 3) "
               "SELECT max(length(s)) FROM w"
            << QVariantList() << "WITH RECURSIVE 每一行的文字不能超过 16384 字节" << "";
        // The step here picks a stored text and makes no longer one, so each row is at most as
        // long as a stored note. The five notes are all different, so five values are found before
        // the NULL that ends it.
        QTest::newRow("a recursive WITH of stored texts")
            << "WITH RECURSIVE s(v) AS (SELECT MIN(C_BeiZhu) FROM {T} UNION ALL "
               "SELECT (SELECT MIN(C_BeiZhu) FROM {T} WHERE C_BeiZhu > s.v) FROM s WHERE s.v IS NOT NULL) "
               "SELECT count(v) FROM s WHERE v IS NOT NULL"
            << QVariantList() << "" << "5";
        // Written out, 1e20000 has 20,001 digits, more than the 16,384 that may be stored. No row
        // has ID 0, so nothing would have been written; the refusal comes from the expression
        // alone and not from what the UPDATE finds.
        QTest::newRow("a long number stored as text")
            << "UPDATE {T} SET C_BeiZhu = CAST(CAST('1e20000' AS numeric) AS text) WHERE ID = 0" << QVariantList() << stored << "";
        QStringList items;
        for (int i = 0; i < 13; ++i) items << QStringLiteral("(SELECT 1 AS x) s%1").arg(i);
        QTest::newRow("13 sub-selects in FROM") << "SELECT COUNT(*) FROM " + items.join(QStringLiteral(", ")) << QVariantList()
                                                 << "语句中的表和子查询过多（超过 12 个）" << "";
        // Drops the thirteenth item from the list and leaves twelve, the most that is allowed.
        // Each gives one row, so their product is one row and the count is 1.
        items.resize(12);
        QTest::newRow("12 sub-selects in FROM") << "SELECT COUNT(*) FROM " + items.join(QStringLiteral(", ")) << QVariantList() << ""
                                                 << "1";
        // A number of 130,000 digits divided by one of 65,000. In the statement each value gets
        // its type from the numeric added to it and has no cast of its own, and it must be weighed
        // as a number all the same. The ordinary pair gives 8 / 2 = 4.
        const QString seven(130000, QLatin1Char('7')), three(65000, QLatin1Char('3'));
        const QString added = QStringLiteral("SELECT CAST((? + CAST(0 AS numeric)) / (? + CAST(0 AS numeric)) AS int8)");
        QTest::newRow("division of values added to numbers") << added << QVariantList{seven, three} << work << "";
        QTest::newRow("division of values added to numbers, ordinary")
            << added << QVariantList{QStringLiteral("8"), QStringLiteral("2")} << "" << "4";
        // A sub-select named again is its sub-plan again, each working out
        // the outer value it compares anew: a long product 30 times.
        const QString copied = "SELECT " + QStringList(30, QStringLiteral("s5.v")).join(QStringLiteral(" + ")) +
                               " FROM (SELECT (SELECT count(*) FROM {T} q WHERE q.C_BeiZhu = CAST(s2.p AS text)) AS v FROM "
                               "(SELECT (? + CAST(0 AS numeric)) * (CAST(? AS numeric) - 1) AS p) s2) s5";
        // The values are about the longest a numeric can have before and after its point. The
        // product is worked out anew in each of the 30 copies, so it is weighed 30 times. With 8
        // and 2 the product is 8 * (2 - 1) = 8, no note reads 8, and 30 counts of 0 add up to 0.
        QTest::newRow("a sub-select's outer product at every copy")
            << copied << QVariantList{QString(131072, QLatin1Char('9')), "0." + QString(16383, QLatin1Char('7'))} << work << "";
        QTest::newRow("a sub-select's outer product at every copy, ordinary")
            << copied << QVariantList{QStringLiteral("8"), QStringLiteral("2")} << "" << "0";
        QStringList numbers;
        // Each of the 60 parts is eight characters as sent and 131,001 as text. It is the text
        // made by the cast that the joins copy, so the memory has to be reckoned from that.
        for (int i = 0; i < 60; ++i) numbers << QStringLiteral("CAST(? + CAST(0 AS numeric) AS text)");
        QTest::newRow("values added to numbers, as text, joined")
            << "SELECT length(" + numbers.join(QStringLiteral(" || ")) + ")" << QVariantList(60, QStringLiteral("1e131000")) << memory
            << "";
        // The accepted counterpart: 1.5 times 100 has a handful of characters. The answer 0 means
        // that the statement was let through and matched no row.
        QTest::newRow("a short number stored as text")
            << "UPDATE {T} SET C_BeiZhu = CAST(CAST(? AS numeric) * 100 AS text) WHERE ID = 0" << QVariantList{QStringLiteral("1.5")}
            << "" << "0";
        // The values are folded into the plan in every copy of what names them: an IN list of four
        // values in a sub-select named 26 times (PostgreSQL's own "out of memory" past 600 MB).
        const QString folded = "WITH w AS (SELECT (SELECT max(q.C_BeiZhu) FROM {T} q WHERE q.C_BeiZhu IN ('v0', ?, ?, ?, ?)) AS v) SELECT " +
                               QStringList(26, QStringLiteral("length(CAST(w.v AS text))")).join(QStringLiteral(" + ")) + " FROM w";
        QTest::newRow("values folded into 26 copies, 1 MB each")
            << folded << QVariantList(4, QString(1 << 20, QLatin1Char('a'))) << QStringLiteral("语句过于复杂（计划可能占用超过 512 MB 内存）") << "";
        // No note equals v0 or v, so the inner max is NULL, the sum of its 26 lengths is NULL too,
        // and run() gives that back as an empty string. The row shows that the shape alone is
        // accepted and that only the size of the values was refused above.
        QTest::newRow("values folded into 26 copies, short") << folded << QVariantList(4, QStringLiteral("v")) << "" << "";
    }

    // No statement stores a text longer than a workstation may store, by
    // whatever route: a number sent or written made text, through a star,
    // a sub-select or a WITH query. Read back as the owner.
    void storedTextIsBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");  // on PostgreSQL
        QTest::addColumn<QString>("answer");
        const QString stored = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        // Eight characters sent that become 131,001 when the number is made text, about eight
        // times what a note may hold. Most rows use it, so that what differs between them is the
        // way the text takes into the column.
        const QVariantList huge{QStringLiteral("1e131000")};
        QTest::newRow("INSERT of a number sent")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (CAST(? + CAST(0 AS numeric) AS text))" << huge << stored << "1";
        QTest::newRow("UPDATE of a number sent")
            << "UPDATE {T} SET C_BeiZhu = CAST(? + CAST(0 AS numeric) AS text) WHERE ID = 1" << huge << stored << "1";
        // A small number is long as well: a minus, a zero, a point and 16,383 places make 16,386
        // characters, two past the bound.
        QTest::newRow("UPDATE of a small number sent, signed")
            << "UPDATE {T} SET C_BeiZhu = CAST(-CAST(? AS numeric) AS text) WHERE ID = 1" << QVariantList{QStringLiteral("1e-16383")}
            << stored << "1";
        // The long text is the second output of the sub-select, and the star hides which column it
        // goes to. The bound must follow the star place by place: the first output to
        // C_YuanGongID, the second to C_BeiZhu.
        QTest::newRow("INSERT through a star")
            << "INSERT INTO {T} (C_YuanGongID, C_BeiZhu) SELECT s.* FROM (SELECT 'ann' AS a, CAST(CAST(? AS numeric) AS text) AS b) s"
            << huge << stored << "1";
        QTest::newRow("INSERT through a star, short")
            << "INSERT INTO {T} (C_YuanGongID, C_BeiZhu) SELECT s.* FROM (SELECT 'ann' AS a, CAST(CAST(? AS numeric) AS text) AS b) s"
            << QVariantList{QStringLiteral("12")} << "" << "1";
        QTest::newRow("UPDATE through a star in a sub-select")
            << "UPDATE {T} SET C_BeiZhu = (SELECT s.* FROM (SELECT CAST(CAST(? AS numeric) AS text) AS b) s) WHERE ID = 1" << huge
            << stored << "1";
        // The text begins with WITH, so run() sends it as a query though it writes. The bound on
        // what is stored has to hold on that way too.
        QTest::newRow("INSERT through a WITH query's star")
            << "WITH w AS (SELECT CAST(CAST(? AS numeric) AS text) AS b) INSERT INTO {T} (C_BeiZhu) SELECT * FROM w" << huge << stored
            << "1";
        QTest::newRow("INSERT of a number written")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (CAST(CAST('1e131000' AS numeric) AS text))" << QVariantList() << stored << "1";
        // round takes up to 16,383 places: a scale written is its own, one
        // sent may be any. 1e10000 to 16,370 places is 26,372 characters.
        const QVariantList tenThousand{QStringLiteral("1e10000")};
        // %1 is the number of places, written as a number in some rows and sent as a value in
        // others. Written, it counts as what it says: 10,001 digits, the point and 2,000 places
        // make 12,002 characters, which fits.
        const QString rounded = QStringLiteral("CAST(round(CAST(? AS numeric), %1) AS text)");
        QTest::newRow("round to 2,000 places, UPDATE")
            << "UPDATE {T} SET C_BeiZhu = " + rounded.arg(2000) + " WHERE ID = 1" << tenThousand << "" << "1";
        QTest::newRow("round to 16,370 places, UPDATE")
            << "UPDATE {T} SET C_BeiZhu = " + rounded.arg(16370) + " WHERE ID = 1" << tenThousand << stored << "1";
        QTest::newRow("round to 16,370 places, INSERT")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (" + rounded.arg(16370) + ")" << tenThousand << stored << "1";
        QTest::newRow("round to 16,370 places sent, INSERT")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (" + rounded.arg(QStringLiteral("?")) + ")"
            << QVariantList{QStringLiteral("1e10000"), 16370} << stored << "1";
        // The 1 takes one digit and the point another, so 16,383 places make 16,385 characters,
        // one past the bound.
        QTest::newRow("round to 16,383 places sent, UPDATE")
            << "UPDATE {T} SET C_BeiZhu = " + rounded.arg(QStringLiteral("?")) + " WHERE ID = 1"
            << QVariantList{QStringLiteral("1"), 16383} << stored << "1";
        // The place where a written scale stops fitting: 16,370 places make 16,372 characters and
        // are stored, and the 16,383 of the next row make 16,385 and are not.
        QTest::newRow("round of 1 to 16,370 places, INSERT")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (CAST(round(1, 16370) AS text))" << QVariantList() << "" << "1";
        QTest::newRow("round of 1 to 16,383 places, INSERT")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (CAST(round(1, 16383) AS text))" << QVariantList() << stored << "1";
        QTest::newRow("round of a number written to 16,383 places, UPDATE")
            << "UPDATE {T} SET C_BeiZhu = CAST(round(CAST('1e-5' AS numeric), 16383) AS text) WHERE ID = 1" << QVariantList()
            << stored << "1";
        // A cast to numeric(p, s) writes s places whatever its value has,
        // and a negative s as many zeros before the point.
        const auto product = [](const QString& factor) {
            // A product has as many places, or as many zeros, as its factors together. 16 factors
            // of 1,000 would be 16,000 and fit; the seventeenth passes 16,384, although the values
            // sent are as short as a single 0.
            return "UPDATE {T} SET C_BeiZhu = CAST(" + QStringList(17, factor).join(QStringLiteral(" * ")) + " AS text) WHERE ID = 1";
        };
        QTest::newRow("17 zeros of 1,000 places multiplied")
            << product(QStringLiteral("CAST(? AS numeric(1000, 1000))")) << QVariantList(17, QStringLiteral("0")) << stored << "1";
        // A scale of -1000 rounds to a multiple of 1e1000, so 9e999 becomes 1e1000, a 1 with a
        // thousand zeros. Seventeen of them multiplied are a 1 with 17,000 zeros.
        QTest::newRow("17 numbers of 1,000 zeros multiplied")
            << product(QStringLiteral("CAST(? AS numeric(1, -1000))")) << QVariantList(17, QStringLiteral("9e999")) << stored << "1";
        // 1e-16383 less 487 is -486.999…9: three whole digits beside 16,383 places.
        QTest::newRow("a small number sent less a whole one")
            << "UPDATE {T} SET C_BeiZhu = CAST(CAST(? AS numeric) - 487 AS text) WHERE ID = 1" << QVariantList{QStringLiteral("1e-16383")}
            << stored << "1";
        // No cast to text is written; PostgreSQL makes one when it puts a number into a text
        // column. The size of that unwritten text is bounded like that of a written cast, and
        // through abs and both branches of the CASE.
        QTest::newRow("a small number sent in a CASE, less a whole one")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (abs(CASE WHEN ? > 0 THEN CAST(? AS numeric) ELSE 1 END) - 487)"
            << QVariantList{1, QStringLiteral("1e-16383")} << stored << "1";
        // A CASE's type is its branches' common one: an integer first, a number after.
        QTest::newRow("a CASE of an integer and a small number, less a whole one")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (abs(CASE WHEN ? > 0 THEN length(?) ELSE CAST(? AS numeric) END) - 487)"
            << QVariantList{0, QStringLiteral("a"), QStringLiteral("1e-16383")} << stored << "1";
        // The first part is the length of a NULL, so it is NULL and the second is taken, with its
        // 16,383 places. A check that took the type of a COALESCE from its first part would see an
        // integer of a few digits.
        QTest::newRow("a COALESCE of an integer and a small number, less a whole one")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (COALESCE(length(?), CAST(? AS numeric)) - 487)"
            << QVariantList{QVariant(), QStringLiteral("1e-16383")} << stored << "1";
        // The cast makes 1.50 of the value, four characters. It is the accepted side of the rows
        // on numeric(p, s) above.
        QTest::newRow("a number of 2 places stored")
            << "UPDATE {T} SET C_BeiZhu = CAST(CAST(? AS numeric(12, 2)) AS text) WHERE ID = 1" << QVariantList{QStringLiteral("1.5")}
            << "" << "1";
        // PostgreSQL lowers Ⱥ and Ⱦ, two bytes each, to three.
        QTest::newRow("lower of a value sent, INSERT")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (lower(?))" << QVariantList{QString(5462, QChar(0x023A))} << stored << "1";
        // 5,000 letters become 15,000 bytes and fit. The 5,462 of the row before are 10,924 bytes
        // as sent, under the bound, and 16,386 once lowered, over it; 5,461 would have been
        // 16,383.
        QTest::newRow("lower of a short value sent, INSERT")
            << "INSERT INTO {T} (C_BeiZhu) VALUES (lower(?))" << QVariantList{QString(5000, QChar(0x023E))} << "" << "1";
    }
    // Runs on both engines, with different demands. On PostgreSQL each row is refused or answered
    // as listed, and the answers given beside a refusal are not compared. On SQLite the statement
    // just has to run, and the bound is then checked on what it stored.
    void storedTextIsBounded() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        // SQLite makes such numbers Inf.
        if (fx->postgres()) {
            expect(tables(sql), values, refused, answer);
        } else {
            try {
                run(tables(sql), values);
            } catch (const WireError& e) {
                QFAIL(qPrintable(e.message()));
            }
        }
        // Whatever way the statement ended, each note now in the log is measured in UTF-8 bytes,
        // since the bound is one of bytes and not of characters. This is read through the
        // fixture's own connection and does not depend on what the server reports.
        QSqlQuery q(fx->db());
        QVERIFY(q.exec(tables(QStringLiteral("SELECT C_BeiZhu FROM {T}"))));
        while (q.next()) QVERIFY2(q.value(0).toString().toUtf8().size() <= kMaxStoredText, qPrintable(q.value(0).toString().left(20)));
    }

    // Bytes sent where a text belongs are kept by PostgreSQL as their hex
    // text, two digits a byte: weighed so on either engine; a picture
    // column keeps a picture whole.
    void bytesStoredAsTheirText_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("refused");
        const QString stored = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        const QString insert = QStringLiteral("INSERT INTO {T} (C_BeiZhu) VALUES (?)");
        const QString picture = QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing, V_XiangPian) VALUES ('p', ?)");
        // A byte is two hex digits and the whole begins with \x, which takes the 2 that is
        // subtracted first. With 16,384 the bound is 8,191 bytes: 2 + 2 * 8,191 = 16,384. One byte
        // more makes 16,386.
        QTest::newRow("into a text, at the bound") << insert << (kMaxStoredText - 2) / 2 << "";
        QTest::newRow("into a text, a byte over") << insert << (kMaxStoredText - 2) / 2 + 1 << stored;
        // The same table has a column for pictures, and this statement leaves it out. The choice
        // between bytes kept whole and bytes weighed as text has to be made by column and not by
        // table.
        QTest::newRow("into a text beside a picture")
            << "INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing, C_BeiZhu) VALUES ('p', ?)" << (kMaxStoredText - 2) / 2 + 1
            << stored;
        QTest::newRow("a picture of 1 MiB") << picture << (1 << 20) << "";
        // No row has ID 0, so the answer is 0 rows. What is tested is that 1 MiB for the picture
        // column passes in an UPDATE's SET as it does in an INSERT's list.
        QTest::newRow("a picture updated")
            << "UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET V_XiangPian = ? WHERE ID = 0" << (1 << 20) << "";
    }
    void bytesStoredAsTheirText() {
        QFETCH(QString, sql);
        QFETCH(int, bytes);
        QFETCH(QString, refused);
        // There is no skip for SQLite here, the refusal is expected on both engines. The rows
        // carry no answer; it follows from the statement, 1 for an INSERT and 0 for the UPDATE
        // that finds nothing.
        expect(tables(sql), {QByteArray(bytes, 'b')}, refused, sql.startsWith(QLatin1String("UPDATE")) ? "0" : "1");
    }

    // A read is wrapped to measure each row as it is made: its outputs are
    // made once, not once for the measure and again for the row.
    void wrappedReadMakesItsOutputsOnce() {
        if (!fx->postgres()) QSKIP("PostgreSQL's wrapper of a read");
        const auto c = pgcheck::check(tables(QStringLiteral("SELECT lower(C_BeiZhu) AS v FROM {T}")));
        QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
        QSqlQuery q(fx->db());
        // With VERBOSE the plan lists the outputs each of its nodes works out. The text explained
        // is the one the server would run for this read, wrapper included, so a call repeated for
        // the measuring would show up as a second lower( in the plan.
        QVERIFY(q.exec(QStringLiteral("EXPLAIN (VERBOSE) ") + pgcheck::runText(*c, 1 << 20)));
        qsizetype made = 0;
        while (q.next()) made += q.value(0).toString().count(QStringLiteral("lower("));
        QCOMPARE(made, qsizetype(1));
    }

    // The shop's widest search, 14 columns of the repair orders at their
    // longest with a search box's longest pattern, costs well under what
    // one row may.
    void widestSearchWellInside() {
        // 14 columns, under the 16 a LIKE may search. The statement is put together with
        // fuzzyWhere(), the client's own function, so a change there is measured here.
        QStringList columns;
        for (const char* c : {"I_YWBH", "C_YWLB", "C_GDLB", "C_CLQK", "C_CLSM", "I_KHBH", "C_KHXM", "C_KHLB", "I_KHDH", "I_KHSJ",
                              "C_KHDZ", "I_DQBH", "C_DQLB", "C_DQPZ"})
            columns << QString::fromLatin1(c);
        const auto c = pgcheck::check(QStringLiteral("SELECT * FROM WXYW_WeiXiuanZhungYeWuXiangXi_SJB WHERE ") + fuzzyWhere(columns) +
                                      QStringLiteral(" ORDER BY ID LIMIT 20 OFFSET 0"));
        QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
        // The pattern fills the allowed length exactly: a wildcard, 256 Chinese characters of
        // three bytes each, and a wildcard. No statement is run; the cost is worked out from the
        // checked tree and this one value.
        const pgcost::RowCost row =
            pgcost::rowCost(*c->cost, {QLatin1Char('%') + QString(kMaxLikePattern - 2, QChar(0x7EF4)) + QLatin1Char('%')});
        qInfo("widest search: %.0f%% of a row's work, %.1f MB", 100 * row.work / pgcost::kMaxRowWork, row.memory / (1 << 20));
        // Its texts lowered may be half as long again (Ⱥ, two bytes, lowers
        // to ⱥ, three): some 60 %.
        QVERIFY(row.work < pgcost::kMaxRowWork * 2 / 3);
        // Two thirds of the work and an eighth of the memory are the room this test insists on. If
        // weighing becomes heavier or the search wider, it fails here while the shop's search
        // still runs and long before the server would begin to refuse it.
        QVERIFY(row.memory < pgcost::kMaxRowMemory / 8);
    }
    // Qt Test pairs a slot with its _data slot by name, so it does not matter that other tests
    // stand between the two.
    void rowCostIsBounded() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        if (!refused.isEmpty() && !fx->postgres()) QSKIP("PostgreSQL's bound on one row");
        expect(tables(sql), values, refused, answer);
    }

    // PostgreSQL reads the deparsed text again and recurses once a level of
    // its tree (the deparser writes a parenthesis for each link of a chain):
    // a tree deeper than it surely reads is refused before it runs, and one
    // at the bound, of every shape that nests, runs there. The shop's
    // longest statement runs.
    void depthIsBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deep");  // SQLite has a bound of its own
        const QString deep = QStringLiteral("语句过于复杂（嵌套超过 1000 层）");
        // SELECT, n times a, middle, n times b.
        const auto nest = [](const QString& a, int n, const QString& middle, const QString& b) {
            // nest("LOWER(", 2, "'X'", ")") gives SELECT LOWER(LOWER('X')). The opening and
            // closing parts are repeated the same number of times, so the parentheses match at any
            // depth.
            return QStringLiteral("SELECT ") + a.repeated(n) + middle + b.repeated(n);
        };
        // With 998 additions this is refused, and with the 997 of the row named at the bound it
        // runs and gives 5 + 997 = 1002. The two rows fix the bound from both sides.
        QTest::newRow("a chain one level too deep") << QStringLiteral("SELECT 5") + QStringLiteral("+1").repeated(998)
                                                    << QVariantList() << deep << "" << true;
        // The text is 8 + 2 * 4,087 = 8,182 bytes. It is short enough to look harmless by its
        // length, which is why depth is counted from the tree.
        QTest::newRow("a chain of 4,088 terms under 8 KiB")
            << QStringLiteral("SELECT 5") + QStringLiteral("+1").repeated(4087) << QVariantList() << deep << "" << true;
        QTest::newRow("a chain at the bound") << QStringLiteral("SELECT 5") + QStringLiteral("+1").repeated(997)
                                              << QVariantList() << "" << "1002" << true;
        QTest::newRow("a join of texts at the bound")
            << QStringLiteral("SELECT 'a'") + QStringLiteral("||'b'").repeated(997) << QVariantList() << ""
            << "a" + QString(997, QLatin1Char('b')) << true;
        QTest::newRow("calls at the bound") << nest(QStringLiteral("LOWER("), 997, QStringLiteral("'X'"), QStringLiteral(")"))
                                            << QVariantList() << "" << "x" << true;
        QTest::newRow("COALESCE at the bound")
            << nest(QStringLiteral("COALESCE(NULL,"), 997, QStringLiteral("7"), QStringLiteral(")")) << QVariantList() << ""
            << "7" << true;
        // Half as many as the calls above and also at the bound, so a CASE inside a CASE takes two
        // levels for each one: 498 * 2 = 996, and one more would be 998. The sub-selects of the
        // next row, 332 at three levels each, come to the same 996.
        QTest::newRow("CASE at the bound")
            << nest(QStringLiteral("CASE WHEN 1 = 1 THEN "), 498, QStringLiteral("8"), QStringLiteral(" END")) << QVariantList()
            << "" << "8" << true;
        QTest::newRow("sub-selects at the bound")
            << nest(QStringLiteral("(SELECT "), 332, QStringLiteral("9"), QStringLiteral(")")) << QVariantList() << "" << "9"
            << true;
        // Sub-selects in FROM are bounded by their number first.
        QTest::newRow("sub-selects in FROM, as many as may be")
            << "SELECT COUNT(*) FROM " + QStringLiteral("(SELECT * FROM ").repeated(11) + "{T} x" +
                   QStringLiteral(") x").repeated(11)
            << QVariantList() << "" << "5" << true;
        // 499 sub-selects and a table would also pass the 12 items that FROM may hold. The refusal
        // expected is the one for depth, so depth has to be judged before the items are counted.
        QTest::newRow("sub-selects in FROM one level too deep")
            << "SELECT COUNT(*) FROM " + QStringLiteral("(SELECT * FROM ").repeated(499) + "{T} x" +
                   QStringLiteral(") x").repeated(499)
            << QVariantList() << deep << "" << true;
        // The merchant settlement lists the rows it settles, and its
        // merchant: as many values as a statement may carry.
        QVariantList values;
        // Numbers 1 to 4,095 and then the name, 4,096 values in all. Only ann's two rows have an
        // ID in the list and her name as well, so the count is 2. A long list is wide and not
        // deep, and the last column says so: this row runs on SQLite too.
        for (int i = 1; i < 4096; ++i) values << qint64(i);
        values << QStringLiteral("ann");
        QTest::newRow("a settlement's list of 4,095 rows")
            << "SELECT COUNT(*) FROM {T} WHERE ID IN (" + QStringLiteral("?,").repeated(4094) + "?) AND C_YuanGongID = ?"
            << values << "" << "2" << false;
    }
    void depthIsBounded() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        QFETCH(bool, deep);
        // Two kinds of row are left out on SQLite: those expecting a refusal and those so deep
        // that SQLite's own limit could stop them though PostgreSQL runs them.
        if (!fx->postgres() && (deep || !refused.isEmpty())) QSKIP("PostgreSQL's reading of the text");
        expect(tables(sql), values, refused, answer);
    }

    // Each row: the shop's statement runs on both engines with its answer,
    // or PostgreSQL refuses the shape before it runs.
    void shapes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");  // how the answer begins; empty: it runs
        QTest::addColumn<QString>("answer");

        // client/kit/Data.cpp: a number looked up in every place it may be
        // held, and taken where it is held nowhere (seven tables and
        // sub-selects in FROM, the shop's widest).
        QStringList parts, free;
        QVariantList range, number{QStringLiteral("D4"), QStringLiteral("2024-01-01 00:00:00")};
        // Values go in by position, so the lists grow in step with the texts: two bounds for each
        // branch of the UNION ALL, ten in all, and one number for each NOT EXISTS after the two
        // that the INSERT stores, seven in all.
        for (const QString& place : kLoanPlaces) {
            parts << QStringLiteral("SELECT I_DH AS N FROM %1 WHERE I_DH >= ? AND I_DH <= ?").arg(place);
            range << QStringLiteral("D0") << QStringLiteral("D9");
            free << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE I_DH = ?)").arg(place);
            number << QStringLiteral("D4");
        }
        QTest::newRow("UNION ALL of every place") << parts.join(QStringLiteral(" UNION ALL ")) << range << "" << "D1";
        QTest::newRow("NOT EXISTS in every place")
            << "INSERT INTO {N} (C_DanHao, T_FaShengShiJian) SELECT ?, ? WHERE " + free.join(QStringLiteral(" AND ")) << number << ""
            << "1";
        // client/repair/PartsStock.cpp
        QTest::newRow("EXISTS of an open order")
            << "INSERT INTO {P} (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) "
               "SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM {O} WHERE I_YWBH = ? AND CTQX = ?)"
            << QVariantList{"Y1", "J1", "part", "1.00", "1", "1.00", "", "", "Y1", "open"} << "" << "1";
        // The sub-select names the row being deleted by the table's full name, as this DELETE
        // gives its table no alias. Part 7 belongs to order Y1, which is open, so one row goes.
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
        // Both ledger rows are of 2024 and one of them is month 01. A list of plain values is
        // allowed, also with a single value in it, unlike the same words over a sub-select further
        // down.
        QTest::newRow("lists of values")
            << "SELECT COUNT(*) FROM {L} WHERE C_NianFen IN (?, ?) AND C_YueDu IN (?)" << QVariantList{"2024", "2023", "01"} << ""
            << "1";
        // client/finance/CashBook.cpp, client/kit/PagedList.cpp
        QTest::newRow("a sub-select's value")
            << "SELECT COALESCE((SELECT CAST(ID AS TEXT) FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZiMingCheng = ? ORDER BY ID LIMIT 1), '')"
            << QVariantList{"none"} << "" << "";
        // The page idiom of the client: newest rows first inside, put back in rising order
        // outside. There is one order, so its ID 5 is the first value.
        QTest::newRow("a sub-select in FROM")
            << "SELECT * FROM (SELECT ID FROM {O} ORDER BY ID DESC LIMIT ?) AS p ORDER BY ID" << QVariantList{20} << "" << "5";

        // What the shop never sends. Over a sub-select: a hashed sub-plan.
        const QString in = QStringLiteral("语句中有不支持的写法（对子查询的 IN、ANY 或 ALL）");
        // Hashed, this would keep 100,000,000 texts of some 16,000 characters, about 1.6 TB, and a
        // NOT IN cannot stop at the first row that differs. The three rows after it write the same
        // kind of comparison in other ways, and each must get the same refusal.
        QTest::newRow("NOT IN over a recursion")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000000) "
               "SELECT count(*) AS c FROM {W} x WHERE NOT x.I_BH IN (SELECT ? || CAST(r.n AS text) FROM r)"
            << QVariantList{QString(16000, QLatin1Char('a'))} << in << "";
        QTest::newRow("IN over a sub-select") << "SELECT COUNT(*) FROM {W} WHERE I_BH IN (SELECT C_DanHao FROM {N})" << QVariantList()
                                              << in << "";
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
        const QString unionOnly = QStringLiteral("语句中有不支持的写法（UNION，只能用 UNION ALL）");
        // Plain UNION removes duplicates and must hold or sort the rows to do so. UNION ALL passes
        // them on one by one, which is why the refusal points to it.
        QTest::newRow("UNION") << "SELECT I_BH FROM {W} UNION SELECT C_DanHao FROM {N}" << QVariantList() << unionOnly << "";
        QTest::newRow("recursive UNION")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION SELECT n + 1 FROM r WHERE n < 10) SELECT count(*) FROM r" << QVariantList()
            << unionOnly << "";
        // Refused only for its place: the same UNION ALL runs at the top of a statement and in a
        // WITH query, as other rows show.
        QTest::newRow("UNION ALL in a sub-select")
            << "SELECT COUNT(*) FROM (SELECT I_BH FROM {W} UNION ALL SELECT C_DanHao FROM {N}) u" << QVariantList()
            << "语句中有不支持的写法（子查询中的 UNION ALL）" << "";
        // An EXISTS PostgreSQL does not join may be hashed.
        const QString placed = QStringLiteral("语句中有不支持的写法（EXISTS 只能用 AND 连接在 WHERE 的条件中）");
        const QString exists = QStringLiteral("语句中有不支持的写法（EXISTS 的子查询）");
        // %1 takes what a row adds at the end of the sub-select, a GROUP BY or a LIMIT; with an
        // empty string it is the plain form. The first group of rows puts that plain form in
        // places where it may not stand, the second puts it in a proper place and changes what is
        // inside.
        const QString correlated = QStringLiteral("EXISTS (SELECT 1 FROM {N} n WHERE n.C_DanHao = x.I_BH%1)");
        QTest::newRow("EXISTS under OR")
            << "SELECT COUNT(*) FROM {W} x WHERE x.I_BH = 'a' OR " + correlated.arg(QString()) << QVariantList() << placed << "";
        QTest::newRow("EXISTS in the outputs")
            << "SELECT " + correlated.arg(QString()) + " FROM {W} x" << QVariantList() << placed << "";
        QTest::newRow("EXISTS in a CASE")
            << "SELECT COUNT(*) FROM {W} x WHERE CASE WHEN " + correlated.arg(QString()) + " THEN true ELSE false END"
            << QVariantList() << placed << "";
        QTest::newRow("EXISTS in JOIN ON")
            << "SELECT COUNT(*) FROM {W} x LEFT JOIN {O} o ON o.I_YWBH = x.I_BH AND " + correlated.arg(QString()) << QVariantList()
            << placed << "";
        QTest::newRow("EXISTS in HAVING")
            << "SELECT x.I_BH FROM {W} x GROUP BY x.I_BH HAVING " + correlated.arg(QString()) << QVariantList() << placed << "";
        QTest::newRow("EXISTS with GROUP BY")
            << "SELECT COUNT(*) FROM {W} x WHERE " + correlated.arg(QStringLiteral(" GROUP BY n.ID")) << QVariantList() << exists << "";
        QTest::newRow("EXISTS with LIMIT")
            << "SELECT COUNT(*) FROM {W} x WHERE " + correlated.arg(QStringLiteral(" LIMIT 1")) << QVariantList() << exists << "";
        QTest::newRow("EXISTS with OFFSET")
            << "SELECT COUNT(*) FROM {W} x WHERE " + correlated.arg(QStringLiteral(" OFFSET 0")) << QVariantList() << exists << "";
        QTest::newRow("EXISTS with WITH")
            << "SELECT COUNT(*) FROM {W} x WHERE EXISTS (WITH w AS (SELECT C_DanHao FROM {N}) SELECT 1 FROM w WHERE w.C_DanHao = x.I_BH)"
            << QVariantList() << exists << "";
        // An aggregate without GROUP BY gives one row even when it reads none, so this EXISTS is
        // true for each outer row. It is not a test for matching rows and cannot be turned into a
        // join.
        QTest::newRow("EXISTS of an aggregate")
            << "SELECT COUNT(*) FROM {W} x WHERE EXISTS (SELECT MAX(n.ID) FROM {N} n WHERE n.C_DanHao = x.I_BH)" << QVariantList()
            << exists << "";
        // A recursion's rows have no bound but the time limit: never hashed.
        const QString recursion = QStringLiteral("语句中有不支持的写法（WITH RECURSIVE 的查询只能单独在 FROM 中读取）");
        // A recursion that would give 100,000,000 rows if it were allowed to end. The rows below
        // start with it and differ in how they read r, and each is refused before a step is taken.
        const QString rows = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000000) ");
        QTest::newRow("a recursion joined")
            << rows + "SELECT COUNT(*) FROM {W} x JOIN r ON x.I_BH = ? || CAST(r.n AS text)" << QVariantList{"a"} << recursion << "";
        QTest::newRow("a recursion in EXISTS")
            << rows + "SELECT COUNT(*) FROM {W} x WHERE EXISTS (SELECT 1 FROM r WHERE ? || CAST(r.n AS text) = x.I_BH)"
            << QVariantList{"a"} << recursion << "";
        QTest::newRow("a recursion through a WITH query")
            << rows + ", q AS (SELECT n FROM r) SELECT COUNT(*) FROM q" << QVariantList() << recursion << "";
        QTest::newRow("a recursion in a sub-select")
            << "SELECT COUNT(*) FROM {W} x JOIN (" + rows + "SELECT ? || CAST(n AS text) AS t FROM r) q ON q.t = x.I_BH"
            << QVariantList{"a"} << "语句中有不支持的写法（子查询中的 WITH RECURSIVE）" << "";
        // Here the recursion is read alone in the FROM of the sub-select that defines it, which is
        // the permitted use. It gives 1, 2 and 3, so the count equals 3 and the single row of the
        // wages table is found.
        QTest::newRow("a recursion for a sub-select's value")
            << "SELECT COUNT(*) FROM {W} WHERE (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) "
               "SELECT COUNT(*) FROM r) = 3"
            << QVariantList() << "" << "1";
        QTest::newRow("a recursion's term joined")
            << "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT r.n + 1 FROM r, {W} x WHERE r.n < 10) SELECT COUNT(*) FROM r"
            << QVariantList() << recursion << "";
        // r stands alone in FROM here, but the EXISTS would join it to another table. The refusal
        // is the one for where an EXISTS may stand, not the one for recursions.
        QTest::newRow("a recursion read with EXISTS")
            << rows + "SELECT COUNT(*) FROM r WHERE EXISTS (SELECT 1 FROM {W} x WHERE x.I_BH = CAST(r.n AS text))" << QVariantList()
            << placed << "";
    }
    void shapes() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        // Done before the check below, since pgcheck::check() is called on the text directly and
        // would not know the placeholders.
        sql = tables(sql);
        if (!refused.isEmpty()) {
            if (!fx->postgres()) QSKIP("PostgreSQL's shapes");
            // Refused as read, before any value comes.
            QVERIFY2(pgcheck::check(sql)->refusal.startsWith(refused), qPrintable(pgcheck::check(sql)->refusal));
        } else {
            // Only rows that run need data. A refused row first shows that the check alone refuses
            // it, from the text and without values, and then goes through expect() like the rest
            // to show that the server gives the same refusal.
            seedShapes();
        }
        expect(sql, values, refused, answer);
    }

    // What the check builds of a text's names is counted before it is
    // built: stars over stars, a level's columns, the FROM items' columns
    // and the parts the names stand for. Stars up to PostgreSQL's own limit
    // of a target list run.
    void namesAreBoundedBeforeBuilt_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        const QString level = QStringLiteral("语句过于复杂（一层查询的列超过 1664 个）");
        // stars(3) gives "*, *, *". With 8 columns in the log, 208 stars are 8 * 208 = 1,664
        // columns, the most one level may have, and 209 are 1,672.
        const auto stars = [](int n) { return QStringLiteral("*, ").repeated(n - 1) + QLatin1Char('*'); };
        // The log has 8 columns.
        QTest::newRow("stars at a level's bound")
            << "SELECT COUNT(*) FROM (SELECT " + stars(208) + " FROM {T}) s" << "" << "5";
        QTest::newRow("one star past it") << "SELECT COUNT(*) FROM (SELECT " + stars(209) + " FROM {T}) s" << level << "";
        // Neither side is too wide, 120 * 8 = 960 columns each. Together the outer level would
        // have 1,920 to look after, so the columns of a FROM list have to be added up and not
        // judged one by one.
        QTest::newRow("a level's FROM list past it")
            << "SELECT COUNT(*) FROM (SELECT " + stars(120) + " FROM {T}) a, (SELECT " + stars(120) + " FROM {T}) b" << level << "";
        // Ten stars over two tables, then ten over that at every level: six
        // levels would name 16 million columns.
        QString nested = "SELECT " + stars(10) + " FROM {T} a, {U} b";
        // Each turn wraps the text in one more SELECT of ten stars, so the number of columns grows
        // tenfold with a few dozen characters. The refusal must come from counting: a check that
        // first built the list and then measured it would already have spent the memory.
        for (int i = 0; i < 5; ++i) nested = "SELECT " + stars(10) + " FROM (" + nested + ") l" + QString::number(i);
        QTest::newRow("stars over stars, six levels") << nested << level << "";
        // Each branch reads 150 * 8 = 1,200 columns but hands out one, x. Every level is within
        // its 1,664, and it is the two inner lists together, 2,400, that pass the 2,048 for the
        // statement's FROM items.
        const QString branch = "(SELECT 1 AS x FROM (SELECT " + stars(150) + " FROM {T}) a) ";
        QTest::newRow("FROM items' columns past their bound")
            << "SELECT COUNT(*) FROM " + branch + "p, " + branch + "q"
            << QStringLiteral("语句过于复杂（FROM 中各项的列共超过 2048 个）") << "";
        QStringList rows, refs;
        // The column x stands for 400 values, one from each row of the VALUES list, and it is
        // named 400 times: 160,000 parts to follow, past 131,072. Neither list is long by itself.
        for (int i = 0; i < 400; ++i) {
            rows << QStringLiteral("('b%1')").arg(i);
            refs << QStringLiteral("u.x = 'a'");
        }
        QTest::newRow("a column of many rows named again and again")
            << "WITH u(x) AS (VALUES " + rows.join(QStringLiteral(", ")) + ") SELECT COUNT(*) FROM u WHERE " +
                   refs.join(QStringLiteral(" OR "))
            << QStringLiteral("语句过于复杂（列的展开超过 131072 个）") << "";
    }
    void namesAreBoundedBeforeBuilt() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        if (!fx->postgres()) QSKIP("PostgreSQL's reading of the text");
        expect(tables(sql), {}, refused, answer);
    }

    // PostgreSQL merges a sub-select in FROM (and a WITH query it inlines)
    // into the query around it, copying an output's expression at every
    // reference, while planning, where no cancel reaches: K references over
    // L levels are K^L copies. Such a text is refused as it is read, in
    // every form that merges (inlined WITH queries, an EXISTS made a join,
    // a star, a scalar sub-select naming an outer output); one under the
    // bound runs. Each runs under a watch that ends a database process
    // past 1.5 GB (without the bound, seven levels of ten took one past
    // 14 GB).
    void plannedCopiesAreBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        const QString complex = QStringLiteral("语句过于复杂（计划中的表达式超过 32768 个节点）");
        // Level i names level i - 1's output k times.
        const auto terms = [](const QString& term, int k) { return QStringList(k, term).join(QStringLiteral(" + ")); };
        // nested(2, 1) is SELECT s1.v + s1.v AS v FROM (SELECT ID AS v FROM the log) s1. The text
        // grows with k times the levels while the expression PostgreSQL ends up with grows as k to
        // the power of the levels: nested(10, 5) has 50 terms written and 100,000 once merged.
        const auto nested = [&](int k, int levels) {
            QString q = QStringLiteral("SELECT ID AS v FROM {T}");
            for (int i = 1; i <= levels; ++i)
                q = QStringLiteral("SELECT %1 AS v FROM (%2) s%3").arg(terms(QStringLiteral("s%1.v").arg(i), k), q).arg(i);
            return q;
        };
        // The same tower built from WITH queries l0, l1 and so on. how goes between AS and the
        // parenthesis and carries its own blank at the end, so an empty string leaves the plain
        // form.
        const auto with = [&](int k, int levels, const QString& how) {
            QStringList parts{QStringLiteral("l0 AS %1(SELECT ID AS v FROM {T})").arg(how)};
            for (int i = 1; i <= levels; ++i)
                parts << QStringLiteral("l%1 AS %2(SELECT %3 AS v FROM l%4)").arg(i).arg(how, terms(QStringLiteral("l%1.v").arg(i - 1), k)).arg(i - 1);
            return QStringLiteral("WITH %1 SELECT l%2.v FROM l%2").arg(parts.join(QStringLiteral(", "))).arg(levels);
        };
        QTest::newRow("sub-selects, 10 over 5 levels") << nested(10, 5) << complex << "";
        QTest::newRow("sub-selects, 10 over 6 levels") << nested(10, 6) << complex << "";
        // Fewer references but more levels: 4 to the power of 10 is 1,048,576 copies. It shows
        // that the bound does not depend on how many terms stand at one level.
        QTest::newRow("sub-selects, 4 over 10 levels") << nested(4, 10) << complex << "";
        QTest::newRow("WITH queries, 10 over 5 levels") << with(10, 5, QString()) << complex << "";
        QTest::newRow("WITH NOT MATERIALIZED, 10 over 5 levels")
            << with(10, 5, QStringLiteral("NOT MATERIALIZED ")) << complex << "";
        QTest::newRow("an EXISTS's sub-select, 10 over 5 levels")
            << "SELECT ID FROM {T} x WHERE EXISTS (SELECT 1 FROM (" + nested(10, 5) + ") e WHERE e.v = x.ID)" << complex << "";
        QTest::newRow("a star over sub-selects, 10 over 5 levels") << "SELECT * FROM (" + nested(10, 5) + ") z" << complex << "";
        // The tower has one level less, 10,000 copies, and the scalar sub-select names its output
        // ten times. The merging goes on into a sub-select that refers to the query around it, so
        // the total is again 100,000.
        QTest::newRow("a scalar sub-select naming an outer output, 10 over 5 levels")
            << "SELECT (SELECT " + terms(QStringLiteral("z.v"), 10) + " FROM {T} y WHERE y.ID = 1) AS w FROM (" + nested(10, 4) +
                   ") z"
            << complex << "";
        // 9 over 4 levels: 29,529 nodes; the smallest ID is 1.
        QTest::newRow("sub-selects under the bound") << nested(9, 4) + " ORDER BY v" << "" << "6561";
        // The ID of the first row is added up 5 * 5 * 5 * 5 * 5 = 3,125 times. The ORDER BY is
        // needed in both accepted rows: without it any row of the log might come first and the sum
        // would be another multiple.
        QTest::newRow("WITH queries under the bound") << with(5, 5, QString()) + " ORDER BY v" << "" << "3125";
    }
    void plannedCopiesAreBounded() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        if (!fx->postgres()) QSKIP("PostgreSQL's planner");
        // The watch starts before the text is checked or run. If the processes cannot be watched,
        // the row is skipped and not run, because a text that got past the bound would then have
        // nothing to stop it.
        BackendMemoryGuard guard(fx->db().databaseName());
        if (!guard.watching()) QSKIP("the database's processes are not to be watched from here");
        sql = tables(sql);
        if (!refused.isEmpty())
            QVERIFY2(pgcheck::check(sql)->refusal.startsWith(refused), qPrintable(pgcheck::check(sql)->refusal));
        expect(sql, {}, refused, answer);
        // Two demands on a row that went well: no process had to be ended, and none grew by 512
        // MiB. The second is the stricter one, since the watch steps in far later than that.
        QCOMPARE(guard.ended(), 0);
        QVERIFY2(guard.largestGrowth() < (qint64(512) << 20), qPrintable(QString::number(guard.largestGrowth())));
    }

    // Forms PostgreSQL copies a part of as it reads or plans them, where no
    // cancel reaches, and that the shop never writes: a BETWEEN's or an
    // IN's left side more than a column or a value (copied twice, or once
    // an item; nested, 2^L copies), IN items naming columns, BETWEEN
    // SYMMETRIC, CASE x WHEN (x copied into each WHEN), a HAVING without
    // GROUP BY (copied into the WHERE), more UNION ALL branches than the
    // shop's (a condition on a WITH query's outputs copied into each),
    // more aggregates sorting their own rows than a few. Refused as read;
    // the shop's forms at the bounds run on both engines.
    void copiedFormsRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("answer");
        // Joins n copies of one branch with UNION ALL. The rows below use it to stand exactly at a
        // bound or one past it.
        const auto union_ = [](int n, const QString& branch) { return QStringList(n, branch).join(QStringLiteral(" UNION ALL ")); };
        const QString between = QStringLiteral("语句中有不支持的写法（BETWEEN 的左边只能是列或值）");
        const QString in = QStringLiteral("语句中有不支持的写法（IN 的左边只能是列或值）");
        const QString items = QStringLiteral("语句中有不支持的写法（IN 的列表中只能是值）");
        QString nested = QStringLiteral("C_BeiZhu LIKE '%a%b%'");
        // If PostgreSQL copied the left side twice at each of 17 levels, the LIKE at the bottom
        // would be there 2^17 = 131,072 times. The text that asks for this is only a few hundred
        // characters long.
        for (int i = 0; i < 17; ++i) nested = QStringLiteral("(%1) BETWEEN (1 = 0) AND (1 = 1)").arg(nested);
        QTest::newRow("nested BETWEEN, a LIKE under 17") << "SELECT COUNT(*) FROM {T} WHERE " + nested << between << "";
        QString cased = QStringLiteral("C_BeiZhu LIKE '%a%b%'");
        // A CASE between one BETWEEN and the next. The doubling is the same, so looking only at a
        // BETWEEN standing directly on another would not be enough; the left side may be a column
        // or a value and nothing else.
        for (int i = 0; i < 17; ++i) cased = QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END) BETWEEN 1 AND 1").arg(cased);
        QTest::newRow("BETWEEN over a CASE of a BETWEEN, 17 levels") << "SELECT COUNT(*) FROM {T} WHERE " + cased << between << "";
        QTest::newRow("BETWEEN over an expression") << "SELECT COUNT(*) FROM {T} WHERE ID + 1 BETWEEN 1 AND 3" << between << "";
        QTest::newRow("NOT BETWEEN over an expression")
            << "SELECT COUNT(*) FROM {T} WHERE lower(C_BeiZhu) NOT BETWEEN 'a' AND 'b'" << between << "";
        QTest::newRow("BETWEEN over a sub-select's value")
            << "SELECT COUNT(*) FROM {T} x WHERE (SELECT MAX(ID) FROM {U} y WHERE y.C_BeiZhu = x.C_BeiZhu) BETWEEN 1 AND 3" << between
            << "";
        // The left side here is a value and is fine by itself. What is refused is the second
        // BETWEEN inside the first one's bound. The statement has a placeholder and no value is
        // sent with it: the refusal comes from the text.
        QTest::newRow("BETWEEN in a BETWEEN's bound")
            << "SELECT COUNT(*) FROM {T} WHERE ? BETWEEN (C_BeiZhu BETWEEN 'a' AND 'b') AND (1 = 1)"
            << QStringLiteral("语句中有不支持的写法（嵌套的 BETWEEN）") << "";
        QTest::newRow("BETWEEN SYMMETRIC") << "SELECT COUNT(*) FROM {T} WHERE C_BeiZhu BETWEEN SYMMETRIC 'b' AND 'a'"
                                           << QStringLiteral("语句中有不支持的写法（BETWEEN SYMMETRIC）") << "";
        QStringList columns, twice;
        // 50 columns on the left and 50 items on the right. Copying the left once for each item
        // makes 2,500 column references out of 100. Both sides break a rule, and the one about the
        // left side is the one told.
        for (int i = 0; i < 50; ++i) columns << QStringLiteral("C_BeiZhu");
        QTest::newRow("IN over COALESCE of columns, column items")
            << "SELECT COUNT(*) FROM {T} WHERE COALESCE(" + columns.join(QStringLiteral(", ")) + ") IN (" +
                   columns.join(QStringLiteral(", ")) + ")"
            << in << "";
        QTest::newRow("IN over an expression") << "SELECT COUNT(*) FROM {T} WHERE lower(C_BeiZhu) IN ('a', 'b')" << in << "";
        QTest::newRow("NOT IN over an expression") << "SELECT COUNT(*) FROM {T} WHERE C_BeiZhu || 'a' NOT IN ('a', 'b')" << in << "";
        QTest::newRow("IN under IN") << "SELECT COUNT(*) FROM {T} WHERE (C_BeiZhu IN ('a', 'b')) IN ((1 = 0), (1 = 1))" << in << "";
        // The left is a plain value, which is allowed, and the items are columns, which are not.
        // Together with the rows above it separates the rule for the left side from the rule for
        // the list.
        QTest::newRow("IN of column items") << "SELECT COUNT(*) FROM {T} WHERE 'aXb' IN (C_BeiZhu, C_YuanGongID)" << items << "";
        QTest::newRow("IN of items over a column")
            << "SELECT COUNT(*) FROM {T} WHERE C_BeiZhu IN ('a', C_YuanGongID || 'b')" << items << "";
        QTest::newRow("IN of a correlated sub-select")
            << "SELECT COUNT(*) FROM {T} x WHERE 'a' IN ((SELECT MAX(y.C_BeiZhu) FROM {U} y WHERE y.C_BeiZhu = x.C_BeiZhu), 'b')" << items
            << "";
        QTest::newRow("CASE with an operand")
            << "SELECT COUNT(*) FROM {T} WHERE CASE 'x' WHEN 'a' THEN 1 WHEN 'b' THEN 2 ELSE 0 END = 0"
            << QStringLiteral("语句中有不支持的写法（CASE 后直接跟比较的值）") << "";
        QTest::newRow("HAVING without GROUP BY")
            << "SELECT COUNT(*) FROM {T} HAVING 'a' = 'a'" << QStringLiteral("语句中有不支持的写法（没有 GROUP BY 的 HAVING）") << "";
        QTest::newRow("a sub-select's HAVING without GROUP BY")
            << "SELECT COUNT(*) FROM {T} x WHERE x.ID = (SELECT MAX(ID) FROM {U} HAVING 1 = 1)"
            << QStringLiteral("语句中有不支持的写法（没有 GROUP BY 的 HAVING）") << "";
        const QString branch = QStringLiteral("SELECT C_BeiZhu AS b FROM {T}");
        QTest::newRow("UNION ALL of 9 branches") << union_(9, branch) << QStringLiteral("语句中有不支持的写法（超过 8 个分支的 UNION ALL）")
                                                 << "";
        QTest::newRow("a WITH query of 9 branches, a condition on it")
            << "WITH u AS (" + union_(9, branch) + ") SELECT COUNT(*) FROM u WHERE u.b = 'a' OR u.b = 'b'"
            << QStringLiteral("语句中有不支持的写法（超过 8 个分支的 UNION ALL）") << "";
        // No single UNION ALL here has more than the 8 branches allowed, but the two WITH queries
        // and the outer query together pass 16. The count is therefore kept for the statement and
        // not started again in each sub-query.
        QTest::newRow("17 branches in one statement")
            << "WITH u AS (" + union_(8, QStringLiteral("SELECT 'a' AS b")) + "), v AS (" + union_(8, QStringLiteral("SELECT 'a' AS b")) +
                   ") SELECT COUNT(*) FROM u UNION ALL SELECT COUNT(*) FROM v"
            << QStringLiteral("语句中有不支持的写法（一条语句中共超过 16 个 UNION ALL 分支）") << "";
        const QStringList distinct = {QStringLiteral("COUNT(DISTINCT C_YuanGongID)"), QStringLiteral("COUNT(DISTINCT C_BeiZhu)"),
                                      QStringLiteral("COUNT(DISTINCT lower(C_YuanGongID))"), QStringLiteral("COUNT(DISTINCT lower(C_BeiZhu))")};
        QTest::newRow("5 aggregates with DISTINCT")
            << "SELECT " + (distinct + QStringList{QStringLiteral("COUNT(DISTINCT ID)")}).join(QStringLiteral(" + ")) + " FROM {T}"
            << QStringLiteral("语句中有不支持的写法（超过 4 个带 DISTINCT 或 ORDER BY 的聚合）") << "";
        QTest::newRow("aggregates with DISTINCT and ORDER BY")
            << "SELECT " + distinct.join(QStringLiteral(" + ")) + ", MAX(C_BeiZhu ORDER BY C_BeiZhu) FROM {T}"
            << QStringLiteral("语句中有不支持的写法（超过 4 个带 DISTINCT 或 ORDER BY 的聚合）") << "";
        // Three in one sub-select and two in the other. Neither passes 4, the five together do, so
        // these too are added up over the whole statement.
        QTest::newRow("aggregates with DISTINCT in sub-selects")
            << "SELECT (SELECT " + distinct.mid(0, 3).join(QStringLiteral(" + ")) + " FROM {T}) + (SELECT " +
                   distinct.mid(1, 2).join(QStringLiteral(" + ")) + " FROM {T})"
            << QStringLiteral("语句中有不支持的写法（超过 4 个带 DISTINCT 或 ORDER BY 的聚合）") << "";

        // The shop's forms, at the bounds.
        QTest::newRow("BETWEEN of a column, a value, a cast")
            << "SELECT COUNT(*) FROM {T} WHERE C_YuanGongID BETWEEN 'ann' AND 'bob' AND 'm' BETWEEN 'a' AND 'z' "
               "AND CAST('5' AS numeric) BETWEEN 1 AND 9"
            << "" << "4";
        // A BETWEEN inside a sub-select is not a nested one, though it stands within the outer
        // BETWEEN's bound. The inner query finds bob as the largest name up to bz, and ann and bob
        // have four rows.
        QTest::newRow("BETWEEN in a sub-select in a BETWEEN's bound")
            << "SELECT COUNT(*) FROM {T} WHERE C_YuanGongID BETWEEN 'a' AND (SELECT MAX(C_YuanGongID) FROM {T} WHERE C_YuanGongID "
               "BETWEEN 'a' AND 'bz')"
            << "" << "4";
        QTest::newRow("IN of a column over values") << "SELECT COUNT(*) FROM {T} WHERE C_YuanGongID IN ('ann', 'cat', 'dan')" << ""
                                                    << "3";
        // x is in no list, so all five rows are counted. A cast of a value still counts as a value
        // on the left.
        QTest::newRow("NOT IN of a cast value")
            << "SELECT COUNT(*) FROM {T} WHERE CAST('x' AS text) NOT IN ('ann', 'bob')" << "" << "5";
        QTest::newRow("HAVING with GROUP BY")
            << "SELECT C_YuanGongID FROM {T} GROUP BY C_YuanGongID HAVING COUNT(*) > 1 ORDER BY C_YuanGongID" << "" << "ann";
        // The WITH query has 8 branches and the outer query 1 + 7, which makes 16 and just fits.
        // The first row is the count of u, 8, and the zeros come after it.
        QTest::newRow("UNION ALL of 8 branches, 16 in the statement")
            << "WITH u AS (" + union_(8, QStringLiteral("SELECT 'a' AS b")) + ") SELECT COUNT(*) FROM u UNION ALL " +
                   union_(7, QStringLiteral("SELECT 0"))
            << "" << "8";
        // Three different names and five different notes, and lowering makes none of them equal: 3
        // + 5 + 3 + 5 = 16.
        QTest::newRow("4 aggregates with DISTINCT") << "SELECT " + distinct.join(QStringLiteral(" + ")) + " FROM {T}" << "" << "16";
    }
    void copiedFormsRefused() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(QString, answer);
        sql = tables(sql);
        if (!refused.isEmpty()) {
            if (!fx->postgres()) QSKIP("PostgreSQL's shapes");
            QVERIFY2(pgcheck::check(sql)->refusal.startsWith(refused), qPrintable(pgcheck::check(sql)->refusal));
        }
        expect(sql, {}, refused, answer);
    }

    // What parse analysis and the planner copy is counted as often as they
    // copy it: BETWEEN's left twice, IN's once for each item naming its
    // level's columns and once for the rest, a HAVING without GROUP BY
    // copied into WHERE, an OR join clause's parts for one relation, a
    // clause on a UNION ALL's outputs into every branch, and every copy of a
    // scalar sub-select a sub-plan of its own. What the plan may hold in a
    // process (each sub-plan and level with its sorts, hashes and join
    // problem's planning) is bounded at 512 MB less what a row may hold (64 MiB). Each row asserts the counted
    // figures (nodes, sub-plans) or the refusal.
    void planCopiesCounted_data() {
        // The figures are exact, so a change in how the check counts shows here before it moves a
        // bound. A refused row gives 0.0 for both, and these are not compared.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("nodes");
        QTest::addColumn<double>("subPlans");
        QTest::addColumn<QString>("refused");
        const QString nodes = QStringLiteral("语句过于复杂（计划中的表达式超过 32768 个节点）");
        const QString memory = QStringLiteral("语句过于复杂（计划可能占用超过 512 MB 内存）");
        const auto between = [](int levels) {
            QString e = QStringLiteral("ID");
            for (int i = 0; i < levels; ++i) e = QStringLiteral("CASE WHEN %1 BETWEEN 1 AND 2 THEN ID END").arg(e);
            return QStringLiteral("SELECT ID FROM {T} WHERE %1 IS NULL").arg(e);
        };
        const auto grouped = [](int k) {
            return QStringLiteral("SELECT %1 FROM (SELECT (SELECT count(*) FROM {T} GROUP BY C_BeiZhu ORDER BY 1 LIMIT 1) AS v "
                                  "FROM {T}) s")
                .arg(QStringList(k, QStringLiteral("s.v")).join(QStringLiteral(" + ")));
        };
        // k branches that each give one number, read through a condition of so many terms.
        // PostgreSQL copies that condition into each branch. With 8 branches and 1,500 terms there
        // are 12,000 comparisons, and at an operator, an output and a number each that is already
        // 36,000 nodes, past 32,768.
        const auto branches = [](int k, int terms) {
            QStringList u, c;
            for (int i = 0; i < k; ++i) u << QStringLiteral("SELECT %1 AS v").arg(i);
            for (int i = 0; i < terms; ++i) c << QStringLiteral("u.v <> %1").arg(i);
            return QStringLiteral("WITH u AS (%1) SELECT u.v FROM u WHERE %2")
                .arg(u.join(QStringLiteral(" UNION ALL ")), c.join(QStringLiteral(" AND ")));
        };
        // n tables, each pair joined (one join problem: every order is planned).
        const auto joined = [](int n) {
            // A star and not a chain: t1 is made equal to each other table, so n tables have n - 1
            // equalities. Nine tables have 8, the most a join problem may have.
            QStringList from, on;
            for (int i = 1; i <= n; ++i) from << QStringLiteral("{T} t%1").arg(i);
            for (int i = 2; i <= n; ++i) on << QStringLiteral("t1.ID = t%1.ID").arg(i);
            return QStringLiteral("SELECT max(t1.ID) FROM %1 WHERE %2").arg(from.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
        };
        // n copies of the log, each neighbour pair equal on its ID, grouped by every column.
        const auto everyColumn = [](int n, bool having) {
            // All 8 columns of the log, so that nine copies are grouped by 72. The flag puts the
            // same equalities into the HAVING or the WHERE. The + 0 makes each side an expression
            // and not a bare column.
            const QStringList columns = {"ID", "C_YuanGongID", "C_CaoZuoLeiBie", "C_CaoZuoQingKuang", "C_ChuLiJieGuo",
                                         "T_FaShengShiJian", "D_DengJiRiQi", "C_BeiZhu"};
            QStringList from, group, keys;
            for (int i = 0; i < n; ++i) {
                from << QStringLiteral("{T} k%1").arg(i);
                for (const QString& c : columns) group << QStringLiteral("k%1.%2").arg(i).arg(c);
                if (i) keys << QStringLiteral("k%1.ID + 0 = k%2.ID + 0").arg(i - 1).arg(i);
            }
            const QString k = keys.join(QStringLiteral(" AND ")), g = group.join(QStringLiteral(", "));
            return having ? QStringLiteral("SELECT count(*) AS c FROM %1 GROUP BY %2 HAVING %3").arg(from.join(QStringLiteral(", ")), g, k)
                          : QStringLiteral("SELECT count(*) AS c FROM %1 WHERE %3 GROUP BY %2").arg(from.join(QStringLiteral(", ")), g, k);
        };
        // Gives a scalar sub-select a name and then uses the name k times. After merging each use
        // is a copy of the sub-select, planned by itself, so named(x, 10) stands for ten plans of
        // x.
        const auto named = [](const QString& sub, int k) {
            return QStringLiteral("SELECT %1 FROM (SELECT (%2) AS v) s").arg(QStringList(k, QStringLiteral("s.v")).join(QStringLiteral(" + ")), sub);
        };
        const QString fourDistinct = QStringLiteral(
            "SELECT count(DISTINCT ID) + count(DISTINCT ID + 1) + count(DISTINCT ID + 2) + count(DISTINCT ID + 3) FROM {T}");
        QTest::newRow("BETWEEN of a column: its left twice") << "SELECT ID FROM {T} WHERE ID BETWEEN 1 AND 2" << 16.0 << 0.0 << "";
        QTest::newRow("BETWEEN of a value") << "SELECT ID FROM {T} WHERE ? BETWEEN ID AND 2" << 15.0 << 0.0 << "";
        QTest::newRow("BETWEEN, 17 levels: a shape the shop never writes")
            << between(17) << 0.0 << 0.0 << QStringLiteral("语句中有不支持的写法（BETWEEN 的左边只能是列或值）");
        // 14 nodes against the 12 of the list with one value: two further values add two nodes.
        // The left side is not copied for them, as it would be for items that name columns.
        QTest::newRow("IN of values: one copy") << "SELECT ID FROM {T} WHERE ID IN (1, 2, 3)" << 14.0 << 0.0 << "";
        QTest::newRow("IN of one value") << "SELECT ID FROM {T} WHERE ID IN (1)" << 12.0 << 0.0 << "";
        QTest::newRow("IN of columns: a shape the shop never writes")
            << "SELECT ID FROM {T} WHERE ID IN (1, 2, ID, ID + 2)" << 0.0 << 0.0 << QStringLiteral("语句中有不支持的写法（IN 的列表中只能是值）");
        QTest::newRow("HAVING with GROUP BY: moved") << "SELECT count(*) FROM {T} GROUP BY ID HAVING 1 + 1 = 2" << 14.0 << 0.0 << "";
        QTest::newRow("OR join clause: its parts of one relation again")
            << "SELECT a.ID FROM {T} a, {T} b WHERE (a.ID = 1 AND b.ID = 2) OR (a.ID = 3 AND b.ID = 4)" << 66.0 << 0.0 << "";
        // This sub-select names a.ID, so PostgreSQL can turn it into a join and no sub-plan is
        // left. The next row compares with a constant instead, and there the sub-select stays a
        // plan of its own.
        QTest::newRow("EXISTS made a join") << "SELECT ID FROM {T} a WHERE EXISTS (SELECT 1 FROM {T} b WHERE b.ID = a.ID)" << 26.0
                                            << 0.0 << "";
        QTest::newRow("EXISTS naming nothing around it: a sub-plan")
            << "SELECT ID FROM {T} a WHERE EXISTS (SELECT 1 FROM {T} b WHERE b.ID = 1)" << 16.0 << 1.0 << "";
        // 26 is the last number that fits and 27 the first that does not, a pair that fixes the
        // bound on the plan's memory. The statement behind 26 is run under the watch in
        // planMemoryBounded().
        QTest::newRow("a grouped sub-select named 26 times") << grouped(26) << 341.0 << 26.0 << "";
        QTest::newRow("a grouped sub-select named 27 times: with a row's memory over") << grouped(27) << 0.0 << 0.0 << memory;
        QTest::newRow("a grouped sub-select named 40 times") << grouped(40) << 0.0 << 0.0 << memory;
        QTest::newRow("a grouped sub-select named 80 times") << grouped(80) << 0.0 << 0.0 << memory;
        const QString sub = QStringLiteral("SELECT count(*) FROM {T} GROUP BY C_BeiZhu ORDER BY 1 LIMIT 1");
        // Two uses at each of two levels multiply to 2 * 2 = 4 sub-plans. The row after has four
        // uses at three levels, 4 * 4 * 4 = 64, far past the 26 that one level allowed.
        QTest::newRow("a grouped sub-select named 4 times over two levels")
            << "SELECT t.w + t.w FROM (SELECT s.v + s.v AS w FROM (SELECT (" + sub + ") AS v) s) t" << 56.0 << 4.0 << "";
        QTest::newRow("a grouped sub-select named 64 times over three levels")
            << "SELECT t.w + t.w + t.w + t.w FROM (SELECT s.v + s.v + s.v + s.v AS w FROM (SELECT r.v + r.v + r.v + r.v AS v "
               "FROM (SELECT (" + sub + ") AS v) r) s) t"
            << 0.0 << 0.0 << memory;
        QTest::newRow("UNION ALL of 8 branches under 10 terms") << branches(8, 10) << 1020.0 << 0.0 << "";
        QTest::newRow("UNION ALL of 8 branches under 1,500 terms") << branches(8, 1500) << 0.0 << 0.0 << nodes;
        // The one term of branches(8, 1) is replaced by a clause that names no output of u. It can
        // still be copied into the eight branches, so it is counted there as well.
        QTest::newRow("UNION ALL of 8 branches under a clause naming none of them")
            << branches(8, 1).replace(QStringLiteral("u.v <> 0"), QStringLiteral("CAST(? AS numeric) IN (1, 2, 3)")) << 128.0 << 0.0 << "";
        QTest::newRow("UNION ALL of 9 branches: a shape the shop never writes")
            << branches(9, 1) << 0.0 << 0.0 << QStringLiteral("语句中有不支持的写法（超过 8 个分支的 UNION ALL）");
        QTest::newRow("4 DISTINCT aggregates") << fourDistinct << 34.0 << 0.0 << "";
        QTest::newRow("4 DISTINCT aggregates named 10 times") << named(fourDistinct, 10) << 372.0 << 10.0 << "";
        QTest::newRow("4 DISTINCT aggregates named 30 times") << named(fourDistinct, 30) << 0.0 << 0.0 << memory;
        QTest::newRow("7 tables, the shop's widest") << joined(7) << 161.0 << 0.0 << "";
        QTest::newRow("9 tables") << joined(9) << 243.0 << 0.0 << "";
        // The nine equalities of ten tables also pass the bound of 8, but it is the memory of the
        // plan that is told. From twelve tables on PostgreSQL by default looks through join orders
        // by a genetic search instead of all of them, and there the refusal is the one for
        // equalities.
        QTest::newRow("10 tables") << joined(10) << 0.0 << 0.0 << memory;
        QTest::newRow("11 tables") << joined(11) << 0.0 << 0.0 << memory;
        QTest::newRow("12 tables, 11 keys") << joined(12) << 0.0 << 0.0 << QStringLiteral("语句过于复杂（一个联接中表之间的等式超过 8 个）");
        // Three more tables without an equality are put into the FROM list of the nine, which
        // keeps the 8 keys. Twelve tables are accepted here where ten were not, since the genetic
        // search plans far fewer orders.
        QTest::newRow("12 tables, 8 keys: the genetic search")
            << joined(9).replace(QStringLiteral(" WHERE "), QStringLiteral(", {T} t10, {T} t11, {T} t12 WHERE ")) << 300.0 << 0.0 << "";
        QTest::newRow("8 tables named twice") << named(joined(8), 2) << 408.0 << 2.0 << "";
        // Each column a join problem reads is carried through every join above its scan: 9 copies
        // grouped by every column plan 1,326 nodes (PostgreSQL 15), 7 copies 856, their keys in the
        // HAVING or the WHERE alike.
        QTest::newRow("9 copies grouped by every column, keys in the HAVING") << everyColumn(9, true) << 1638.0 << 0.0 << "";
        QTest::newRow("9 copies grouped by every column, keys in the WHERE") << everyColumn(9, false) << 1638.0 << 0.0 << "";
        QTest::newRow("7 copies grouped by every column") << everyColumn(7, true) << 1048.0 << 0.0 << "";
        QTest::newRow("9 tables named twice") << named(joined(9), 2) << 0.0 << 0.0 << memory;
        // A min or max over one table, every aggregate of its level one, is an initplan of its own.
        QTest::newRow("min of a value over one table: an initplan")
            << "SELECT (SELECT min(CAST(? AS text)) FROM {T} q WHERE q.ID > 1) AS a" << 32.0 << 2.0 << "";
        // PostgreSQL can answer a min or a max by reading the rows in order and stopping at the
        // first, and it plans that as a small query of its own. max(ID) is written twice but is
        // one aggregate, so there are two such plans and not three.
        QTest::newRow("min and max of a column: two initplans") << "SELECT min(ID), max(ID) + 1, max(ID) FROM {T}" << 34.0 << 2.0 << "";
        // The count has to read all the rows anyway, so min gets no plan of its own. Grouping in
        // the next row and a second table further down rule it out in the same way.
        QTest::newRow("min among a count: none") << "SELECT min(ID), count(*) FROM {T}" << 10.0 << 0.0 << "";
        QTest::newRow("min grouped: none") << "SELECT min(ID) FROM {T} GROUP BY C_BeiZhu" << 9.0 << 0.0 << "";
        QTest::newRow("max of the level's expression: an initplan") << "SELECT max(length(C_BeiZhu)) FROM {T}" << 20.0 << 1.0 << "";
        QTest::newRow("min over two tables: none") << "SELECT min(a.ID) FROM {T} a, {T} b WHERE a.ID = b.ID" << 25.0 << 0.0 << "";
        QTest::newRow("min of a COALESCE folded to its literal: an initplan")
            << "SELECT min(COALESCE('ab', C_BeiZhu)) FROM {T}" << 20.0 << 1.0 << "";
        QTest::newRow("max of a COALESCE folded to its cast literal: an initplan")
            << "SELECT max(COALESCE(CAST('1e5' AS numeric), CAST(C_BeiZhu AS numeric))) FROM {T}" << 38.0 << 1.0 << "";
        QTest::newRow("min of a COALESCE naming the level first: an initplan")
            << "SELECT min(COALESCE(C_BeiZhu, 'ab')) FROM {T}" << 20.0 << 1.0 << "";
        // A sub-select in FROM loses the outputs not named around it: a count gone, its max is an initplan.
        QTest::newRow("max beside a count not named: an initplan")
            << "SELECT s.c1 FROM (SELECT max(ID) AS c1, count(*) AS c2 FROM {T}) s" << 24.0 << 1.0 << "";
        QTest::newRow("max beside a count not named, a WITH query: an initplan")
            << "WITH w AS (SELECT min(C_BeiZhu) AS c1, count(*) AS c2 FROM {T} WHERE ID > 2) SELECT w.c1 FROM w" << 35.0 << 1.0 << "";
        QTest::newRow("min beside a count in its ORDER BY: none")
            << "SELECT s.c1 FROM (SELECT min(ID) AS c1 FROM {T} ORDER BY count(*)) s" << 17.0 << 0.0 << "";
        QTest::newRow("min of a CASE folded to its first result: an initplan")
            << "SELECT min(CASE WHEN 1 = 1 THEN 'a' ELSE C_BeiZhu END) FROM {T}" << 35.0 << 1.0 << "";
        // A text joined to NULL is NULL, which PostgreSQL works out before it plans. The argument
        // is then a constant and no longer names the column, and the aggregate still gets its
        // plan.
        QTest::newRow("max of a text joined to NULL: an initplan") << "SELECT max(C_BeiZhu || NULL) FROM {T}" << 23.0 << 1.0 << "";
        QTest::newRow("max of an expression the WHERE equates to a value: an initplan")
            << "SELECT max(CAST(C_BeiZhu AS numeric)) FROM {T} WHERE CAST(C_BeiZhu AS numeric) = ?" << 39.0 << 1.0 << "";
        QTest::newRow("max of a division by a NULLIF of constants: an initplan")
            << "SELECT max(CAST(C_BeiZhu AS numeric) / NULLIF(CAST('1' AS numeric), CAST('1' AS numeric))) FROM {T}" << 59.0 << 1.0 << "";
        // NULLIF of a NULL folds to NULL, NULLIF of anything and a NULL to its first part.
        QTest::newRow("max of a NULLIF of NULL: an initplan") << "SELECT max(NULLIF(NULL, C_BeiZhu)) FROM {T}" << 23.0 << 1.0 << "";
        QTest::newRow("max of a NULLIF of a NULLIF of constants: an initplan")
            << "SELECT max(NULLIF(NULLIF(1, 1), CAST(C_BeiZhu AS numeric))) FROM {T}" << 41.0 << 1.0 << "";
        QTest::newRow("min of a column's NULLIF with NULL: an initplan") << "SELECT min(NULLIF(ID, NULL)) FROM {T}" << 23.0 << 1.0 << "";
        QTest::newRow("max of a column's NULLIF with a text: an initplan") << "SELECT max(NULLIF(C_BeiZhu, 'a')) FROM {T}" << 23.0 << 1.0 << "";
        QTest::newRow("max of a text joined to a value, sent NULL: an initplan")
            << "SELECT max(lower(C_BeiZhu || ?)) FROM {T}" << 29.0 << 1.0 << "";
        // PostgreSQL folds the CASE to NULL (its condition to false), the join with it too.
        QTest::newRow("max of a text joined to a CASE folded to NULL: an initplan")
            << "SELECT max((CAST(t.T_FaShengShiJian AS text) || CASE WHEN CAST('1e16000' AS numeric) <= 385 "
               "THEN CAST(t.D_DengJiRiQi AS text) END)) AS a1 FROM {T} t"
            << 71.0 << 1.0 << "";
        // Merged into its level, a sub-select over one table leaves the level one relation.
        QTest::newRow("max over a sub-select of one table: an initplan")
            << "SELECT max(s.x) FROM (SELECT ID AS x FROM {T} WHERE ID > 2) s" << 26.0 << 1.0 << "";
        // Two plans: the scalar sub-select is one, and the max inside it, over what remains a
        // single table after the WITH query is merged, is the other.
        QTest::newRow("max over a WITH query, in a sub-select: an initplan")
            << "WITH w AS (SELECT ID FROM {T}) SELECT (SELECT max(w.ID) FROM w) AS a" << 20.0 << 2.0 << "";
        // An aggregate naming only the columns around its sub-select is of the level around it.
        QTest::newRow("max of the level around a sub-select over two tables: an initplan")
            << "SELECT (SELECT max(t.ID) FROM {U} u, {U} v LIMIT 1) AS a FROM {T} t" << 23.0 << 2.0 << "";
        QTest::newRow("max of the level around beside a count of it: none")
            << "SELECT max(t.ID), (SELECT count(t.C_BeiZhu) FROM {U} u LIMIT 1) AS a FROM {T} t" << 19.0 << 1.0 << "";
        // Each of the three uses brings the sub-select and the plan for its max: 3 * 2 = 6.
        QTest::newRow("max of a value named 3 times")
            << named(QStringLiteral("SELECT max(CAST(? AS text)) FROM {T}"), 3) << 62.0 << 6.0 << "";
    }
    // No statement is run and no engine is asked, so these rows hold on SQLite as well. The values
    // that some texts call for are not needed to count nodes.
    void planCopiesCounted() {
        QFETCH(QString, sql);
        QFETCH(double, nodes);
        QFETCH(double, subPlans);
        QFETCH(QString, refused);
        const auto c = pgcheck::check(tables(sql));
        // Compared whole and not by its beginning, unlike in expect(). An accepted row has an
        // empty refusal on both sides, so this one line covers both outcomes.
        QCOMPARE(c->refusal, refused);
        if (!refused.isEmpty()) return;
        QCOMPARE(c->planned, nodes);
        QCOMPARE(c->subPlans, subPlans);
        // What the plan may hold has to be more than nothing and at most 448 MiB, 469,762,048
        // bytes. The 64 MiB left out of the 512 are kept for what a row may need on top of the
        // plan.
        QVERIFY(c->held > 0 && c->held <= (512.0 - 64) * 1024 * 1024);
    }

    // A join problem's planning grows about as the square of the keys
    // between two of its inputs: a join's keys the text does not show
    // (NATURAL, USING) are refused, and a problem's equalities that name two
    // of its relations (an EXISTS made a join's too) are at most 8. An EXISTS
    // PostgreSQL does not make a join (its WHERE names items of both sides
    // of the join it stands in) is a sub-plan, refused when it may be
    // hashed. Each accepted form runs under the watch (ended past 1.5 GB),
    // within what was counted.
    void joinKeysCounted_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("keys");
        QTest::addColumn<double>("subPlans");
        const QString keys = QStringLiteral("语句过于复杂（一个联接中表之间的等式超过 8 个）");
        const QString hashed = QStringLiteral("语句中有不支持的写法（引用外层查询而不能成为联接的 EXISTS）");
        // n copies of a table, each neighbour pair equal on k distinct keys.
        const auto chain = [](const QString& table, int n, int k) {
            // chain(t, n, k) has (n - 1) * k equalities, written as a0.ID + 0 = a1.ID + 0, then +
            // 1 and so on. The number added makes each of them a key of its own, as the same
            // equality written twice would not be. Two copies with 9 keys are one past the bound;
            // nine copies with one key each have exactly 8.
            QStringList from, on;
            for (int i = 0; i < n; ++i) from << QStringLiteral("%1 a%2").arg(table).arg(i);
            for (int i = 0; i + 1 < n; ++i)
                for (int j = 0; j < k; ++j) on << QStringLiteral("a%1.ID + %3 = a%2.ID + %3").arg(i).arg(i + 1).arg(j);
            return QStringLiteral("SELECT count(*) AS c FROM %1 WHERE %2").arg(from.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
        };
        QStringList natural, from, equal, pair;
        for (int i = 0; i < 8; ++i) natural << QStringLiteral("{O} a%1").arg(i);
        for (int i = 0; i < 9; ++i) from << QStringLiteral("{O} a%1").arg(i);
        // 16 column names, each made equal between a0 and the eight other copies: 128 equalities
        // in one statement.
        const QStringList columns = {"I_YWBH", "C_YWLB", "C_GDLB", "C_CLQK", "C_CLSM", "I_KHBH", "C_KHXM", "C_KHLB",
                                     "I_KHDH", "I_KHSJ", "C_KHDZ", "I_DQBH", "C_DQLB", "C_DQPZ", "C_DQXH", "C_JXBM"};
        for (int i = 1; i < 9; ++i)
            for (const QString& c : columns) equal << QStringLiteral("a0.%1 = a%2.%1").arg(c).arg(i);
        // All eight equalities lie between the same two copies and the other seven tables have
        // none. That is the bound used up on one pair, which the row's name calls the most
        // planned.
        for (int j = 0; j < 8; ++j) pair << QStringLiteral("a0.ID + %1 = a1.ID + %1").arg(j);
        // Three levels: b depends on a, c on b, and d on c and also on a, two levels out. %1
        // numbers the aliases, so the nest can stand in one statement several times. Three nests
        // count three times what one does, 3 keys and 3 sub-plans.
        const QString nest = QStringLiteral(
            "EXISTS (SELECT 1 FROM {O} b%1 WHERE b%1.I_YWBH = a.I_YWBH AND EXISTS (SELECT 1 FROM {O} c%1 WHERE c%1.I_YWBH = b%1.I_YWBH "
            "AND NOT EXISTS (SELECT 1 FROM {O} d%1 WHERE d%1.I_YWBH = c%1.I_YWBH AND d%1.C_YWLB = a.C_YWLB)))");
        QTest::newRow("NATURAL JOIN over 8 copies of the repair orders")
            << "SELECT count(*) AS c FROM " + natural.join(QStringLiteral(" NATURAL JOIN ")) << QStringLiteral("语句中有不支持的写法（NATURAL JOIN）") << 0 << 0.0;
        QTest::newRow("JOIN USING") << "SELECT count(*) FROM {O} a JOIN {O} b USING (I_YWBH)"
                                    << QStringLiteral("语句中有不支持的写法（JOIN … USING）") << 0 << 0.0;
        QTest::newRow("8 copies, 8 equalities between neighbours") << chain(QStringLiteral("{O}"), 8, 8) << keys << 0 << 0.0;
        QTest::newRow("6 copies, 100 equalities between neighbours")
            << chain(QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB"), 6, 100) << keys << 0 << 0.0;
        QTest::newRow("9 copies, 16 equal columns")
            << "SELECT count(*) FROM " + from.join(QStringLiteral(", ")) + " WHERE " + equal.join(QStringLiteral(" AND ")) << keys << 0 << 0.0;
        QTest::newRow("2 copies, 9 equalities") << chain(QStringLiteral("{O}"), 2, 9) << keys << 0 << 0.0;
        // Takes the nine equalities that chain() writes after its WHERE and renames a0 to a and a1
        // to b, so that the same keys stand between the outer query and the EXISTS. Made into a
        // join they count as if they had been written in one FROM list.
        QTest::newRow("an EXISTS made a join, 9 equalities")
            << "SELECT count(*) FROM {O} a WHERE EXISTS (SELECT 1 FROM {O} b WHERE " +
                   chain(QStringLiteral("{O}"), 2, 9).section(QStringLiteral(" WHERE "), 1).replace(QStringLiteral("a0."), QStringLiteral("a.")).replace(QStringLiteral("a1."), QStringLiteral("b.")) + ")"
            << keys << 0 << 0.0;
        QTest::newRow("9 copies, 8 equalities between one pair: the most planned")
            << "SELECT count(*) FROM " + from.join(QStringLiteral(", ")) + " WHERE " + pair.join(QStringLiteral(" AND ")) << "" << 8 << 0.0;
        QTest::newRow("9 copies, a chain of one equality each") << chain(QStringLiteral("{O}"), 9, 1) << "" << 8 << 0.0;
        QTest::newRow("an EXISTS in an EXISTS whose NOT EXISTS names the query two levels out")
            << "SELECT count(*) FROM {O} a WHERE " + nest.arg(1) << "" << 1 << 1.0;
        QTest::newRow("three such nests")
            << "SELECT count(*) FROM {O} a WHERE " + nest.arg(1) + " AND " + nest.arg(2) + " AND " + nest.arg(3) << "" << 3 << 3.0;
        QTest::newRow("an EXISTS in an EXISTS naming both levels: hashed")
            << "SELECT count(*) FROM {O} a WHERE EXISTS (SELECT 1 FROM {O} b WHERE b.I_YWBH = a.I_YWBH AND EXISTS "
               "(SELECT 1 FROM {O} c WHERE c.I_YWBH = b.I_YWBH AND c.C_YWLB = a.C_YWLB))"
            << hashed << 0 << 0.0;
        QTest::newRow("an EXISTS in a NOT EXISTS naming the level out: hashed")
            << "SELECT count(*) FROM {O} a WHERE NOT EXISTS (SELECT 1 FROM {O} b WHERE b.I_YWBH = a.I_YWBH AND EXISTS "
               "(SELECT 1 FROM {O} c WHERE c.C_YWLB = a.C_YWLB))"
            << hashed << 0 << 0.0;
        // Close to the row before, with EXISTS in place of NOT EXISTS around the inner one. Both
        // levels can then become joins of the same problem, which gives two keys and no sub-plan,
        // where the other was refused.
        QTest::newRow("an EXISTS in an EXISTS naming the level out: both joins")
            << "SELECT count(*) FROM {O} a WHERE EXISTS (SELECT 1 FROM {O} b WHERE b.I_YWBH = a.I_YWBH AND EXISTS "
               "(SELECT 1 FROM {O} c WHERE c.C_YWLB = a.C_YWLB))"
            << "" << 2 << 0.0;
        QTest::newRow("an EXISTS whose JOIN names the level out: a sub-plan")
            << "SELECT count(*) FROM {O} a WHERE EXISTS (SELECT 1 FROM {O} b JOIN {O} c ON c.ID = a.ID WHERE b.ID = a.ID)" << "" << 0 << 1.0;

    }
    void joinKeysCounted() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(int, keys);
        QFETCH(double, subPlans);
        sql = tables(sql);
        const auto c = pgcheck::check(sql);
        // The counted figures are compared on both engines. SQLite returns after them, as the rest
        // measures PostgreSQL's processes and needs generate_series and ANALYZE.
        QCOMPARE(c->refusal, refused);
        if (!refused.isEmpty()) return;
        QCOMPARE(c->joinKeys, keys);
        QCOMPARE(c->subPlans, subPlans);
        if (!fx->postgres()) return;
        fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, C_YWLB) SELECT CAST(g AS text), CAST(g % 7 AS text) FROM generate_series(1, 20000) g")
                     .arg(kOrders));
        // Tells the planner how many rows there are and how the values are spread. Without it the
        // plans would be made from guesses about a table that had been nearly empty.
        fx->exec(QStringLiteral("ANALYZE %1").arg(kOrders));
        BackendMemoryGuard guard(fx->db().databaseName());
        if (!guard.watching()) QSKIP("the database's processes are not to be watched from here");
        // 9 copies of 20,000 rows are planned, and read with no row of each.
        QString ran = sql;
        // The name a8 appears only where nine copies are joined, and those statements end in a
        // list of ANDed conditions, so more can be put behind it. No ID is below zero, so the
        // nine-fold product is planned in full and then reads nothing.
        for (int i = 0; i < 9 && sql.contains(QStringLiteral(" a8")); ++i) ran += QStringLiteral(" AND a%1.ID < 0").arg(i);
        // The added conditions make the plan a little larger, so what it may hold is counted again
        // for the text that is really run. The growth measured below is compared with this figure
        // and not with the first one.
        const auto r = pgcheck::check(ran);
        QVERIFY2(r->refusal.isEmpty(), qPrintable(r->refusal));
        try {
            run(ran, {});
        } catch (const WireError& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(guard.ended(), 0);
        // The claim the counting rests on: what a database process really grew by stays under what
        // the check said the plan might hold. The message gives both figures in bytes.
        QVERIFY2(guard.largestGrowth() < qint64(r->held), qPrintable(QStringLiteral("%1 of %2").arg(guard.largestGrowth()).arg(r->held)));
        qInfo("%s: %.1f MB of %.1f MB", QTest::currentDataTag(), guard.largestGrowth() / 1048576.0, r->held / 1048576.0);
    }

    // The keys PostgreSQL makes before it plans, however they are spelled:
    // n equalities between two copies in each spelling, counted (or the
    // statement refused) as written with =.
    void joinKeysRespelled_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("keys");
        const QString keys = QStringLiteral("语句过于复杂（一个联接中表之间的等式超过 8 个）");
        // Nine columns, one more than the bound, so that taking all of them passes it and taking
        // the first alone does not.
        const QStringList columns = {"I_YWBH", "C_YWLB", "C_GDLB", "C_CLQK", "C_CLSM", "I_KHBH", "C_KHXM", "C_KHLB", "I_KHDH"};
        // form has two places, one for a column of a0 and one for the same column of a1.
        // spelled("NOT (%1 <> %2)", 1) gives NOT (a0.I_YWBH <> a1.I_YWBH), which means the two are
        // equal.
        const auto spelled = [&columns](const QString& form, int n) {
            QStringList arms;
            for (int j = 0; j < n; ++j) arms << form.arg(QStringLiteral("a0.") + columns.at(j), QStringLiteral("a1.") + columns.at(j));
            return arms;
        };
        // counted: what one equality so spelled counts.
        const auto both = [&](const QString& name, const QString& form, const QString& where, int counted = 1) {
            // Each spelling makes two rows: nine equalities, which must be refused, and one, which
            // must be counted. The second shows that the first was refused for its number and not
            // because the spelling itself is unknown. Where the condition names %1 twice, as in
            // both arms of an OR, both places are filled and one equality counts 2.
            QTest::newRow(qPrintable(name + ", 9")) << where.arg(spelled(form, 9).join(QStringLiteral(" AND "))) << keys << 0;
            QTest::newRow(qPrintable(name + ", 1")) << where.arg(spelled(form, 1).join(QStringLiteral(" AND "))) << "" << counted;
        };
        const QString two = QStringLiteral("SELECT count(*) FROM {O} a0, {O} a1 WHERE %1");
        both(QStringLiteral("NOT of <>"), QStringLiteral("NOT (%1 <> %2)"), two);
        both(QStringLiteral("OR with an arm that folds"), QStringLiteral("(%1 = %2 OR 1 = 0)"), two);
        both(QStringLiteral("OR with an arm of a value sent"), QStringLiteral("(%1 = %2 OR CAST(? AS int8) = 0)"), two);
        both(QStringLiteral("unequal to false"), QStringLiteral("(%1 = %2) <> (1 = 0)"), two);
        both(QStringLiteral("NOT of an OR of <>"), QStringLiteral("NOT (%1 <> %2 OR 1 = 0)"), two);
        both(QStringLiteral("a CASE whose condition folds"), QStringLiteral("CASE WHEN 1 = 1 THEN %1 = %2 ELSE 1 = 0 END"), two);
        // Counted in each arm.
        both(QStringLiteral("common to every arm of an OR"), QStringLiteral("%1 = %2"),
             QStringLiteral("SELECT count(*) FROM {O} a0, {O} a1 WHERE (%1 AND a0.ID = 1) OR (%1 AND a0.ID = 2)"), 2);
        both(QStringLiteral("HAVING with no aggregate"), QStringLiteral("%1 = %2"),
             QStringLiteral("SELECT a0.I_YWBH, a0.C_YWLB, a1.I_YWBH, a1.C_YWLB FROM {O} a0, {O} a1 "
                            "GROUP BY a0.I_YWBH, a0.C_YWLB, a0.C_GDLB, a0.C_CLQK, a0.C_CLSM, a0.I_KHBH, a0.C_KHXM, a0.C_KHLB, a0.I_KHDH, "
                            "a1.I_YWBH, a1.C_YWLB, a1.C_GDLB, a1.C_CLQK, a1.C_CLSM, a1.I_KHBH, a1.C_KHXM, a1.C_KHLB, a1.I_KHDH HAVING %1"));
        QStringList outputs;
        // Pairs of outputs x0 and y0, x1 and y1, each from the same column of the two copies. A
        // condition outside the sub-select that compares x0 with y0 is in truth a key between a0
        // and a1, and it has to be traced back to them.
        for (int j = 0; j < 9; ++j) outputs << QStringLiteral("a0.%1 AS x%2, a1.%1 AS y%2").arg(columns.at(j)).arg(j);
        const QString copies = QStringLiteral(" FROM {O} a0, {O} a1");
        const auto outputsEqual = [](int n, const QString& item) {
            QStringList arms;
            for (int j = 0; j < n; ++j) arms << QStringLiteral("%1.x%2 = %1.y%2").arg(item).arg(j);
            return arms.join(QStringLiteral(" AND "));
        };
        // The bound is 8, so n = 9 expects the refusal and n = 1 the count. The three forms hide
        // the tables behind one sub-select, behind a WITH query, and behind two sub-selects with a
        // star between.
        for (const int n : {9, 1}) {
            const QString sub = "SELECT " + outputs.join(QStringLiteral(", ")) + copies;
            QTest::newRow(qPrintable(QStringLiteral("a FROM sub-select's outputs, %1").arg(n)))
                << "SELECT count(*) FROM (" + sub + ") s WHERE " + outputsEqual(n, QStringLiteral("s")) << (n > 8 ? keys : QString())
                << (n > 8 ? 0 : n);
            QTest::newRow(qPrintable(QStringLiteral("a WITH query named once, %1").arg(n)))
                << "WITH w AS (" + sub + ") SELECT count(*) FROM w WHERE " + outputsEqual(n, QStringLiteral("w")) << (n > 8 ? keys : QString())
                << (n > 8 ? 0 : n);
            QTest::newRow(qPrintable(QStringLiteral("a FROM sub-select's outputs through another, %1").arg(n)))
                << "SELECT count(*) FROM (SELECT * FROM (" + sub + ") s) t WHERE " + outputsEqual(n, QStringLiteral("t"))
                << (n > 8 ? keys : QString()) << (n > 8 ? 0 : n);
        }
        // The equality is an output here and the outer WHERE is just its name. Merged, it becomes
        // the same condition as if it had been written outside, so it counts as one key.
        QTest::newRow("a FROM sub-select's output made of an equality")
            << "SELECT count(*) FROM (SELECT a0.I_YWBH = a1.I_YWBH AS e" + copies + ") s WHERE s.e" << "" << 1;
        // The ORDER BY keeps PostgreSQL from merging this sub-select. Its tables are then not in
        // the outer join problem, and the comparison of two of its outputs is refused outright
        // instead of being counted.
        QTest::newRow("outputs of a sub-select that is not merged")
            << "SELECT count(*) FROM (SELECT " + outputs.join(QStringLiteral(", ")) + copies + " ORDER BY 1) s WHERE s.x0 = s.y0"
            << QStringLiteral("语句中有不支持的写法（子查询之外比较其中两个表的列）") << 0;
        QTest::newRow("a <> as written is no key") << two.arg(QStringLiteral("a0.I_YWBH <> a1.I_YWBH")) << "" << 0;
    }
    void joinKeysRespelled() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(int, keys);
        const auto c = pgcheck::check(tables(sql));
        QCOMPARE(c->refusal, refused);
        if (refused.isEmpty()) QCOMPARE(c->joinKeys, keys);
    }

    // A row's work and memory count each copy PostgreSQL evaluates, as
    // the same statement written with the copies does.
    void copiesEvaluated_data() {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("written");
        QTest::newRow("BETWEEN") << "SELECT ID FROM {T} WHERE C_BeiZhu BETWEEN 'a' AND 'b'"
                                 << "SELECT ID FROM {T} WHERE C_BeiZhu >= 'a' AND C_BeiZhu <= 'b'";
    }
    void copiesEvaluated() {
        QFETCH(QString, copied);
        QFETCH(QString, written);
        const auto a = pgcheck::check(tables(copied)), b = pgcheck::check(tables(written));
        QVERIFY2(a->refusal.isEmpty() && b->refusal.isEmpty(), qPrintable(a->refusal + b->refusal));
        // PostgreSQL makes x >= a AND x <= b of a BETWEEN and so evaluates the left side twice.
        // Both texts are weighed without values and must come out equal in work and in memory, or
        // the short spelling would be cheaper on paper than it is.
        const pgcost::RowCost x = pgcost::rowCost(*a->cost, {}), y = pgcost::rowCost(*b->cost, {});
        QCOMPARE(x.work, y.work);
        QCOMPARE(x.memory, y.memory);
    }

    // The heaviest of those forms the count admits run within the bound,
    // each under the watch (ended past 1.5 GB), over 50,000 rows (the
    // tables joined on one key each: 8 equalities in a join problem at most).
    void planMemoryBounded_data() {
        QTest::addColumn<QString>("sql");
        QStringList grouped, distinct, from, on;
        // The numbers 26, 10 and 9 are the ones planCopiesCounted_data() shows to be accepted, so
        // what is measured here is near the edge of what the check lets through.
        for (int i = 0; i < 26; ++i) grouped << QStringLiteral("s.v");
        for (int i = 0; i < 10; ++i) distinct << QStringLiteral("s.v");
        for (int i = 1; i <= 9; ++i) from << QStringLiteral("{T} t%1").arg(i);
        for (int i = 2; i <= 9; ++i) on << QStringLiteral("t1.ID = t%1.ID").arg(i);
        const QString nine = QStringLiteral("SELECT max(t1.ID) FROM %1 WHERE %2").arg(from.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
        // The list of equalities starts with t2, so eight tables need the first seven of them.
        const QString eight = QStringLiteral("SELECT max(t1.ID) FROM %1 WHERE %2")
                                  .arg(from.mid(0, 8).join(QStringLiteral(", ")), on.mid(0, 7).join(QStringLiteral(" AND ")));
        // The WHERE ID = 1 leaves one outer row. The 26 copies are still planned, but each runs
        // for that row and not for 50,000.
        QTest::newRow("a grouped sub-select named 26 times")
            << QStringLiteral("SELECT %1 FROM (SELECT (SELECT count(*) FROM {T} GROUP BY C_BeiZhu ORDER BY 1 LIMIT 1) AS v "
                              "FROM {T} WHERE ID = 1) s")
                   .arg(grouped.join(QStringLiteral(" + ")));
        QTest::newRow("4 DISTINCT aggregates named 10 times")
            << QStringLiteral("SELECT %1 FROM (SELECT (SELECT count(DISTINCT ID) + count(DISTINCT ID + 1) + count(DISTINCT ID + 2) + "
                              "count(DISTINCT ID + 3) FROM {T}) AS v) s")
                   .arg(distinct.join(QStringLiteral(" + ")));
        QTest::newRow("9 tables") << nine;
        QTest::newRow("8 tables named twice") << "SELECT s.v + s.v FROM (SELECT (" + eight + ") AS v) s";
    }
    void planMemoryBounded() {
        QFETCH(QString, sql);
        if (!fx->postgres()) QSKIP("PostgreSQL's planner");
        // The notes are 50,000 different texts, so grouping by them or counting the different IDs
        // has real work to do. On an empty table a plan would be cheap to run and the measure
        // would say little.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) SELECT 'b', CAST(g AS text) FROM generate_series(1, 50000) g")
                     .arg(kLog));
        fx->exec(QStringLiteral("ANALYZE %1").arg(kLog));
        // The watch begins after the rows are in and analysed, so that the loading is not under
        // it.
        BackendMemoryGuard guard(fx->db().databaseName());
        if (!guard.watching()) QSKIP("the database's processes are not to be watched from here");
        sql = tables(sql);
        const auto c = pgcheck::check(sql);
        QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
        try {
            run(sql, {});
        } catch (const WireError& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(guard.ended(), 0);
        // The growth is held against what the check reckoned for this very statement and not
        // against the general limit. If a later PostgreSQL or a changed count made the estimate
        // too low, it would show here.
        QVERIFY2(guard.largestGrowth() < qint64(c->held), qPrintable(QStringLiteral("%1 of %2").arg(guard.largestGrowth()).arg(c->held)));
        qInfo("%s: %.1f MB of %.1f MB", QTest::currentDataTag(), guard.largestGrowth() / 1048576.0, c->held / 1048576.0);
    }

    // PostgreSQL compiles a costly-looking plan's expressions (JIT) before
    // its first row, some 80 MB and a second where no cancel reaches: the
    // server's sessions never do.
    void noJustInTimeCompiling() {
        if (!fx->postgres()) QSKIP("PostgreSQL's setting");
        // The setting is asked for through a client's session, because it is that session's value
        // that counts; the fixture's own connection may have another.
        std::unique_ptr<WireClient> c = fx->wireClient();
        const ResultSet rs = c->query(QStringLiteral("SQL"), QStringLiteral("SHOW jit"));
        QCOMPARE(rs.rows.value(0).value(0).toString(), QStringLiteral("off"));
    }

    // A value given as a LIKE's pattern is a text of at most 258
    // characters (as PostgreSQL counts them: a search box's 256 and the two
    // wildcards around them), or null; a longer one is told in the words of
    // the search box's bound.
    void patternValueLength_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("rows");  // found, when it runs
        const QString tooLong = QStringLiteral("搜索内容过长（超过 256 个字）");
        // A pattern of 258 wildcards matches each note, so all five rows are found. That it runs
        // shows that the bound is on the length and not on the number of wildcards.
        QTest::newRow("258") << QVariant(QString(258, QLatin1Char('%'))) << "" << 5;
        QTest::newRow("259") << QVariant(QString(259, QLatin1Char('%'))) << tooLong << 0;
        // 258 characters are 774 bytes here. The bound counts characters, so this is accepted like
        // the plain ones; no note holds such a text and none is found.
        QTest::newRow("258 Chinese") << QVariant(QString(258, QChar(0x4E2D))) << "" << 0;
        QTest::newRow("259 Chinese") << QVariant(QString(259, QChar(0x4E2D))) << tooLong << 0;
        // A character past the BMP takes two units in a QString, so size() says 259 while there
        // are 258 characters. It must run, which it would not if the units were counted.
        QTest::newRow("257 and one past the BMP")
            << QVariant(QString(257, QLatin1Char('%')) + QString::fromUcs4(U"\U0001F600")) << "" << 0;
        // LIKE with NULL gives NULL, which a WHERE takes as no match. The statement runs and
        // counts 0.
        QTest::newRow("null") << QVariant() << "" << 0;
        QTest::newRow("a number") << QVariant(qint64(5)) << QStringLiteral("搜索内容须是文字") << 0;
    }
    void patternValueLength() {
        QFETCH(QVariant, value);
        QFETCH(QString, refused);
        QFETCH(int, rows);
        if (!fx->postgres()) QSKIP("PostgreSQL's reading of the text");
        const QString search =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOWER(COALESCE(C_BeiZhu,'')) LIKE LOWER(?) AND ID > ?").arg(kLog);
        // Placeholders are numbered from 1. The first is the pattern, though it stands inside
        // LOWER(), and the second, compared with ID, is not one, so the bound on a pattern's
        // length applies to the first value alone.
        QCOMPARE(pgcheck::check(search)->patternValues, QVector<int>{1});
        std::unique_ptr<WireClient> c = fx->wireClient();
        try {
            const ResultSet rs = c->query(QStringLiteral("SQL"), search, {value, qint64(0)});
            // Reached only when the server did answer. If a refusal was expected, the test ends
            // here with the word ran; otherwise the count is compared. The catch below compares
            // the whole message, so an unexpected refusal fails against the empty text.
            QVERIFY2(refused.isEmpty(), "ran");
            QCOMPARE(rs.rows.first().first().toInt(), rows);
        } catch (const WireError& e) {
            QCOMPARE(e.message(), refused);
        }
    }
};

QTEST_MAIN(TstPgCheck)
#include "tst_pgcheck.moc"
