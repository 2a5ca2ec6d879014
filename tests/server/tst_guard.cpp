// What a session's connection refuses to do, and what it keeps of a session.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/SessionDb.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QTest>

using namespace wire;

class TstGuard : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    std::unique_ptr<WireClient> client() { return fx->wireClient(60000); }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() {
        delete fx;
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("DbIdleTransactionSeconds"), QString());
    }

    // Each in a session of its own: the server answers the next one.
    void hostileStatementRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("sqliteOnly");
        QTest::newRow("tokenizer address") << QStringLiteral("SELECT hex(fts3_tokenizer('simple'))") << true;
        QTest::newRow("tokenizer planted")
            << QStringLiteral("SELECT fts3_tokenizer('probe', x'4141414141414141')") << true;
        QTest::newRow("fts3 table")
            << QStringLiteral("CREATE VIRTUAL TABLE temp.probe_t USING fts3(a, tokenize=probe)") << true;
        QTest::newRow("fts4 table") << QStringLiteral("CREATE VIRTUAL TABLE probe_f USING fts4(a)") << true;
        QTest::newRow("rtree table") << QStringLiteral("CREATE VIRTUAL TABLE probe_r USING rtree(id, a, b)") << true;
        QTest::newRow("extension") << QStringLiteral("SELECT load_extension('/tmp/probe.so')") << true;
        QTest::newRow("large blob") << QStringLiteral("SELECT zeroblob(999000000)") << false;
        QTest::newRow("large text") << QStringLiteral("SELECT printf('%.*c', 999000000, 'x')") << false;
        QTest::newRow("large text, other name") << QStringLiteral("SELECT format('%.*c', 999000000, 'x')") << false;
        QTest::newRow("long statement")
            << QStringLiteral("SELECT '%1'").arg(QString((1 << 20) + 1, QLatin1Char('x'))) << false;
    }
    void hostileStatementRefused() {
        QFETCH(QString, sql);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly && fx->postgres()) QSKIP("SQLite's own functions");
        {
            auto c = client();
            try {
                c->execute(QStringLiteral("SQL"), sql);
                QFAIL("no error");
            } catch (const WireError& e) {
                QVERIFY(!e.message().isEmpty());
            }
            QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        }
        QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SELECT 2")).rows.size(), 1);
        if (!fx->postgres())
            QCOMPARE(fx->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'probe%'")).toInt(), 0);
    }

    // PostgreSQL ends a transaction left open on a server connection, in
    // every session, also after the one before reset the connection.
    void idleTransactionLimitOnEveryConnection_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QString() << QStringLiteral("10min");
        QTest::newRow("set") << QStringLiteral("2") << QStringLiteral("2s");
    }
    void idleTransactionLimitOnEveryConnection() {
        if (!fx->postgres()) QSKIP("PostgreSQL's setting");
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("DbIdleTransactionSeconds"), setting);
        for (int session = 0; session < 2; ++session) {
            auto c = client();
            const ResultSet r = c->query(QStringLiteral("SQL"), QStringLiteral("SHOW idle_in_transaction_session_timeout"));
            QCOMPARE(r.rows.value(0).value(0).toString(), shown);
        }
    }

    // A long text is not kept past its request, and a session leaves no
    // prepared text behind.
    void longStatementNotKept_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("runs");
        QTest::newRow("20 KiB") << 20 * 1024 << true;
        QTest::newRow("32 MiB") << 32 * 1024 * 1024 << false;
    }
    void longStatementNotKept() {
        QFETCH(int, size);
        QFETCH(bool, runs);
        QString sql = QStringLiteral("SELECT ? /* ");
        sql += QString(size, QLatin1Char('x'));
        sql += QStringLiteral(" */");
        {
            auto c = client();
            const QString shortOne = QStringLiteral("SELECT ?");
            QCOMPARE(c->query(QStringLiteral("SQL"), shortOne, {1}).rows.size(), 1);
            try {
                QCOMPARE(c->query(QStringLiteral("SQL"), sql, {1}).rows.size(), 1);
            } catch (const WireError& e) {
                // A text of this length is refused outright.
                QVERIFY2(!runs, qPrintable(e.message()));
            }
            QVERIFY(StatementCache::keptChars() >= shortOne.size());
            QVERIFY(StatementCache::keptChars() < sql.size());
        }
        QTRY_COMPARE(fx->activeSessions(), 0);
        QCOMPARE(StatementCache::keptChars(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TstGuard)
#include "tst_guard.moc"
