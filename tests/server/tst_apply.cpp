// Applying edited rows: the table rule, the row-finding rule, all or nothing.
#include "platform/data/ClientDataSet.h"
#include "server/ServerMethodsUnit1.h"
#include "server/StatementCheck.h"
#include "support/DbFixture.h"

#include <QTest>

namespace {
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
}

class TstApply : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;
    std::unique_ptr<SqlConnection> conn;
    std::unique_ptr<ProviderConnection> provider;

    static int apply(ClientDataSet* ds) {
        const int n = ds->applyUpdates(0);
        if (n) qInfo() << "apply errors:" << ds->lastApplyErrors();
        return n;
    }
    std::unique_ptr<ClientDataSet> dataSet(const QString& name = QStringLiteral("SQL")) {
        return std::make_unique<ClientDataSet>(provider.get(), name);
    }
    void addLog(const QString& who, const QVariant& remark) {
        fx->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID, C_BeiZhu) VALUES (?, ?)"),
                 {who, remark});
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() {
        conn.reset();
        delete fx;
    }
    void init() {
        fx->reset();
        conn = std::make_unique<SqlConnection>();
        conn->setHostName(QStringLiteral("127.0.0.1"));
        conn->setPort(fx->port());
        provider = std::make_unique<ProviderConnection>(conn.get());
    }

    void insertModifyDelete() {
        addLog(QStringLiteral("A"), QStringLiteral("old"));
        addLog(QStringLiteral("B"), QStringLiteral("gone"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB order by ID"));
        QCOMPARE(ds->recordCount(), 2);
        ds->edit();
        ds->fieldByName(QStringLiteral("c_beizhu")).setAsString(QStringLiteral("新"));  // any case
        ds->post();
        ds->next();
        ds->deleteRecord();
        ds->append();
        ds->fieldByName(QStringLiteral("C_YuanGongID")).setAsString(QStringLiteral("C"));
        ds->post();
        QCOMPARE(ds->changeCount(), 3);
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(fx->count(kLog), 2);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_BeiZhu FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_YuanGongID='A'")).toString(),
                 QStringLiteral("新"));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_YuanGongID='C'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_YuanGongID='B'")), 0);
        // Nothing to send: nothing happens.
        QCOMPARE(apply(ds.get()), 0);
    }

    void nullOldValueIsFoundWithIsNull() {
        addLog(QStringLiteral("A"), QVariant());
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        QVERIFY(ds->fieldByName(QStringLiteral("C_BeiZhu")).isNull());
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("filled"));
        ds->post();
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='filled'")), 1);
    }

    void changedByAnotherUserStoresNothing() {
        addLog(QStringLiteral("A"), QStringLiteral("one"));
        addLog(QStringLiteral("B"), QStringLiteral("two"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB order by ID"));
        fx->exec(QStringLiteral("UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_BeiZhu='other' WHERE C_YuanGongID='B'"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("mine1"));
        ds->next();
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("mine2"));
        ds->post();
        QCOMPARE(apply(ds.get()), 1);
        QCOMPARE(ds->lastApplyErrors(), QStringList{QStringLiteral("Record not found or changed by another user")});
        // The first row's change was rolled back with the failing one.
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu LIKE 'mine%'")), 0);
        QCOMPARE(ds->changeCount(), 2);  // the log is kept for the window to decide
    }

    void deleteOfVanishedRowFails() {
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        fx->exec(QStringLiteral("DELETE FROM YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->deleteRecord();
        QCOMPARE(apply(ds.get()), 1);
    }

    void changesGoToTableOfLastCommandOnProvider() {
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        ds->post();
        // Another dataset on the same provider name runs a command on another table.
        auto other = dataSet();
        other->query(QStringLiteral("select * from XTWH_GongSiJiBenXinXi_SJB"));
        QCOMPARE(apply(ds.get()), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='y'")), 0);
        // A different provider name does not disturb the table of "SQL".
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        ds->post();
        auto go = dataSet(QStringLiteral("GOSQL"));
        go->query(QStringLiteral("select * from XTWH_GongSiJiBenXinXi_SJB"));
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='y'")), 1);
    }

    void tableNotFoundAfterReconnect() {
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        ds->append();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("z"));
        ds->post();
        conn->setConnected(false);
        conn->setConnected(true);
        QCOMPARE(apply(ds.get()), 2);
        QCOMPARE(ds->lastApplyErrors().value(0), QStringLiteral("Unable to resolve records.  Table name not found."));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu IN ('y','z')")), 0);
    }

    void failedInsertRollsBackWholeApply() {
        fx->exec(QStringLiteral("CREATE UNIQUE INDEX UX_Test_BeiZhu ON YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu)"));
        addLog(QStringLiteral("A"), QStringLiteral("taken"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->append();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("fresh"));
        ds->append();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("taken"));
        ds->post();
        QCOMPARE(apply(ds.get()), 1);
        QVERIFY(!ds->lastApplyErrors().value(0).isEmpty());
        QCOMPARE(fx->count(kLog), 1);
    }

    void blobColumnsAreNotUsedToFindTheRow() {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, V_XiangPian) VALUES (?, ?, ?)"),
                 {QStringLiteral("E1"), QStringLiteral("张三"), QByteArray("\xff\xd8jpeg", 6)});
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJBZL_YuanGongJibenXinXi_SJB where C_YuanGongID=?"), {QStringLiteral("E1")});
        QCOMPARE(ds->fieldByName(QStringLiteral("V_XiangPian")).asBytes(), QByteArray("\xff\xd8jpeg", 6));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_XingMing")).setAsString(QStringLiteral("李四"));
        ds->fieldByName(QStringLiteral("V_XiangPian")).setValue(QByteArray("new", 3));
        ds->post();
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_XingMing FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID='E1'")).toString(),
                 QStringLiteral("李四"));
    }

    void applyInsideSessionTransaction() {
        auto ds = dataSet();
        inTransaction(conn.get(), [&] {
            ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
            ds->append();
            ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("tx"));
            ds->post();
            QCOMPARE(apply(ds.get()), 0);
        });
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='tx'")), 1);
        // An error inside the bracket undoes what the bracket did.
        try {
            inTransaction(conn.get(), [&] {
                ds->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('half')"));
                ds->exec(QStringLiteral("INSERT INTO NoSuchTable_SJB VALUES (1)"));
            });
            QFAIL("no error");
        } catch (const AppError&) {
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='half'")), 0);
    }

    void fieldConversions() {
        addLog(QStringLiteral("12"), QStringLiteral("abc"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        QCOMPARE(ds->fieldByName(QStringLiteral("C_YuanGongID")).asInteger(), 12);
        QCOMPARE(ds->fieldByName(QStringLiteral("T_FaShengShiJian")).asString(), QString());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->fieldByName(QStringLiteral("C_BeiZhu")).asInteger());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->fieldByName(QStringLiteral("NoSuchColumn")));
        QVERIFY(ds->locate(QStringLiteral("c_beizhu"), QStringLiteral("abc")));
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB where 1=0"));
        QVERIFY(ds->active());
        QCOMPARE(ds->recordCount(), 0);
        QVERIFY(ds->eof());
    }

    // Old values that match several rows do not say which row was meant:
    // the whole apply fails and nothing changes.
    void changeMatchingSeveralRowsFails_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("modify") << false;
        QTest::newRow("delete") << true;
    }
    void changeMatchingSeveralRowsFails() {
        QFETCH(bool, remove);
        addLog(QStringLiteral("B"), QStringLiteral("other"));
        for (int i = 0; i < 3; ++i) addLog(QStringLiteral("A"), QStringLiteral("same"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select C_YuanGongID, C_BeiZhu from YGJL_YuanGongCaoZuoJiLu_SJB order by ID"));
        QCOMPARE(ds->recordCount(), 4);
        // The first change finds its one row; the second finds three.
        for (int i = 0; i < 2; ++i) {
            if (remove) {
                ds->deleteRecord();
            } else {
                ds->edit();
                ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("changed"));
                ds->post();
                ds->next();
            }
        }
        QVERIFY(apply(ds.get()) >= 1);
        QCOMPARE(ds->lastApplyErrors(), QStringList{QStringLiteral("Record not found or changed by another user")});
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'other'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'same'")), 3);
        QCOMPARE(fx->count(kLog), 4);
    }

    // A subquery before the outer FROM does not name the table.
    void changesGoToTheOuterTable() {
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_BeiZhu) VALUES ('0000000001', 'x')"));
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select ID, COALESCE(C_BeiZhu, (select MAX(C_BeiZhu) from SJZD_ShouZhiLeiBie_SJB)) AS C_BeiZhu "
                                 "from YGJL_YuanGongCaoZuoJiLu_SJB"));
        QCOMPARE(ds->recordCount(), 1);
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        ds->post();
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'y'")), 1);
        QCOMPARE(fx->count(QStringLiteral("SJZD_ShouZhiLeiBie_SJB"), QStringLiteral("C_BeiZhu = 'x'")), 1);
        // A field the outer table lacks is still refused.
        ds->query(QStringLiteral("select ID, C_BeiZhu, (select COUNT(*) from SJZD_ShouZhiLeiBie_SJB) AS n "
                                 "from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("z"));
        ds->post();
        QCOMPARE(apply(ds.get()), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'z'")), 0);
    }

    void tableOfCommand_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "select * from T1 where a = 1" << "T1";
        QTest::newRow("any case") << "select ID FrOm Orders" << "Orders";
        QTest::newRow("subquery in the list") << "SELECT ID, note, (SELECT COUNT(*) FROM audit) AS n FROM orders" << "orders";
        QTest::newRow("nested subqueries") << "SELECT (SELECT MAX(x) FROM (SELECT x FROM a) q) AS m, ID FROM orders o" << "orders";
        QTest::newRow("extract") << "SELECT EXTRACT(YEAR FROM d) AS y, ID FROM orders" << "orders";
        QTest::newRow("from in a text") << "SELECT 'from audit' AS t, ID FROM orders" << "orders";
        QTest::newRow("from in a comment") << "SELECT ID -- from audit\n FROM /* from x */ orders" << "orders";
        QTest::newRow("word holding from") << "SELECT fromage, ID FROM orders" << "orders";
        QTest::newRow("schema") << "SELECT * FROM public.orders" << "public.orders";
        QTest::newRow("delete") << "DELETE FROM orders WHERE ID = ?" << "orders";
        QTest::newRow("derived table") << "SELECT * FROM (SELECT * FROM orders) o" << "";
        QTest::newRow("none") << "SELECT 1" << "";
    }
    void tableOfCommand() {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        for (bool postgres : {false, true}) QCOMPARE(statementcheck::tableOfCommand(sql, postgres), table);
    }

    // What waits for the write turn outside a bracket on PostgreSQL: all but
    // a plain read, and every text not read for sure.
    void mayWrite_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("writes");
        QTest::newRow("select") << "SELECT ID FROM orders WHERE a = ?" << false;
        QTest::newRow("with select") << "WITH x AS (SELECT 1 AS a) SELECT a FROM x" << false;
        QTest::newRow("parenthesised select") << "(SELECT 1) UNION (SELECT 2)" << false;
        QTest::newRow("words in texts and comments") << "SELECT 'insert into' -- delete\n /* update */ FROM t" << false;
        QTest::newRow("placeholder $1") << "SELECT $1" << false;
        QTest::newRow("word holding update") << "SELECT updated, D_UpdateTime FROM t" << false;
        QTest::newRow("insert") << "INSERT INTO t (a) VALUES (?)" << true;
        QTest::newRow("insert from select") << "INSERT INTO t (a) SELECT ? WHERE EXISTS (SELECT 1 FROM h)" << true;
        QTest::newRow("update") << "update t set a = 1" << true;
        QTest::newRow("delete after a comment") << "/* x */ DELETE FROM t" << true;
        QTest::newRow("writing with") << "WITH d AS (DELETE FROM t RETURNING ID) SELECT * FROM d" << true;
        QTest::newRow("select into") << "SELECT * INTO t2 FROM t" << true;
        QTest::newRow("for update") << "SELECT * FROM t FOR UPDATE" << true;
        QTest::newRow("for share") << "SELECT * FROM t FOR SHARE" << true;
        QTest::newRow("nextval") << "SELECT nextval('s')" << true;
        QTest::newRow("advisory lock") << "SELECT pg_advisory_lock(1)" << true;
        QTest::newRow("large object") << "SELECT lo_unlink(1)" << true;
        QTest::newRow("quoted function") << "SELECT \"nextval\"('s')" << true;
        QTest::newRow("escape string") << "SELECT E'\\' update' , 1" << false;
        QTest::newRow("dollar quotes") << "SELECT $$x; delete$$" << false;
        QTest::newRow("writer after an escape string") << "SELECT E'\\'', nextval('s')" << true;
        QTest::newRow("unicode name") << "SELECT U&\"\\006eextval\"('s')" << true;
        QTest::newRow("nested comment") << "SELECT /* a /* b */ nextval('s') */ 1" << false;
        QTest::newRow("open nested comment") << "SELECT /* a /* b */ 1 */ 1 /* c" << true;
        QTest::newRow("second statement") << "SELECT 1; DELETE FROM t" << true;
        QTest::newRow("open text") << "SELECT 'x" << true;
        QTest::newRow("open comment") << "SELECT 1 /* x" << true;
        QTest::newRow("values") << "VALUES (1)" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("show") << "SHOW statement_timeout" << false;
    }
    void mayWrite() {
        QFETCH(QString, sql);
        QFETCH(bool, writes);
        QCOMPARE(statementcheck::mayWrite(sql), writes);
    }

    // On PostgreSQL a name before a parenthesis is a function the shop
    // calls, a keyword of the grammar, a table after INTO or a WITH query;
    // anything else is refused, however it is written and wherever it stands.
    void functionsOnPostgres_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");  // the name the refusal gives; empty: allowed
        QTest::newRow("sums of money") << "SELECT COUNT(*), SUM(CAST(NULLIF(TRIM(a), '') AS NUMERIC)) FROM t" << "";
        QTest::newRow("money as cents")
            << "SELECT CAST(ROUND(CAST(COALESCE(NULLIF(TRIM(a),''),'0') AS NUMERIC) * 100) AS BIGINT), ABS(b) FROM t" << "";
        QTest::newRow("search") << "SELECT ID FROM t WHERE LOWER(a || COALESCE(b, '')) LIKE LOWER(?)" << "";
        QTest::newRow("tree codes") << "SELECT MAX(SUBSTR(c, 11, 10)) FROM t WHERE LENGTH(c) = 20" << "";
        QTest::newRow("lowest by steps")
            << "WITH RECURSIVE s(v) AS (SELECT MIN(a) FROM t UNION ALL SELECT (SELECT MIN(a) FROM t WHERE a > s.v) "
               "FROM s WHERE s.v IS NOT NULL) SELECT v FROM s" << "";
        QTest::newRow("second query with columns") << "WITH x AS (SELECT 1), y(b) AS (SELECT 2) SELECT b FROM y" << "";
        QTest::newRow("insert with columns") << "INSERT INTO t (a, b) VALUES (?, ?)" << "";
        QTest::newRow("insert into a schema's table") << "INSERT INTO public.t(a) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM t)" << "";
        QTest::newRow("subqueries and lists")
            << "SELECT a FROM t WHERE (b IN (SELECT b FROM u) OR c = ANY (SELECT c FROM v)) AND d BETWEEN (1) AND (2)" << "";
        QTest::newRow("catalog") << "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()" << "";
        QTest::newRow("quoted as named") << "SELECT \"count\"(*) FROM t" << "";
        QTest::newRow("show") << "SHOW statement_timeout" << "";
        QTest::newRow("text run by a text search") << "SELECT ts_rewrite('a'::tsquery, 'SELECT 1')" << "ts_rewrite";
        QTest::newRow("text run into xml") << "SELECT query_to_xml('SELECT 1', true, false, '')" << "query_to_xml";
        QTest::newRow("on neither list") << "SELECT md5(a) FROM t" << "md5";
        QTest::newRow("deep in a clause")
            << "SELECT a FROM t ORDER BY (SELECT COUNT(*) FROM u WHERE u.x = (SELECT setval('s', 1)))" << "setval";
        QTest::newRow("in a from list") << "SELECT * FROM t, generate_series(1, 10) g" << "generate_series";
        QTest::newRow("comment before the parenthesis") << "SELECT lower /* x */ ('a'), set_config /* y */ ('a', 'b', false)"
                                                         << "set_config";
        QTest::newRow("on a line of its own") << "SELECT\n  nextval\n  ('s')" << "nextval";
        QTest::newRow("schema") << "SELECT pg_catalog.lower('a')" << "pg_catalog.lower";
        QTest::newRow("quoted schema") << "SELECT \"pg_catalog\".\"count\"(*) FROM t" << "\"pg_catalog\".\"count\"";
        QTest::newRow("quoted in another case") << "SELECT \"Count\"(*) FROM t" << "\"Count\"";
        QTest::newRow("quoted") << "SELECT \"pg_advisory_lock\"(5)" << "\"pg_advisory_lock\"";
        QTest::newRow("operator by name") << "SELECT 'a' OPERATOR(pg_catalog.||) 'b'" << "OPERATOR";
        QTest::newRow("a call followed by AS") << "SELECT dblink('x', 'y') AS r" << "dblink";
        QTest::newRow("after a comment ended by a return") << "SELECT 1 --\r, pg_sleep(1)" << "pg_sleep";
    }
    void functionsOnPostgres() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        const QString text = statementcheck::refusal(sql, true, false);
        if (refused.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        else
            QCOMPARE(text, QStringLiteral("不允许在语句中调用函数 %1").arg(refused));
        // A Unicode-escaped name is not read at all.
        QVERIFY(!statementcheck::refusal(QStringLiteral("SELECT U&\"\\0063ount\"(*) FROM t"), true, false).isEmpty());
    }
};

QTEST_MAIN(TstApply)
#include "tst_apply.moc"
