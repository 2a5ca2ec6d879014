// A session and its PostgreSQL connection: a database that was down or
// ended the connection is reached again by the same session, and the first
// request after it is answered.
#include "platform/ini/IniFile.h"
#include "platform/wire/WireClient.h"
#include "server/Database.h"
#include "support/DbFixture.h"
#include "support/RawClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// Passes the server's connections on to PostgreSQL from a port of its own,
// on a thread of its own (the test's thread waits in its client). Stopped,
// it listens no more and ends every connection it passed on, as a database
// that went down; started, it listens on the same port again.
class PgRelay {
public:
    PgRelay(const QString& host, quint16 port) : m_host(host), m_port(port) {
        m_server.moveToThread(&m_thread);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_thread.start();
        start();
    }
    ~PgRelay() {
        QThread* home = QThread::currentThread();
        onThread([this, home] {
            stopHere();
            qDeleteAll(m_server.findChildren<QTcpSocket*>());
            m_server.moveToThread(home);
        });
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_listenPort; }
    void stop() {
        onThread([this] { stopHere(); });
    }
    bool start() {
        bool ok = false;
        onThread([&] {
            ok = m_server.listen(QHostAddress::LocalHost, m_listenPort);
            if (ok) m_listenPort = m_server.serverPort();
        });
        return ok;
    }

private:
    template <class Fn>
    void onThread(Fn fn) {
        QMetaObject::invokeMethod(&m_server, fn, Qt::BlockingQueuedConnection);
    }
    void stopHere() {
        m_server.close();
        for (QTcpSocket* s : m_server.findChildren<QTcpSocket*>()) s->abort();
    }
    void accept() {
        while (QTcpSocket* in = m_server.nextPendingConnection()) {
            auto* up = new QTcpSocket(&m_server);
            const auto end = [in, up] {
                in->abort();
                up->abort();
                in->deleteLater();
                up->deleteLater();
            };
            QObject::connect(up, &QTcpSocket::connected, in, [in, up] { up->write(in->readAll()); });
            QObject::connect(in, &QTcpSocket::readyRead, up, [in, up] {
                if (up->state() == QAbstractSocket::ConnectedState) up->write(in->readAll());
            });
            QObject::connect(up, &QTcpSocket::readyRead, in, [in, up] { in->write(up->readAll()); });
            QObject::connect(in, &QTcpSocket::disconnected, up, end);
            QObject::connect(up, &QTcpSocket::disconnected, in, end);
            QObject::connect(up, &QTcpSocket::errorOccurred, in, end);
            up->connectToHost(m_host, m_port);
        }
    }

    QString m_host;
    quint16 m_port;
    quint16 m_listenPort = 0;
    QThread m_thread;
    QTcpServer m_server;
};

// One request on the session's one connection; a reply that did not come
// is told as a failure of its own.
Reply ask(RawClient& c, Op op, const QString& sql = QString()) {
    Request r;
    r.op = op;
    r.provider = QStringLiteral("SQL");
    r.sql = sql;
    Reply out;
    if (!c.send(frame(encodeRequest(r))) || !c.reply(op, &out)) {
        out = Reply();
        out.ok = false;
        out.error = QStringLiteral("(no reply)");
    }
    return out;
}

}  // namespace

class TstReconnect : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // The request of the kind, its note 'new' written, the logged row's ID id.
    void firstRequest(WireClient* c, const QString& kind, const QVariant& id) {
        const QString sql = QStringLiteral("SQL");
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('new')").arg(kLog);
        if (kind == QLatin1String("write")) {
            QCOMPARE(c->execute(sql, insert), qint64(1));
        } else if (kind == QLatin1String("apply")) {
            Change change;
            change.kind = ChangeKind::Modify;
            ChangeField key;
            key.name = QStringLiteral("ID");
            key.type = FieldType::Integer;
            key.hasOld = true;
            key.oldValue = id;
            ChangeField note;
            note.name = QStringLiteral("C_BeiZhu");
            note.hasOld = note.hasNew = true;
            note.oldValue = QStringLiteral("old");
            note.newValue = QStringLiteral("new");
            change.fields = {key, note};
            const ApplyResult applied = c->apply(sql, {change}, 0);
            QVERIFY2(applied.errorCount == 0, qPrintable(applied.failed.value(0).text));
        } else if (kind == QLatin1String("begin")) {
            c->begin();
            QCOMPARE(c->execute(sql, insert), qint64(1));
            c->commit();
        } else {
            QCOMPARE(c->query(sql, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(kLog)).rows.value(0).value(0).toInt(), 1);
        }
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    // While PostgreSQL cannot be reached every request of the session is
    // answered with a failure; once it can, the same session answers its
    // next request. A session transaction went with the connection: its
    // client is told so until it ends it.
    void sessionAnswersOnceTheDatabaseIsBack_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("read") << int(Op::Query) << false;
        QTest::newRow("write") << int(Op::Execute) << false;
        QTest::newRow("begin") << int(Op::Begin) << false;
        QTest::newRow("in a transaction") << int(Op::Execute) << true;
    }
    void sessionAnswersOnceTheDatabaseIsBack() {
        if (!fx->postgres()) QSKIP("a connection to PostgreSQL ends with the database");
        QFETCH(int, op);
        QFETCH(bool, inTransaction);
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('back')").arg(kLog);
        const QString sql = Op(op) == Op::Query ? QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(kLog)
                                                : Op(op) == Op::Execute ? insert : QString();
        QString host;
        int pgPort = 0;
        splitHostPort(readDbSettings(fx->dir()).data, &host, &pgPort);
        PgRelay relay(host, quint16(pgPort));
        QVERIFY(relay.port());
        const auto restore = qScopeGuard([this] { fx->writeIpIni(); });
        {
            IniFile ini(QDir(fx->dir()).filePath(QStringLiteral("IP.ini")));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Data"), QStringLiteral("127.0.0.1:%1").arg(relay.port()));
        }
        RawClient c(fx->port());
        QVERIFY(c.open());
        if (inTransaction) QVERIFY(ask(c, Op::Begin).ok);
        // The session's connection and the write turn's are open.
        QVERIFY(ask(c, Op::Execute, QStringLiteral("UPDATE %1 SET C_BeiZhu = 'x' WHERE ID = 0").arg(kLog)).ok);

        relay.stop();
        for (int i = 0; i < 3; ++i) {
            const Reply down = ask(c, Op(op), sql);
            QVERIFY(!down.ok);
            QVERIFY2(down.error.startsWith(QStringLiteral("数据库连接已中断")) ||
                         down.error.startsWith(QStringLiteral("无法连接数据库以取得写入顺序")),
                     qPrintable(down.error));
        }
        QVERIFY(relay.start());
        if (inTransaction) {
            QCOMPARE(ask(c, Op(op), sql).error, QStringLiteral("数据库连接已中断，事务中的修改已全部撤销"));
            QVERIFY(ask(c, Op::Rollback).ok);
        }
        const Reply back = ask(c, Op(op), sql);
        QVERIFY2(back.ok, qPrintable(back.error));
        if (Op(op) == Op::Query) QCOMPARE(back.result.rows.value(0).value(0).toInt(), 0);
        if (Op(op) == Op::Execute) QCOMPARE(back.affected, qint64(1));
        if (Op(op) == Op::Begin) {
            QVERIFY(ask(c, Op::Execute, insert).ok);
            QVERIFY(ask(c, Op::Commit).ok);
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'back'")), Op(op) == Op::Query ? 0 : 1);
    }

    // The first request after PostgreSQL ended the session's connection
    // (as a restart does) finds it ended before anything of it ran, and
    // runs on a new one: it is answered, and what it writes is written once.
    void firstRequestAfterTheConnectionEndedIsAnswered_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"read", "write", "apply", "begin", "new session"}) QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void firstRequestAfterTheConnectionEndedIsAnswered() {
        if (!fx->postgres()) QSKIP("PostgreSQL ends connections of its own");
        QFETCH(QString, kind);
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('old')").arg(kLog));
        const QString sql = QStringLiteral("SQL");
        auto c = fx->wireClient(20000);
        // The session's connection and the write turn's are open; the
        // provider's last query names the table an apply writes.
        QCOMPARE(c->execute(sql, QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = '1' WHERE C_BeiZhu = 'old'").arg(kLog)), qint64(1));
        const ResultSet rows = c->query(sql, QStringLiteral("SELECT ID, C_BeiZhu FROM %1").arg(kLog));
        QCOMPARE(rows.rows.size(), 1);
        if (kind == QLatin1String("new session")) {
            // The thread keeps the connection for the next session.
            c->close();
            QTRY_COMPARE(fx->activeSessions(), 0);
            c = fx->wireClient(20000);
        }
        QVERIFY(fx->endServerConnections() > 0);

        try {
            firstRequest(c.get(), kind, rows.rows.value(0).value(0));
        } catch (const WireError& e) {
            QFAIL(qPrintable(e.message()));
        }
        if (QTest::currentTestFailed()) return;
        const bool writes = kind == QLatin1String("write") || kind == QLatin1String("apply") || kind == QLatin1String("begin");
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'new'")), writes ? 1 : 0);
        QCOMPARE(fx->count(kLog), kind == QLatin1String("apply") || !writes ? 1 : 2);
    }

    // A statement PostgreSQL ended while it ran (an administrator's end of
    // a runaway read, a restart) is told and never run again: a write went
    // with its own transaction, and a read was ended by someone. It waits
    // here for a lock of the test's own, held until the reply has come, so
    // that a statement run again would wait for it too.
    void statementEndedWhileRunningIsNotRunAgain_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("op");
        QTest::newRow("read") << QStringLiteral("SELECT COUNT(*) AS n FROM %1 a, %1 b, %1 c").arg(kLog) << int(Op::Query);
        QTest::newRow("insert") << QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('mid')").arg(kLog) << int(Op::Execute);
        QTest::newRow("update") << QStringLiteral("UPDATE %1 SET C_BeiZhu = 'mid' WHERE C_BeiZhu = 'old'").arg(kLog)
                                << int(Op::Execute);
    }
    void statementEndedWhileRunningIsNotRunAgain() {
        if (!fx->postgres()) QSKIP("PostgreSQL ends connections of its own");
        QFETCH(QString, sql);
        QFETCH(int, op);
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('old')").arg(kLog));
        RawClient c(fx->port());
        QVERIFY(c.open());
        QVERIFY(fx->db().transaction());
        auto unlock = qScopeGuard([this] { fx->db().rollback(); });
        fx->exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(kLog));
        Request r;
        r.op = Op(op);
        r.provider = QStringLiteral("SQL");
        r.sql = sql;
        QVERIFY(c.send(frame(encodeRequest(r))));
        QTRY_VERIFY(fx->lockWaiters() > 0);
        QCOMPARE(fx->endWaitingServerStatements(), 1);
        Reply reply;
        QVERIFY(c.reply(Op(op), &reply));
        // In words of its own: the database's (libpq's English) go to the log.
        QCOMPARE(reply.error, QStringLiteral("数据库连接已中断，请重试"));
        QVERIFY(!reply.ok);
        // No connection of the server runs it again.
        QCOMPARE(fx->serverStatementsRunning(), 0);
        QCOMPARE(fx->lockWaiters(), 0);
        unlock.dismiss();
        QVERIFY(fx->db().rollback());
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'mid'")), 0);
        QCOMPARE(fx->count(kLog), 1);
        // The session goes on, on a new connection.
        const Reply next = ask(c, Op::Query, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(kLog));
        QVERIFY2(next.ok, qPrintable(next.error));
        QCOMPARE(next.result.rows.value(0).value(0).toInt(), 1);
    }
};

QTEST_MAIN(TstReconnect)
#include "tst_reconnect.moc"
