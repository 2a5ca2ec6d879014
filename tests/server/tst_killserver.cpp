// The built server killed (SIGKILL) while several clients write: brackets of
// many statements and applies of many rows. After each restart every bracket
// and every apply is stored whole or not at all, everything the server
// acknowledged is there, and the database file passes its integrity check.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "support/Sanitizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
constexpr int kBracketRows = 20;  // log rows of one bracket, plus the counter
constexpr int kApplyRows = 40;    // rows of one apply
constexpr int kClients = 4;
constexpr int kRounds = 5;

QString hexKey(int bytes) {
    QByteArray b(bytes, Qt::Uninitialized);
    for (auto& c : b) c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(b.toHex().toUpper());
}

quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// What one client got acknowledged, and what it had in flight when the
// server died (which may or may not have been stored).
struct ClientLog {
    QStringList brackets;           // tags of committed brackets
    QStringList applies;            // tags of stored inserting applies
    QHash<QString, QString> edits;  // apply tag -> value its editing apply stored
    QString error;                  // an error reply other than the server's death
};

}  // namespace

class TstKillServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_serverOutput;
    ClientLog m_acked;  // all rounds together

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void writeInstallIni() {
        QFile f(path(QStringLiteral("install.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Keys]\nPeiZhiMiYao=%1\nYuanGongMiMaMiYao=%2\nDuanXinMiMaMiYao=%3\nLianJieMiYao=%4\n"
                               "[Server]\nListenAddress=127.0.0.1\nPort=%5\nMaxConnectionsPerAddress=%6\n")
                    .arg(hexKey(8), hexKey(8), hexKey(8), hexKey(16))
                    .arg(m_port)
                    // The writers stand for workstations of their own, all on
                    // 127.0.0.1, beside the check's session as it ends.
                    .arg(kClients + 2)
                    .toUtf8());
    }

    QProcessEnvironment serverEnv() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_INSTALL_INI"), path(QStringLiteral("install.ini")));
        env.insert(QStringLiteral("QV_ADMIN_PASSWORD"), QStringLiteral("kill-test-admin"));
        return env;
    }

    // The port changes with every start, so that a socket of the killed
    // server still closing can never be in the way; only [Server] changes.
    bool startServer() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            QFile f(path(QStringLiteral("install.ini")));
            if (!f.open(QIODevice::ReadWrite)) return false;
            QString text = QString::fromUtf8(f.readAll());
            text.replace(QRegularExpression(QStringLiteral("\nPort=\\d+\n")), QStringLiteral("\nPort=%1\n").arg(m_port));
            f.resize(0);
            f.write(text.toUtf8());
            f.close();

            m_serverOutput.clear();
            m_server.setProgram(QStringLiteral(QVHOST_PATH));
            m_server.setArguments({QStringLiteral("--no-window")});
            m_server.setWorkingDirectory(m_dir.path());
            m_server.setProcessEnvironment(serverEnv());
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            m_server.start();
            if (!m_server.waitForStarted(10000)) return false;
            QElapsedTimer t;
            t.start();
            while (!m_serverOutput.contains(QLatin1String("listening")) && m_server.state() == QProcess::Running &&
                   t.elapsed() < 10000) {
                m_server.waitForReadyRead(200);
                m_serverOutput += QString::fromUtf8(m_server.readAll());
            }
            if (m_serverOutput.contains(QLatin1String("listening"))) return true;
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        return false;
    }

    void killServer() {
        m_server.kill();  // SIGKILL: no handler runs, nothing is flushed or closed
        QVERIFY(m_server.waitForFinished(10000));
        QCOMPARE(m_server.exitStatus(), QProcess::CrashExit);
    }

    std::unique_ptr<WireClient> client() const {
        auto c = std::make_unique<WireClient>();
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(m_port);
        c->setTimeoutMs(10000);
        return c;
    }

    // One client's writes until the server dies or stop is set. Its work
    // runs in turn: a bracket (log rows and the counter, one transaction),
    // an apply inserting rows, an apply editing every row of that apply.
    static void work(quint16 port, const QString& prefix, const std::atomic<bool>& stop, ClientLog* log) {
        WireClient c;
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPort(port);
        c.setTimeoutMs(10000);
        QString lastApply;
        try {
            for (int n = 0; !stop; ++n) {
                const QString tag = QStringLiteral("%1-%2").arg(prefix).arg(n);
                if (n % 3 == 0) {
                    c.begin();
                    for (int i = 0; i < kBracketRows; ++i)
                        c.execute(QStringLiteral("SQL"),
                                  QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID, C_BeiZhu, C_CaoZuoQingKuang) "
                                                 "VALUES ('B', ?, ?)"),
                                  {tag, QString::number(i)});
                    if (c.execute(QStringLiteral("SQL"), QStringLiteral("UPDATE KillCounter SET N = N + ? WHERE ID = 1"),
                                  {kBracketRows}) != 1) {
                        log->error = QStringLiteral("counter row not updated");
                        return;
                    }
                    c.commit();
                    log->brackets << tag;
                } else if (n % 3 == 1) {
                    // The provider's last command names the table of the apply.
                    c.query(QStringLiteral("SQL"), QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE ID = -1"));
                    QVector<Change> changes;
                    for (int i = 0; i < kApplyRows; ++i) {
                        Change ch;
                        ch.kind = ChangeKind::Insert;
                        ch.fields = {{QStringLiteral("C_YuanGongID"), FieldType::String, false, true, {}, QStringLiteral("A")},
                                     {QStringLiteral("C_BeiZhu"), FieldType::String, false, true, {}, tag},
                                     {QStringLiteral("C_CaoZuoQingKuang"), FieldType::String, false, true, {}, QString::number(i)}};
                        changes << ch;
                    }
                    const ApplyResult r = c.apply(QStringLiteral("SQL"), changes, 0);
                    if (r.errorCount != 0) {
                        log->error = QStringLiteral("apply failed: ") + (r.failed.isEmpty() ? QString() : r.failed[0].text);
                        return;
                    }
                    log->applies << tag;
                    lastApply = tag;
                } else {
                    const ResultSet rs = c.query(QStringLiteral("SQL"),
                                                 QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = ?"), {lastApply});
                    const QString value = QStringLiteral("改") + tag;
                    QVector<Change> changes;
                    for (const auto& row : rs.rows) {
                        Change ch;
                        ch.kind = ChangeKind::Modify;
                        for (int i = 0; i < rs.columns.size(); ++i) {
                            const bool edited = rs.columns[i].name.compare(QStringLiteral("C_ChuLiJieGuo"), Qt::CaseInsensitive) == 0;
                            ch.fields << ChangeField{rs.columns[i].name, rs.columns[i].type, true, edited, row[i],
                                                     edited ? QVariant(value) : QVariant()};
                        }
                        changes << ch;
                    }
                    const ApplyResult r = c.apply(QStringLiteral("SQL"), changes, 0);
                    if (r.errorCount != 0) {
                        log->error = QStringLiteral("editing apply failed: ") + (r.failed.isEmpty() ? QString() : r.failed[0].text);
                        return;
                    }
                    log->edits.insert(lastApply, value);
                }
            }
        } catch (const TransportError&) {
            // The server is gone.
        } catch (const WireError& e) {
            if (!stop) log->error = e.message();
        }
    }

    // Through the restarted server: every group of rows is whole, the
    // counter agrees with the brackets stored, and all that was
    // acknowledged is there.
    void verifyStored() {
        auto c = client();
        const ResultSet rs = c->query(
            QStringLiteral("SQL"),
            QStringLiteral("SELECT C_YuanGongID, C_BeiZhu, COUNT(*), COUNT(C_ChuLiJieGuo), COUNT(DISTINCT C_ChuLiJieGuo), "
                           "MIN(C_ChuLiJieGuo) FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_YuanGongID IN ('A', 'B') "
                           "GROUP BY C_YuanGongID, C_BeiZhu"));
        QHash<QString, int> rows;
        QHash<QString, QString> edited;
        int bracketRows = 0;
        for (const auto& r : rs.rows) {
            const QString kind = r[0].toString(), tag = r[1].toString();
            const int n = r[2].toInt(), withValue = r[3].toInt(), values = r[4].toInt();
            const int whole = kind == QLatin1String("B") ? kBracketRows : kApplyRows;
            QVERIFY2(n == whole, qPrintable(QStringLiteral("%1 holds %2 of its %3 rows").arg(tag).arg(n).arg(whole)));
            QVERIFY2(withValue == 0 || (withValue == n && values == 1),
                     qPrintable(QStringLiteral("edit of %1 stored in %2 of %3 rows").arg(tag).arg(withValue).arg(n)));
            rows.insert(tag, n);
            if (withValue) edited.insert(tag, r[5].toString());
            if (kind == QLatin1String("B")) bracketRows += n;
        }
        const ResultSet counter = c->query(QStringLiteral("SQL"), QStringLiteral("SELECT N FROM KillCounter WHERE ID = 1"));
        QCOMPARE(counter.rows.value(0).value(0).toInt(), bracketRows);
        for (const QString& tag : std::as_const(m_acked.brackets)) QVERIFY2(rows.contains(tag), qPrintable(tag + " lost"));
        for (const QString& tag : std::as_const(m_acked.applies)) QVERIFY2(rows.contains(tag), qPrintable(tag + " lost"));
        for (auto it = m_acked.edits.cbegin(); it != m_acked.edits.cend(); ++it)
            QVERIFY2(edited.value(it.key()) == it.value(), qPrintable(QStringLiteral("edit of %1 lost").arg(it.key())));
    }

    void verifyIntegrity() {
        const QString conn = QStringLiteral("kill-check");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path(QStringLiteral("shop.db")));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        }
        QSqlDatabase::removeDatabase(conn);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_port = freePort();
        writeInstallIni();
        // The clients of this process read the same installation settings
        // (the connection key) as the server.
        qputenv("QV_INSTALL_INI", path(QStringLiteral("install.ini")).toLocal8Bit());
        InstallSettings::reload();
        QFile ip(path(QStringLiteral("IP.ini")));
        QVERIFY(ip.open(QIODevice::WriteOnly));
        ip.write("[DataIP]\nDriver=SQLite\nData=\nCatalog=shop.db\nID=\nPassword=\nDataGL=\n");
        ip.close();

        QProcess init;
        init.setWorkingDirectory(m_dir.path());
        init.setProcessEnvironment(serverEnv());
        init.setProcessChannelMode(QProcess::MergedChannels);
        init.start(QStringLiteral(QVHOST_PATH), {QStringLiteral("--init-db")});
        QVERIFY(init.waitForFinished(60000));
        QVERIFY2(init.exitStatus() == QProcess::NormalExit && init.exitCode() == 0, init.readAll().constData());

        // A counter that every bracket raises with its rows (made here, not
        // through the server, which offers no schema changes to clients).
        const QString conn = QStringLiteral("kill-setup");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path(QStringLiteral("shop.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE KillCounter (ID INTEGER PRIMARY KEY, N INTEGER NOT NULL)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO KillCounter (ID, N) VALUES (1, 0)")));
        }
        QSqlDatabase::removeDatabase(conn);
    }

    void cleanupTestCase() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    void killedMidWriteKeepsEveryBracketWholeOrAbsent() {
        QElapsedTimer total;
        total.start();
        for (int round = 0; round < kRounds; ++round) {
            QVERIFY2(startServer(), qPrintable(m_serverOutput));
            verifyStored();
            if (QTest::currentTestFailed()) return;

            std::atomic<bool> stop{false};
            std::vector<ClientLog> logs(kClients);
            std::vector<std::thread> threads;
            for (int i = 0; i < kClients; ++i)
                threads.emplace_back(work, m_port, QStringLiteral("r%1c%2").arg(round).arg(i), std::cref(stop), &logs[size_t(i)]);
            // Long enough for writes to be acknowledged before the kill, also in the slower sanitizer build.
            QTest::qWait(QRandomGenerator::global()->bounded(150, 700) * (kSanitizedBuild ? 4 : 1));
            killServer();
            stop = true;
            for (auto& t : threads) t.join();
            for (const auto& l : logs) {
                QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
                m_acked.brackets += l.brackets;
                m_acked.applies += l.applies;
                m_acked.edits.insert(l.edits);
            }
        }
        QVERIFY2(startServer(), qPrintable(m_serverOutput));
        verifyStored();
        verifyIntegrity();
        // Enough was written that the kills met work in progress.
        QVERIFY(m_acked.brackets.size() >= kRounds);
        QVERIFY(m_acked.applies.size() >= kRounds);
        qInfo("%lld brackets, %lld applies and %lld editing applies acknowledged over %d kills in %lld ms",
              qint64(m_acked.brackets.size()), qint64(m_acked.applies.size()), qint64(m_acked.edits.size()), kRounds,
              qint64(total.elapsed()));
    }
};

QTEST_MAIN(TstKillServer)
#include "tst_killserver.moc"
