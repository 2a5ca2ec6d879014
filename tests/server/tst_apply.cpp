// Applying edited rows: the table rule, the row-finding rule, all or nothing.
#include "platform/data/ClientDataSet.h"
#include "server/ServerMethodsUnit1.h"
#include "server/PgCheck.h"
#include "server/StatementCheck.h"
#include "support/DbFixture.h"

#include <QTest>

namespace {
// The table that most of the edits here go to. Unquoted names are folded to lower case by
// PostgreSQL, so the checks on its tree compare the lower-case form.
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
}

// Checks how edits gathered in a ClientDataSet reach the database, and how the SQL text behind
// them is judged. A query through the provider also settles the table for later changes; edits
// stay in the dataset's change log until applyUpdates sends them together, and rows are found
// again by their old values. One failure undoes the whole batch and the log is kept. The fixture
// works beside the tested connection, both as the other user and to look at what was stored. The
// tests on tableOfCommand and pgcheck run no statement; they compare the answers given about a
// text.
class TstApply : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;
    std::unique_ptr<SqlConnection> conn;
    // Built on a raw pointer to conn, so it is declared after conn and init drops it first.
    std::unique_ptr<ProviderConnection> provider;

    // Returns the number of errors, 0 when all was stored, and prints their texts, so that a
    // failed comparison in the log comes with its reason.
    static int apply(ClientDataSet* ds) {
        const int n = ds->applyUpdates(0);
        if (n) qInfo() << "apply errors:" << ds->lastApplyErrors();
        return n;
    }
    // The name is the provider name: datasets with the same name share the table remembered from
    // the last command, and those with different names do not.
    std::unique_ptr<ClientDataSet> dataSet(const QString& name = QStringLiteral("SQL")) {
        return std::make_unique<ClientDataSet>(provider.get(), name);
    }
    // The remark is a QVariant so that a test can store NULL as well as a text.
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
        // The last test's session ends before the reset, which waits for it.
        provider.reset();
        conn.reset();
        fx->reset();
        // A new session and provider for each test, so a table remembered from an earlier test
        // cannot make a change succeed.
        conn = std::make_unique<SqlConnection>();
        conn->setHostName(QStringLiteral("127.0.0.1"));
        conn->setPort(fx->port());
        provider = std::make_unique<ProviderConnection>(conn.get());
    }

    // Sends one change of each kind in a single apply: A is modified, B is deleted, C is added.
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
        // Nothing has been sent yet; the three changes wait in the log until apply, which empties
        // it on success.
        QCOMPARE(ds->changeCount(), 3);
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(ds->changeCount(), 0);
        // Two rows at the start, less B, plus C.
        QCOMPARE(fx->count(kLog), 2);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_BeiZhu FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_YuanGongID='A'")).toString(),
                 QStringLiteral("新"));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_YuanGongID='C'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_YuanGongID='B'")), 0);
        // Nothing to send: nothing happens.
        QCOMPARE(apply(ds.get()), 0);
    }

    // In SQL a comparison with NULL by = is never true, so a row whose old value is NULL would not
    // be found that way and the apply would report an error.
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

    // The change to A could be stored, but B no longer holds the old value "two", so the second
    // change finds no row and the first one has to go back with it.
    void changedByAnotherUserStoresNothing() {
        addLog(QStringLiteral("A"), QStringLiteral("one"));
        addLog(QStringLiteral("B"), QStringLiteral("two"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB order by ID"));
        // Runs through the fixture, not through the tested connection, and so plays the other
        // user.
        fx->exec(QStringLiteral("UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_BeiZhu='other' WHERE C_YuanGongID='B'"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("mine1"));
        // Moving to the next row posts the open edit: the change count at the end is 2 although
        // post is called once.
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

    // A delete that finds no row counts as an error, even though the row is gone as wanted; the
    // user must learn that someone else was there.
    void deleteOfVanishedRowFails() {
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        fx->exec(QStringLiteral("DELETE FROM YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->deleteRecord();
        QCOMPARE(apply(ds.get()), 1);
    }

    // The table is looked up when the changes are applied, not when the rows were read, so another
    // query under the same provider name in between redirects them.
    void changesGoToTableOfLastCommandOnProvider() {
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        ds->post();
        // Another dataset on the same provider name runs a command on another table.
        auto other = dataSet();
        // This dataset also uses the name SQL, so the remembered table is now the company table,
        // and the log row edited above cannot be found there.
        other->query(QStringLiteral("select * from XTWH_GongSiJiBenXinXi_SJB"));
        QCOMPARE(apply(ds.get()), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='y'")), 0);
        // A different provider name does not disturb the table of "SQL".
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        ds->post();
        // GOSQL has a remembered table of its own; the one under SQL stays the log table, and the
        // apply that follows succeeds.
        auto go = dataSet(QStringLiteral("GOSQL"));
        go->query(QStringLiteral("select * from XTWH_GongSiJiBenXinXi_SJB"));
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='y'")), 1);
    }

    // The remembered table belongs to the session. After a reconnect neither change has a target,
    // the insert as little as the update, so both are reported.
    void tableNotFoundAfterReconnect() {
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("y"));
        // Appending posts the edit before it, which makes two changes in the log.
        ds->append();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("z"));
        ds->post();
        // Ends the session while the dataset keeps its rows and its change log, so the loss shows
        // only on apply.
        conn->setConnected(false);
        conn->setConnected(true);
        QCOMPARE(apply(ds.get()), 2);
        QCOMPARE(ds->lastApplyErrors().value(0), QStringLiteral("Unable to resolve records.  Table name not found."));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu IN ('y','z')")), 0);
    }

    // "fresh" alone could be stored, while "taken" breaks the unique index. The count of 1 at the
    // end shows that the first insert did not survive the failure of the second.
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

    // Changes a name and a photo in the same row. The photo column is left out of the condition
    // that finds the row, so the row is identified by its other old values.
    void blobColumnsAreNotUsedToFindTheRow() {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, V_XiangPian) VALUES (?, ?, ?)"),
                 {QStringLiteral("E1"), QStringLiteral("张三"), QByteArray("\xff\xd8jpeg", 6)});
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJBZL_YuanGongJibenXinXi_SJB where C_YuanGongID=?"), {QStringLiteral("E1")});
        // The photo has to come back byte for byte; the length 6 is two raw bytes and the four
        // letters.
        QCOMPARE(ds->fieldByName(QStringLiteral("V_XiangPian")).asBytes(), QByteArray("\xff\xd8jpeg", 6));
        ds->edit();
        ds->fieldByName(QStringLiteral("C_XingMing")).setAsString(QStringLiteral("李四"));
        ds->fieldByName(QStringLiteral("V_XiangPian")).setValue(QByteArray("new", 3));
        ds->post();
        QCOMPARE(apply(ds.get()), 0);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_XingMing FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID='E1'")).toString(),
                 QStringLiteral("李四"));
    }

    // An apply has to work when its session already has a transaction open, and its rows become
    // visible once the outer transaction commits.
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
                // This insert succeeds by itself; the next one names a table that does not exist,
                // throws out of the transaction, and the row "half" must go with it.
                ds->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('half')"));
                ds->exec(QStringLiteral("INSERT INTO NoSuchTable_SJB VALUES (1)"));
            });
            QFAIL("no error");
        } catch (const AppError&) {
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu='half'")), 0);
    }

    // Pins down what a field gives when its value does not fit the type asked for: a text of
    // digits converts, NULL reads as an empty text, and a text that is no number throws instead of
    // giving 0.
    void fieldConversions() {
        addLog(QStringLiteral("12"), QStringLiteral("abc"));
        auto ds = dataSet();
        ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB"));
        QCOMPARE(ds->fieldByName(QStringLiteral("C_YuanGongID")).asInteger(), 12);
        QCOMPARE(ds->fieldByName(QStringLiteral("T_FaShengShiJian")).asString(), QString());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->fieldByName(QStringLiteral("C_BeiZhu")).asInteger());
        // An unknown column name throws at once, so a misspelt field cannot pass for an empty one.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->fieldByName(QStringLiteral("NoSuchColumn")));
        QVERIFY(ds->locate(QStringLiteral("c_beizhu"), QStringLiteral("abc")));
        // A query without rows still leaves the dataset open, with no records and already at its
        // end.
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
        // ID is read in the ordering but not selected. With these two columns alone the three rows
        // A/same have the same old values and cannot be told apart.
        ds->query(QStringLiteral("select C_YuanGongID, C_BeiZhu from YGJL_YuanGongCaoZuoJiLu_SJB order by ID"));
        QCOMPARE(ds->recordCount(), 4);
        // The first change finds its one row; the second finds three.
        for (int i = 0; i < 2; ++i) {
            if (remove) {
                ds->deleteRecord();
            } else {
                // An edit leaves the cursor on its row, so this branch moves on by itself; after a
                // delete the cursor already stands on the following row.
                ds->edit();
                ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("changed"));
                ds->post();
                ds->next();
            }
        }
        QVERIFY(apply(ds.get()) >= 1);
        QCOMPARE(ds->lastApplyErrors(), QStringList{QStringLiteral("Record not found or changed by another user")});
        // The first change had found its single row, so this row being unchanged proves that it
        // was rolled back.
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'other'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'same'")), 3);
        QCOMPARE(fx->count(kLog), 4);
    }

    // A subquery before the outer FROM does not name the table.
    void changesGoToTheOuterTable() {
        // Both tables hold the text "x", so a change sent to the wrong one would show in the last
        // count of this part.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_BeiZhu) VALUES ('0000000001', 'x')"));
        addLog(QStringLiteral("A"), QStringLiteral("x"));
        auto ds = dataSet();
        // The computed column carries the name of a real column of the log table. Since that
        // column is not NULL here, COALESCE returns its own value, and the old value matches when
        // the row is looked up.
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
        // C_BeiZhu is the one field edited, but n belongs to the row too and the log table has no
        // such column, so the change is refused.
        ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("z"));
        ds->post();
        QCOMPARE(apply(ds.get()), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'z'")), 0);
    }

    // The wanted table is the one after the outermost FROM, as written in the text; an empty
    // answer means that there is no single table to send changes to.
    void tableOfCommand_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "select * from T1 where a = 1" << "T1";
        QTest::newRow("any case") << "select ID FrOm Orders" << "Orders";
        // The first FROM stands inside brackets and must be passed over: the answer is orders, not
        // audit.
        QTest::newRow("subquery in the list") << "SELECT ID, note, (SELECT COUNT(*) FROM audit) AS n FROM orders" << "orders";
        QTest::newRow("nested subqueries") << "SELECT (SELECT MAX(x) FROM (SELECT x FROM a) q) AS m, ID FROM orders o" << "orders";
        // Here FROM is part of the EXTRACT call and introduces no table.
        QTest::newRow("extract") << "SELECT EXTRACT(YEAR FROM d) AS y, ID FROM orders" << "orders";
        QTest::newRow("from in a text") << "SELECT 'from audit' AS t, ID FROM orders" << "orders";
        // Comments may hold the word before the real FROM or stand between it and the table name.
        QTest::newRow("from in a comment") << "SELECT ID -- from audit\n FROM /* from x */ orders" << "orders";
        QTest::newRow("word holding from") << "SELECT fromage, ID FROM orders" << "orders";
        // The schema stays part of the name.
        QTest::newRow("schema") << "SELECT * FROM main.orders" << "main.orders";
        QTest::newRow("delete") << "DELETE FROM orders WHERE ID = ?" << "orders";
        // What follows the outer FROM is a bracket, and the table inside it is not taken in its
        // place.
        QTest::newRow("derived table") << "SELECT * FROM (SELECT * FROM orders) o" << "";
        QTest::newRow("none") << "SELECT 1" << "";
    }
    void tableOfCommand() {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(statementcheck::tableOfCommand(sql), table);
    }

    // On PostgreSQL the text is read by PostgreSQL's own parser: one
    // statement of the shop's kinds, made only of the node types, functions,
    // operators, types and tables the shop's statements use. {T} and {U}
    // stand for two of the shop's tables.
    void statementsOnPostgres_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");  // how the answer begins; empty: allowed
        // These are beginnings of refusals; rows about a call, a table or an operator add the name
        // to be reported, so a refusal for another reason does not pass.
        const QString call = QStringLiteral("不允许在语句中调用函数 ");
        const QString table = QStringLiteral("不允许在语句中使用表 ");
        const QString form = QStringLiteral("语句中有不支持的写法");
        const QString syntax = QStringLiteral("语句有错误：");
        QTest::newRow("sums of money") << "SELECT COUNT(*), SUM(CAST(NULLIF(TRIM(C_BeiZhu), '') AS NUMERIC)) FROM {T}" << "";
        QTest::newRow("money as cents")
            << "SELECT CAST(ROUND(CAST(COALESCE(NULLIF(TRIM(C_BeiZhu),''),'0') AS NUMERIC) * 100) AS BIGINT), ABS(ID) FROM {T}"
            << "";
        QTest::newRow("search") << "SELECT ID FROM {T} WHERE LOWER(C_BeiZhu || COALESCE(C_YuanGongID, '')) LIKE LOWER(?)" << "";
        QTest::newRow("tree codes") << "SELECT MAX(SUBSTR(C_ZhuID, 11, 10)) FROM {U} WHERE LENGTH(C_ZhuID) = 20" << "";
        QTest::newRow("lowest by steps")
            << "WITH RECURSIVE s(v) AS (SELECT MIN(ID) FROM {T} UNION ALL SELECT (SELECT MIN(ID) FROM {T} WHERE ID > s.v) "
               "FROM s WHERE s.v IS NOT NULL) SELECT v FROM s" << "";
        // The queries of a WITH are checked in their order: y may read x because x stands before
        // it.
        QTest::newRow("a later query sees an earlier one") << "WITH x AS (SELECT 1 AS a), y(b) AS (SELECT a FROM x) SELECT b FROM y" << "";
        QTest::newRow("insert") << "INSERT INTO {T} (C_BeiZhu, C_YuanGongID) VALUES (?, ?)" << "";
        QTest::newRow("conditional insert")
            << "INSERT INTO {T} (C_BeiZhu) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM {U} WHERE C_ZhuID = ?)" << "";
        QTest::newRow("conditional update") << "UPDATE {T} SET C_BeiZhu = ? WHERE ID = ? AND C_BeiZhu IS NULL" << "";
        QTest::newRow("a sub-select's value and lists")
            << "SELECT ID FROM {T} WHERE (ID IN (1, 2) OR ID = (SELECT MIN(ID) FROM {U})) AND ID BETWEEN 1 AND 2" << "";
        // IN with a list and = with a single value from a sub-select are allowed in the row above;
        // testing against all rows of a sub-select is not, and = ANY below is the same test in
        // another spelling.
        QTest::newRow("IN over a sub-select") << "SELECT ID FROM {T} WHERE ID IN (SELECT ID FROM {U})" << form;
        QTest::newRow("= ANY over a sub-select") << "SELECT ID FROM {T} WHERE ID = ANY (SELECT ID FROM {U})" << form;
        QTest::newRow("join and order") << "SELECT a.ID FROM {T} a LEFT JOIN {U} b ON b.ID = a.ID ORDER BY a.ID DESC LIMIT 5" << "";
        QTest::newRow("catalog")
            << "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND LOWER(table_name) = LOWER(?)"
            << "";
        QTest::newRow("quoted as named") << "SELECT \"count\"(*) FROM {T}" << "";
        // The escape \0063 is the letter c, so the parsed name is count. Names are judged after
        // the parser has read them, not by their spelling.
        QTest::newRow("unicode-escaped name of a listed one") << "SELECT U&\"\\0063ount\"(*) FROM {T}" << "";
        QTest::newRow("show") << "SHOW statement_timeout" << "";
        QTest::newRow("for update") << "SELECT ID FROM {T} WHERE ID = ? FOR UPDATE" << "";
        // Characters past ASCII are part of a name to PostgreSQL, never a space.
        QTest::newRow("no-break space before a dollar quote, a second statement")
            << QStringLiteral("SELECT 1 AS \u00a0$q$ ) qv_r; UPDATE {T} SET C_BeiZhu = 'x'; SELECT * FROM (SELECT 1 AS \u00a0$q$a")
            << syntax;
        // The ideographic space belongs to the alias, and a dollar sign inside a name opens no
        // quoted text. The call between the two aliases is therefore real code. Read as a blank,
        // the same character would turn everything between the $q$ marks into a text and hide the
        // call.
        QTest::newRow("ideographic space before a dollar quote, a call")
            << QStringLiteral("SELECT 1 AS \u3000$q$, pg_advisory_lock(349340911956) AS \u3000$q$") << call + "pg_advisory_lock";
        QTest::newRow("line separator before a dollar quote, a call")
            << QStringLiteral("SELECT 1 AS \u2028$q$, pg_terminate_backend(1) AS \u2028$q$") << call + "pg_terminate_backend";
        // PostgreSQL takes (value).name as a call of the function name when the value has no such
        // field. The tree shows a field and not a call, so the form is refused as a whole.
        QTest::newRow("field notation calls") << "SELECT (349340911956::bigint).pg_advisory_lock" << form;
        QTest::newRow("field notation on a cast") << "SELECT (CAST('s' AS regclass)).nextval" << form;
        QTest::newRow("field notation on a text") << "SELECT ('select 1').ts_stat" << form;
        // After AS even a reserved word is just a label, so what stands before it is still an
        // ordinary call.
        QTest::newRow("a call named AS not") << "SELECT pg_advisory_lock(349340911956) AS not" << call + "pg_advisory_lock";
        QTest::newRow("a call named AS materialized") << "SELECT pg_advisory_lock(1) AS materialized" << call + "pg_advisory_lock";
        // This function and the next two run a query handed to them as text, which the check of
        // the outer statement cannot see into.
        QTest::newRow("text run by a text search") << "SELECT ts_rewrite('a'::tsquery, 'SELECT 1')" << call + "ts_rewrite";
        QTest::newRow("text search statistics") << "SELECT ts_stat('SELECT 1')" << call + "ts_stat";
        QTest::newRow("text run into xml") << "SELECT query_to_xml('SELECT 1', true, false, '')" << call + "query_to_xml";
        // The call sits in a sub-select of a sub-select of ORDER BY, so the check has to walk the
        // whole tree, not just the select list.
        QTest::newRow("deep in a clause")
            << "SELECT ID FROM {T} ORDER BY (SELECT COUNT(*) FROM {U} WHERE {U}.ID = (SELECT setval('s', 1)))" << call + "setval";
        // A function used as a table is refused by its form, before its name matters.
        QTest::newRow("in a from list") << "SELECT * FROM {T}, generate_series(1, 10) g" << form;
        QTest::newRow("quoted") << "SELECT \"pg_advisory_lock\"(5)" << call + "pg_advisory_lock";
        // LOWER is allowed in the search above, but a name with a schema is compared in full and
        // is not on the list.
        QTest::newRow("qualified") << "SELECT pg_catalog.lower('a')" << call + "pg_catalog.lower";
        QTest::newRow("unicode-escaped name") << "SELECT U&\"\\0070g_sleep\"(1)" << call + "pg_sleep";
        QTest::newRow("operator by name") << "SELECT 'a' OPERATOR(pg_catalog.||) 'b'"
                                          << QStringLiteral("不允许在语句中使用运算符 pg_catalog.||");
        QTest::newRow("catalog table") << "SELECT * FROM pg_authid" << table + "pg_authid";
        QTest::newRow("catalog table by schema") << "SELECT relname FROM pg_catalog.pg_class" << table + "pg_catalog.pg_class";
        // The view tables of the same schema is allowed above, so the list holds single views and
        // not the whole schema.
        QTest::newRow("another catalog view") << "SELECT * FROM information_schema.columns" << table + "information_schema.columns";
        // Without RECURSIVE a WITH name is not yet known inside its own query, so the inner
        // pg_authid is the real catalog table, although the outer one is the WITH name.
        QTest::newRow("a WITH name out of its scope")
            << "WITH pg_authid AS (SELECT * FROM pg_authid) SELECT * FROM pg_authid" << table + "pg_authid";
        QTest::newRow("cast to a type not used")
            << "SELECT CAST('pg_authid' AS regclass)" << QStringLiteral("不允许在语句中转换为类型 regclass");
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << QStringLiteral("一次只能执行一条语句");
        QTest::newRow("select into") << "SELECT * INTO t2 FROM {T}" << QStringLiteral("不允许执行 SELECT INTO 语句");
        QTest::newRow("returning") << "DELETE FROM {T} WHERE ID = 1 RETURNING ID" << QStringLiteral("不允许在语句中使用 RETURNING");
        QTest::newRow("writing WITH") << "WITH d AS (DELETE FROM {T}) SELECT 1" << QStringLiteral("WITH 中只能查询");
        QTest::newRow("drop") << "DROP TABLE {T}" << QStringLiteral("不允许执行 DROP 语句");
        QTest::newRow("function made") << "CREATE FUNCTION f() RETURNS int AS 'SELECT 1' LANGUAGE sql"
                                       << QStringLiteral("不允许执行 CREATE 语句");
        QTest::newRow("transaction") << "COMMIT" << QStringLiteral("事务须由客户端的事务操作开始和结束，不能以语句 COMMIT 执行");
        QTest::newRow("open text") << "SELECT 'x" << syntax;
        // A comment alone leaves no statement to run.
        QTest::newRow("empty") << "  -- nothing\n" << QStringLiteral("语句为空");
        // A chain of operators is a tree as deep as it is long (and two
        // levels above it): PostgreSQL reads no deeper than the bound.
        auto chain = [](int terms) {
            // Builds 1+1+1 and so on. The parser nests such a sum to the left, so each further
            // term puts the first one a level deeper.
            QStringList ones;
            for (int i = 0; i < terms; ++i) ones << QStringLiteral("1");
            return QStringLiteral("SELECT ") + ones.join(QLatin1Char('+'));
        };
        // 998 terms make 997 operators, one nested in the other, with a number at the bottom: 998
        // levels, and the two above them give exactly 1000.
        QTest::newRow("a chain as deep as a tree may be") << chain(998) << "";
        // 4,000 numbers, 3,999 plus signs and SELECT are 8,000 words, within the limit of 20,000,
        // so it is the depth that refuses this one.
        QTest::newRow("a long chain of operators") << chain(4000) << QStringLiteral("语句过于复杂（嵌套超过 1000 层）");
        // 40,000 words in all, so the limit on words answers before the depth is reported.
        QTest::newRow("a chain past the limit") << chain(20000) << QStringLiteral("语句过于复杂（超过 20000 个词）");
    }
    void statementsOnPostgres() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        // Only the table names are filled in; question marks stay, and the check itself has to
        // deal with them.
        sql.replace(QStringLiteral("{T}"), kLog).replace(QStringLiteral("{U}"), QStringLiteral("SJZD_ShouZhiLeiBie_SJB"));
        const auto c = pgcheck::check(sql);
        if (refused.isEmpty()) {
            QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
            // What runs is PostgreSQL's own writing of the tree, read again the same.
            QVERIFY(!c->text.isEmpty());
            const auto again = pgcheck::check(c->text);
            QVERIFY2(again->refusal.isEmpty(), qPrintable(again->refusal));
            // Writing the tree out and reading it back must change nothing more, otherwise the
            // text that runs could differ from the one that was checked.
            QCOMPARE(again->text, c->text);
        } else {
            // Compared by its beginning, because a refusal may go on with details such as the
            // parser's own message.
            QVERIFY2(c->refusal.startsWith(refused), qPrintable(c->refusal));
        }
    }

    // What the tree says of a text that may run: how many values, whether it
    // writes (and so waits for the write turn), whether it may run again
    // after a conflict, and its table.
    void readOfPostgresTree_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("values");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("repeatable");
        QTest::addColumn<QString>("table");
        const QString log = kLog.toLower();
        QTest::newRow("select") << "SELECT ID FROM {T} WHERE C_BeiZhu = ?" << 1 << false << true << log;
        // A question mark directly after >= or <> must not be read as part of the operator: three
        // values, not fewer.
        QTest::newRow("? glued to operators") << "SELECT ID FROM {T} WHERE ID>=? AND ID<>? AND C_BeiZhu=?" << 3 << false << true << log;
        // Of the five question marks one is a value; the others stand in a quoted name, a text and
        // two comments.
        QTest::newRow("? in texts, names and comments")
            << "SELECT ID AS \"a?\" FROM {T} WHERE C_BeiZhu = '?' /* ? */ AND ID = ? -- ?\n" << 1 << false << true << log;
        // The count follows the highest number used, so $2 alone already asks for two values.
        QTest::newRow("$n") << "SELECT ID FROM {T} WHERE ID = $2" << 2 << false << true << log;
        QTest::newRow("words in texts") << "SELECT 'insert into' FROM {T}" << 0 << false << true << log;
        QTest::newRow("union all") << "SELECT ID FROM {T} UNION ALL SELECT ID FROM {U}" << 0 << false << true << log;
        QTest::newRow("join") << "SELECT a.ID FROM {T} a JOIN {U} b ON a.ID = b.ID" << 0 << false << true << log;
        QTest::newRow("subquery first") << "SELECT (SELECT COUNT(*) FROM {U}) AS n, ID FROM {T}" << 0 << false << true << log;
        QTest::newRow("derived table") << "SELECT * FROM (SELECT ID FROM {T}) o" << 0 << false << true << "";
        QTest::newRow("show") << "SHOW statement_timeout" << 0 << false << true << "";
        // A locking read counts as writing, because it must wait its turn as an update does, yet
        // it may be run again, as it stores nothing.
        QTest::newRow("for update") << "SELECT ID FROM {T} FOR UPDATE" << 0 << true << true << log;
        QTest::newRow("for share in a subquery")
            << "SELECT ID FROM {T} WHERE ID = (SELECT ID FROM {U} ORDER BY ID LIMIT 1 FOR SHARE)" << 0 << true << true << log;
        // The one kind here that may not be run again. It gives no table either, and neither does
        // the update below; the delete, which has a FROM, does.
        QTest::newRow("insert") << "INSERT INTO {T} (C_BeiZhu) VALUES (?)" << 1 << true << false << "";
        QTest::newRow("update") << "UPDATE {T} SET C_BeiZhu = ? WHERE ID = ?" << 2 << true << true << "";
        QTest::newRow("delete") << "/* x */ DELETE FROM {T} WHERE ID = ?" << 1 << true << true << log;
    }
    void readOfPostgresTree() {
        QFETCH(QString, sql);
        QFETCH(int, values);
        QFETCH(bool, writes);
        QFETCH(bool, repeatable);
        QFETCH(QString, table);
        sql.replace(QStringLiteral("{T}"), kLog).replace(QStringLiteral("{U}"), QStringLiteral("SJZD_ShouZhiLeiBie_SJB"));
        const auto c = pgcheck::check(sql);
        QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
        QCOMPARE(c->values, values);
        QCOMPARE(c->writes, writes);
        QCOMPARE(c->repeatable, repeatable);
        QCOMPARE(c->table, table);
        // Values are written as $n in the text that runs, so a question mark may remain only when
        // the statement also holds the text '?'. The case with the name "a?" passes because it
        // contains both.
        QVERIFY(!c->text.contains(QLatin1Char('?')) || c->text.contains(QLatin1String("'?'")));
    }
};

QTEST_MAIN(TstApply)
#include "tst_apply.moc"
