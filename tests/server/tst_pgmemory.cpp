// PostgreSQL's own refusal bounds what one database process may hold: a
// process under an address-space limit that asks for more is answered "out
// of memory" for that statement alone. On a throw-away cluster of its own,
// started under a limit 48 MB above an idle process, a statement the
// server's count accepts (and would let its connection stay) meets it: the
// clerk is told in words, the work of its bracket is undone and nothing
// else, its connection is renewed, the session answers its next statement,
// and another workstation's bracket goes through meanwhile. Runs when
// QV_TEST_PG is set, where PostgreSQL's programs are installed.
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/AppError.h"
#include "platform/wire/WireClient.h"
#include "server/Database.h"
#include "server/PgCheck.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include <memory>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
const char* kSuper = "qv-test-super";
// Above an idle process: what the test's ordinary statements need with
// room to spare, and below what the statement grows a process by (some
// 70 MB).
constexpr qint64 kHeadroomKb = 48 * 1024;
const QString kToldAlone = QStringLiteral("数据库内存不足，语句已中止，没有保存任何内容，请缩小查询范围后重试");
const QString kToldInTransaction = QStringLiteral("数据库内存不足，语句已中止，本次事务已撤销，没有保存任何内容，请重新操作");

// PostgreSQL's programs, the newest installed; empty when none is.
QString pgBin() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it)
        if (QFile::exists(root.filePath(*it + QStringLiteral("/bin/pg_ctl")))) return root.filePath(*it + QStringLiteral("/bin"));
    return QString();
}

// The process's VmSize, or its soft limit on the address space, in kB.
qint64 vmSizeKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("VmSize:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}
qint64 addressLimitKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Max address space\\s+(\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() / 1024 : 0;
}

}  // namespace

class TstPgMemory : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    qint64 m_idleKb = 0;
    QString m_started;  // the postmaster's start, as PostgreSQL tells it
    DbFixture* fx = nullptr;

    QString data() const { return m_dir.filePath(QStringLiteral("data")); }

    // A command as the cluster's owner (postgres, when this runs as root;
    // initdb runs as no superuser of the machine); true when it succeeded.
    bool asOwner(const QStringList& command) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (::geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command);
        else
            p.start(command.first(), command.mid(1));
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok) qWarning("%s: %s", qPrintable(command.join(QLatin1Char(' '))), p.readAll().constData());
        return ok;
    }
    // Starts the cluster; under an address-space limit of limitKb unless 0.
    bool start(qint64 limitKb) {
        // Few connections and predicate locks: the shared lock tables, sized by
        // them, fill with a few thousand locks.
        const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off -c max_connections=20 "
                                               "-c max_pred_locks_per_transaction=10")
                                    .arg(m_port)
                                    .arg(m_dir.path());
        return asOwner({QStringLiteral("bash"), QStringLiteral("-c"),
                        QStringLiteral("%1exec \"$0\" -D \"$1\" -l \"$2\" -w -o \"$3\" start >/dev/null")
                            .arg(limitKb ? QStringLiteral("ulimit -v %1 && ").arg(limitKb) : QString()),
                        m_bin + QStringLiteral("/pg_ctl"), data(), m_dir.filePath(QStringLiteral("log")), options});
    }
    bool stop(const QString& mode) {
        return asOwner({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-m"), mode, QStringLiteral("stop")});
    }
    qint64 postmasterPid() const {
        QFile f(QDir(data()).filePath(QStringLiteral("postmaster.pid")));
        return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
    }
    // The superuser over the cluster's own socket.
    QSqlDatabase super() {
        if (!QSqlDatabase::contains(QString::fromLatin1(kSuper))) {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(kSuper));
            d.setHostName(m_dir.path());
            d.setPort(m_port);
            d.setDatabaseName(QStringLiteral("postgres"));
            d.setUserName(QStringLiteral("postgres"));
        }
        QSqlDatabase d = QSqlDatabase::database(QString::fromLatin1(kSuper));
        if (!d.isOpen() && !d.open()) qWarning("superuser: %s", qPrintable(sqlErrorText(d.lastError())));
        return d;
    }
    QString superValue(const QString& sql) {
        QSqlQuery q(super());
        if (!q.exec(sql) || !q.next()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(sqlErrorText(q.lastError())));
            return QString();
        }
        return q.value(0).toString();
    }
    void dropSuper() {
        if (!QSqlDatabase::contains(QString::fromLatin1(kSuper))) return;
        QSqlDatabase::database(QString::fromLatin1(kSuper), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kSuper));
    }

    // A statement the count accepts: a grouped sub-select over 50,000
    // notes, named 12 times; each copy keeps its sort (in work_mem), some
    // 6 MB.
    static QString heavyRead() {
        return QStringLiteral("SELECT %1 AS n FROM (SELECT (SELECT count(*) FROM %2 GROUP BY C_BeiZhu ORDER BY 1 LIMIT 1) AS v "
                              "FROM %2 WHERE ID = 1) s")
            .arg(QStringList(12, QStringLiteral("s.v")).join(QStringLiteral(" + ")), kLog);
    }
    // The database process of the login whose last text holds marker.
    QString backendThatRan(const QString& marker) {
        return superValue(QStringLiteral("SELECT COALESCE(max(pid), 0) FROM pg_stat_activity WHERE usename = 'qv_shop' "
                                         "AND strpos(query, '%1') > 0").arg(marker));
    }
    bool alive(const QString& pid) {
        return superValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) != QLatin1String("0");
    }
    // Another workstation's bracket on row 1: what it was told, empty when it committed.
    QString otherBracket() {
        try {
            auto b = fx->wireClient(20000);
            b->begin();
            if (b->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'other' WHERE ID = 1").arg(kLog)) != 1)
                return QStringLiteral("no row");
            b->commit();
        } catch (const WireError& e) {
            return e.message();
        }
        return QString();
    }

    // The superuser's transaction takes locks until the shared table they
    // go to is full, and holds them: advisory locks (the lock table), or
    // SERIALIZABLE reads of tables of its own (the predicate lock table).
    // The locks it took.
    int fillLockTable(bool predicates) {
        QSqlQuery q(super());
        if (!q.exec(predicates ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE") : QStringLiteral("BEGIN"))) return 0;
        const QString take = predicates ? QStringLiteral("EXECUTE format('SELECT * FROM qv_fill_%s', i)")
                                        : QStringLiteral("PERFORM pg_advisory_xact_lock(i)");
        if (!q.exec(QStringLiteral("DO $$ BEGIN FOR i IN 1..100000 LOOP BEGIN %1; EXCEPTION WHEN out_of_memory THEN "
                                   "RAISE NOTICE 'full'; EXIT; END; END LOOP; END $$").arg(take)))
            qWarning("fill: %s", qPrintable(sqlErrorText(q.lastError())));
        return superValue(predicates ? QStringLiteral("SELECT count(*) FROM pg_locks WHERE mode = 'SIReadLock'")
                                     : QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"))
            .toInt();
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariable("QV_TEST_PG").isEmpty()) QSKIP("PostgreSQL (QV_TEST_PG)");
        m_bin = pgBin();
        if (m_bin.isEmpty()) QSKIP("PostgreSQL's programs are not installed here");
        QVERIFY(m_dir.isValid());
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) QSKIP("no postgres user to run the cluster as");
            QVERIFY(::chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) == 0);
        }
        QVERIFY(asOwner({m_bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data(), QStringLiteral("-N"),
                         QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-U"),
                         QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}));
        // What an idle process takes is read first, its shared memory
        // included; then the cluster starts again under the limit.
        for (int tried = 0; tried < 5 && !m_port; ++tried) {
            m_port = DbFixture::closedPort();
            if (!start(0)) m_port = 0;
        }
        QVERIFY(m_port);
        {
            QSqlQuery q(super());
            for (const char* sql : {"CREATE ROLE qv_owner LOGIN CREATEDB PASSWORD 'owner-pass'", "GRANT pg_signal_backend TO qv_owner",
                                    "CREATE ROLE qv_shop LOGIN PASSWORD 'shop-pass'", "ALTER ROLE qv_shop SET temp_file_limit = '1GB'"})
                QVERIFY2(q.exec(QString::fromLatin1(sql)), qPrintable(sqlErrorText(q.lastError())));
        }
        m_idleKb = vmSizeKb(superValue(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
        QVERIFY(m_idleKb > 0);
        dropSuper();
        QVERIFY(stop(QStringLiteral("fast")));
        QVERIFY(start(m_idleKb + kHeadroomKb));
        QCOMPARE(addressLimitKb(postmasterPid()), m_idleKb + kHeadroomKb);
        qInfo("an idle process: %lld kB; the limit: %lld kB", m_idleKb, m_idleKb + kHeadroomKb);
        m_started = superValue(QStringLiteral("SELECT pg_postmaster_start_time()"));
        QVERIFY(!m_started.isEmpty());
        qputenv("QV_TEST_PG", QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=qv_shop password=shop-pass").arg(m_port).toUtf8());
        qputenv("QV_TEST_PG_OWNER", "user=qv_owner password=owner-pass");
        fx = new DbFixture;
        // More tables than the predicate lock table has room for, each read
        // taking one entry.
        {
            QSqlQuery q(super());
            for (int from = 1; from <= 1000; from += 100)
                QVERIFY2(q.exec(QStringLiteral("DO $$ BEGIN FOR i IN %1..%2 LOOP EXECUTE format('CREATE TABLE qv_fill_%s (a int)', i); "
                                               "END LOOP; END $$")
                                    .arg(from)
                                    .arg(from + 99)),
                         qPrintable(sqlErrorText(q.lastError())));
        }
        fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) SELECT 'b', CAST(g AS text) FROM generate_series(1, 50000) g").arg(kLog));
        fx->exec(QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'before' WHERE ID = 1").arg(kLog));
        fx->exec(QStringLiteral("ANALYZE %1").arg(kLog));
    }
    void cleanupTestCase() {
        delete fx;
        fx = nullptr;
        dropSuper();
        if (m_port) stop(QStringLiteral("immediate"));
    }
    // Each test's sessions once the last test's have ended: rows follow each
    // other faster than the server may end a closed client's session, and
    // one address has a cap on its sessions.
    void init() { QVERIFY(fx->sessionsEnded()); }

    void outOfMemoryTold_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("alone") << "alone";
        QTest::newRow("in a session transaction") << "transaction";
        QTest::newRow("in a kit bracket") << "kit";
    }
    void outOfMemoryTold() {
        QFETCH(QString, how);
        const auto c = pgcheck::check(heavyRead());
        QVERIFY2(c->refusal.isEmpty(), qPrintable(c->refusal));
        // Under what renews a connection by the count (256 MB): the renewal
        // below is the out-of-memory's own.
        QVERIFY2(c->held < 256.0 * 1048576, qPrintable(QString::number(c->held / 1048576.0)));
        fx->exec(QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'before' WHERE ID = 1").arg(kLog));
        const int rows = fx->count(kLog);
        QString told;
        QString meanwhile = QStringLiteral("not tried");
        SqlConnection conn;
        conn.setHostName(QStringLiteral("127.0.0.1"));
        conn.setPort(fx->port());
        ProviderConnection provider(&conn);
        ClientDataSet ds(&provider, QStringLiteral("SQL"));
        const QString mine = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'mine' WHERE ID = 1").arg(kLog);
        // The session's database process.
        ds.query(QStringLiteral("SELECT count(*) AS n FROM %1 WHERE C_YuanGongID = 'which process'").arg(kLog));
        const QString pid = backendThatRan(QStringLiteral("which process"));
        QVERIFY(pid != QLatin1String("0"));
        if (how == QLatin1String("kit")) {
            try {
                inTransaction(&conn, [&] {
                    ds.exec(mine);
                    QCOMPARE(ds.rowsAffected(), 1);
                    try {
                        ds.query(heavyRead());
                    } catch (const AppError&) {
                        meanwhile = otherBracket();
                        throw;
                    }
                });
            } catch (const AppError& e) {
                told = e.message();
            }
        } else {
            if (how == QLatin1String("transaction")) {
                conn.startTransaction();
                ds.exec(mine);
            }
            try {
                ds.query(heavyRead());
            } catch (const AppError& e) {
                told = e.message();
            }
            meanwhile = otherBracket();
            if (how == QLatin1String("transaction")) {
                // Told again until the session ends its transaction; its
                // rollback is answered as done.
                try {
                    ds.query(QStringLiteral("SELECT count(*) AS n FROM %1").arg(kLog));
                    QFAIL("answered in an ended transaction");
                } catch (const AppError& e) {
                    QCOMPARE(e.message(), kToldInTransaction);
                }
                conn.rollback();
            }
        }
        QCOMPARE(told, how == QLatin1String("alone") ? kToldAlone : kToldInTransaction);
        QCOMPARE(meanwhile, QString());
        // The bracket's own write undone, the other's kept, nothing else changed.
        QCOMPARE(fx->field(kLog, QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("ID"), 1), QStringLiteral("other"));
        QCOMPARE(fx->count(kLog), rows);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'mine'")), 0);
        // The session answers its next statement, on a new process: the one
        // that grew has gone.
        ds.query(QStringLiteral("SELECT count(*) AS n FROM %1").arg(kLog));
        QCOMPARE(ds.fieldByName(QStringLiteral("n")).asInteger(), rows);
        QTRY_VERIFY(!alive(pid));
        // No process of the cluster was ended: PostgreSQL did not restart.
        QCOMPARE(superValue(QStringLiteral("SELECT pg_postmaster_start_time()")), m_started);
    }

    // A full shared lock table (sized max_locks_per_transaction, or
    // max_pred_locks_per_transaction, × the server's connections and
    // workers) refuses a lock to any session, with "out of shared memory"
    // (53200) as a process's own memory does: told in its own words, with
    // the setting to raise; in a session transaction PostgreSQL ended it,
    // the bracket's write undone. Once the other transaction lets its locks
    // go, the session's next statements go through.
    void lockTableFullTold_data() {
        QTest::addColumn<bool>("predicates");
        QTest::addColumn<QString>("how");
        QTest::newRow("a read alone") << false << "read";
        QTest::newRow("a write alone") << false << "write";
        QTest::newRow("in a session transaction") << false << "transaction";
        QTest::newRow("predicate locks, in a session transaction") << true << "transaction";
    }
    void lockTableFullTold() {
        QFETCH(bool, predicates);
        QFETCH(QString, how);
        const QString setting = QString::fromLatin1(predicates ? "max_pred_locks_per_transaction" : "max_locks_per_transaction");
        const QString table = predicates ? QStringLiteral("谓词锁表") : QStringLiteral("锁表");
        const QString alone = QStringLiteral("数据库的%1已满，语句已中止，没有保存任何内容，请稍后重试；如一再出现，请通知管理员调大数据库的%1（%2）")
                                  .arg(table, setting);
        const QString ended =
            QStringLiteral("数据库的%1已满，语句已中止，本次事务已撤销，没有保存任何内容，请稍后重新操作；如一再出现，请通知管理员调大数据库的%1（%2）")
                .arg(table, setting);
        fx->exec(QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'before' WHERE ID = 1").arg(kLog));
        auto c = fx->wireClient(30000);
        // Its connection, and the write turn's, are open before the table
        // fills (a new connection takes locks too).
        QCOMPARE(c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_BeiZhu = C_BeiZhu WHERE ID = 1").arg(kLog)), 1);
        const auto let = qScopeGuard([this] {
            QSqlQuery q(super());
            q.exec(QStringLiteral("ROLLBACK"));
        });
        if (how == QLatin1String("transaction")) {
            c->begin();
            QCOMPARE(c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'mine' WHERE ID = 1").arg(kLog)), 1);
        }
        const int filled = fillLockTable(predicates);
        qInfo("the %s held %d locks when full", predicates ? "predicate lock table" : "lock table", filled);
        QVERIFY(filled > 100);
        QString told;
        try {
            if (how == QLatin1String("write"))
                c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'mine' WHERE ID = 1").arg(kLog));
            else
                // Three tables and their twenty indexes: past a process's 16
                // fast-path slots (a transaction's own lock was taken before).
                c->query(QStringLiteral("SQL"), QStringLiteral("SELECT count(*) AS n FROM WXYW_WeiXiuanZhungYeWuXiangXi_SJB a, "
                                                               "KHZL_KeHuZiLiaoXiangXi_SJB b, %1 c WHERE a.ID = b.ID AND c.ID = a.ID")
                                                    .arg(kLog));
            QFAIL("answered with the table full");
        } catch (const WireError& e) {
            told = e.message();
        }
        if (how == QLatin1String("write"))
            QCOMPARE(told, QStringLiteral("无法取得写入顺序：") + alone);
        else
            QCOMPARE(told, how == QLatin1String("read") ? alone : ended);
        if (how == QLatin1String("transaction")) {
            // Told again until the session ends its transaction.
            try {
                c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1 AS n"));
                QFAIL("answered in an ended transaction");
            } catch (const WireError& e) {
                QCOMPARE(e.message(), ended);
            }
            c->rollback();
        }
        {
            QSqlQuery q(super());
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'mine'")), 0);
        QCOMPARE(c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'after' WHERE ID = 1").arg(kLog)), 1);
        QCOMPARE(otherBracket(), QString());
    }
};

QTEST_MAIN(TstPgMemory)
#include "tst_pgmemory.moc"
