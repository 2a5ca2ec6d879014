// Applying edited rows: the table rule, the row-finding rule, all or nothing.
#include "platform/data/ClientDataSet.h"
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
};

QTEST_MAIN(TstApply)
#include "tst_apply.moc"
