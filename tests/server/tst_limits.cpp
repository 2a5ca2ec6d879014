// The server against clients that ask too much or leave things hanging:
// memory in proportion to the frame, replies within the frame limit, one
// request at a time, time limits, the connection cap and the descriptor
// limit. Small limits keep every case fast.
#include "client/kit/Data.h"
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/ServerContainerUnit1.h"
#include "server/ServerMethodsUnit1.h"
#include "server/PgCheck.h"
#include "server/SessionDb.h"
#include "server/SqliteHeap.h"
#include "server/TestStall.h"
#include "server/Database.h"
#include "server/Schema.h"
#include "platform/sys/Scramble.h"
#include "server/WriteTurns.h"
#include "platform/ini/IniFile.h"
#include "support/BackendMemoryGuard.h"
#include "support/Sanitizer.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <vector>
#include <string>
#include <functional>
#include <thread>

using namespace wire;

namespace {

const QString kRunaway = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c");
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
const QString kOrders = QStringLiteral("WXYW_WeiXiuanZhungYeWuXiangXi_SJB");
const QString kWages = QStringLiteral("CWGL_YUanGongGongZiShengChengLinShi_SJB");
// The repair orders' texts, C_CLSM and C_KHDZ among the first.
const QStringList kOrderTexts = {
    QStringLiteral("C_CLSM"), QStringLiteral("C_KHDZ"), QStringLiteral("I_YWBH"), QStringLiteral("C_YWLB"),
    QStringLiteral("C_GDLB"), QStringLiteral("C_CLQK"), QStringLiteral("I_KHBH"), QStringLiteral("C_KHXM"),
    QStringLiteral("C_KHLB"), QStringLiteral("I_KHDH"), QStringLiteral("I_KHSJ"), QStringLiteral("I_DQBH"),
    QStringLiteral("C_DQLB"), QStringLiteral("C_DQPZ"), QStringLiteral("C_DQXH"), QStringLiteral("C_JXBM"),
    QStringLiteral("I_YGID"), QStringLiteral("C_CZYG"), QStringLiteral("T_FSSJ"), QStringLiteral("T_DJSJ")};

void setLimit(const char* key, const QString& value) {
    InstallSettings::setOverride(QStringLiteral("Server"), QString::fromLatin1(key), value);
}

void defaultLimits() {
    for (const char* k : {"MaxConnections", "FrameTimeoutSeconds", "IdleTransactionSeconds", "StatementTimeoutSeconds",
                          "MaxFrameBytes", "TransactionLimitSeconds", "MaxConnectionsPerAddress"})
        setLimit(k, QString());
}

// The highest resident memory of this process while the watch lives, over
// what it was at the start.
class RssWatch {
public:
    RssWatch() : m_base(rss()), m_peak(m_base) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                m_peak = std::max<qint64>(m_peak, rss());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~RssWatch() { stop(); }
    qint64 growth() {
        stop();
        return m_peak - m_base;
    }

private:
    static qint64 rss() {
        std::ifstream f("/proc/self/statm");
        qint64 size = 0, resident = 0;
        f >> size >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    qint64 m_base;
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

QByteArray be32(quint32 v) {
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// A connection of its own to the test's PostgreSQL database, to hold locks
// while the server works.
class PgHolder {
public:
    explicit PgHolder(const QString& db) {
        const QByteArray conninfo = qgetenv("QV_TEST_PG"), name = db.toUtf8();
        const char* keys[] = {"dbname", "dbname", nullptr};
        const char* values[] = {conninfo.constData(), name.constData(), nullptr};
        m_c = PQconnectdbParams(keys, values, 1);
    }
    ~PgHolder() { PQfinish(m_c); }
    bool ok() const { return PQstatus(m_c) == CONNECTION_OK; }
    bool send(const char* sql) { return PQsendQuery(m_c, sql) == 1; }
    // Waits for what was sent to end; false when it failed.
    bool wait() {
        bool ok = true;
        while (PGresult* r = PQgetResult(m_c)) {
            ok = ok && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
            PQclear(r);
        }
        return ok;
    }
    bool exec(const char* sql) { return send(sql) && wait(); }
    // A query's first value.
    QString value(const char* sql) {
        PGresult* r = PQexec(m_c, sql);
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }

private:
    PGconn* m_c = nullptr;
};

// Passes connections on to PostgreSQL, but swallows every cancel request:
// a database that does not answer a cancel.
class CancelEater {
public:
    // hold: each cancel waits here until release(), then goes on to the database.
    CancelEater(const QString& host, int port, bool hold = false) : m_host(host.toStdString()), m_port(port), m_hold(hold) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_portHere = ntohs(a.sin_port);
        m_accept = std::thread([this] {
            for (;;) {
                const int fd = ::accept(m_listen, nullptr, nullptr);
                if (fd < 0) return;
                std::lock_guard<std::mutex> l(m_mutex);
                m_fds.push_back(fd);
                m_pumps.emplace_back([this, fd] { pass(fd); });
            }
        });
    }
    ~CancelEater() {
        release();
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        if (m_accept.joinable()) m_accept.join();
        std::lock_guard<std::mutex> l(m_mutex);
        for (int fd : m_fds) ::shutdown(fd, SHUT_RDWR);
        for (auto& t : m_pumps) t.join();
        for (int fd : m_fds) ::close(fd);
    }
    quint16 port() const { return m_portHere; }
    int cancelsEaten() const { return m_eaten; }
    int cancelsHeld() const { return m_held; }
    void release() {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_released = true;
        }
        m_go.notify_all();
    }

private:
    static bool readAll(int fd, char* to, size_t n) {
        while (n > 0) {
            const ssize_t got = ::recv(fd, to, n, 0);
            if (got <= 0) return false;
            to += got;
            n -= size_t(got);
        }
        return true;
    }
    void pass(int fd) {
        char head[8];
        if (!readAll(fd, head, sizeof head)) return;
        // A cancel request: length 16, code 80877102.
        if (qFromBigEndian<quint32>(head) == 16 && qFromBigEndian<quint32>(head + 4) == 80877102u) {
            if (m_hold) {
                holdCancel(fd, head);
                return;
            }
            // Taken and closed as the database does, but the statement runs on.
            ++m_eaten;
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
        const int up = ::socket(AF_INET, SOCK_STREAM, 0);
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fds.push_back(up);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m_port));
        ::inet_pton(AF_INET, m_host.c_str(), &a.sin_addr);
        if (::connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::send(up, head, sizeof head, MSG_NOSIGNAL) != 8) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {up, POLLIN, 0}};
        char buf[65536];
        while (::poll(p, 2, -1) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (!p[i].revents) continue;
                const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                if (n <= 0 || ::send(p[1 - i].fd, buf, size_t(n), MSG_NOSIGNAL) != n) {
                    ::shutdown(fd, SHUT_RDWR);
                    ::shutdown(up, SHUT_RDWR);
                    return;
                }
            }
        }
    }
    // Sent on when released; closed, as the database closes it, once the
    // database has taken it in.
    void holdCancel(int fd, const char* head) {
        char request[16];
        std::memcpy(request, head, 8);
        if (!readAll(fd, request + 8, 8)) return;
        ++m_held;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_go.wait(l, [this] { return m_released; });
        }
        const int up = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m_port));
        ::inet_pton(AF_INET, m_host.c_str(), &a.sin_addr);
        if (::connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::send(up, request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request)) {
            char rest;
            while (::recv(up, &rest, 1, 0) > 0) {
            }
        }
        ::close(up);
        ::shutdown(fd, SHUT_RDWR);
    }

    std::string m_host;
    int m_port;
    bool m_hold = false;
    bool m_released = false;
    std::condition_variable m_go;
    std::atomic<int> m_held{0};
    int m_listen = -1;
    quint16 m_portHere = 0;
    std::atomic<int> m_eaten{0};
    std::mutex m_mutex;
    std::vector<int> m_fds;
    std::vector<std::thread> m_pumps;
    std::thread m_accept;
};

QByteArray queryFrame(const QString& sql) {
    Request q;
    q.op = Op::Query;
    q.provider = QStringLiteral("SQL");
    q.sql = sql;
    return frame(encodeRequest(q));
}

}  // namespace

class TstLimits : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    std::unique_ptr<WireClient> client() { return fx->wireClient(20000); }
    // Another workstation's bracket of one statement: what it was told,
    // empty when it committed.
    QString otherBracket(const QString& sql, const QVariantList& values = {}) {
        auto b = client();
        try {
            b->begin();
            b->execute(QStringLiteral("SQL"), sql, values);
            b->commit();
        } catch (const WireError& e) {
            return e.message();
        }
        return QString();
    }

    // Another workstation's bracket, an insert of the note "next" (after
    // meanwhile, once the bracket has begun): its error text, empty when it
    // went through.
    QString otherBracket(const std::function<void()>& meanwhile = {}) {
        try {
            auto b = client();
            b->begin();
            if (meanwhile) meanwhile();
            b->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('next')").arg(kLog));
            b->commit();
            return QString();
        } catch (const WireError& e) {
            return e.message();
        }
    }

    // How long a text SQLite's LIKE takes ms to match against pattern on
    // this machine (machines differ several times over).
    int sqliteMatchChars(const QString& pattern, int ms) {
        constexpr int kProbe = 200000;
        QSqlQuery q(fx->db());
        q.prepare(QStringLiteral("SELECT ? LIKE ?"));
        q.addBindValue(QString(kProbe, QLatin1Char('a')));
        q.addBindValue(pattern);
        QElapsedTimer t;
        t.start();
        if (!q.exec() || !q.next()) return 4000000;
        const double nsPerChar = double(qMax<qint64>(1, t.nsecsElapsed())) / kProbe;
        return int(qBound(1e6, ms * 1e6 / nsPerChar, 16e6));
    }

    // A session holds the write turn now.
    bool turnHeld() {
        if (fx->postgres())
            return fx->scalar(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                                                 "WHERE l.locktype = 'advisory' AND l.granted AND d.datname = current_database()")).toInt() > 0;
        return !WriteTurns::take(fx->db().databaseName(), QString(), 0);
    }

    // This program again, serving on its own under a lowered limit (see
    // main); returns its port.
    static quint16 startChild(QProcess* child, const QString& var, const QString& value) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(var, value);
        env.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
        env.remove(QStringLiteral("QV_TEST_PG"));
        child->setProcessEnvironment(env);
        child->setStandardErrorFile(QProcess::nullDevice());  // a line for every refusal
        child->start(QCoreApplication::applicationFilePath(), {});
        if (!child->waitForStarted(10000) || !child->waitForReadyRead(20000)) return 0;
        return quint16(child->readLine().trimmed().toUInt());
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() {
        delete fx;
        defaultLimits();
    }
    void init() {
        defaultLimits();
        fx->reset();
    }

    // Many small items in one frame: refused when over the limits, and
    // within them the request costs a small multiple of its frame.
    void manyItemsCostLittleMemory_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("refused");
        QByteArray params;
        params.append(char(Op::Query));
        params.append(be32(3)).append("SQL").append(be32(8)).append("SELECT 1");
        const quint32 nParams = 6u << 20;
        params.append(be32(nParams)).append(QByteArray(qsizetype(nParams), '\0'));  // NULL values
        QTest::newRow("parameters") << params << true;

        QByteArray head;
        head.append(char(Op::Apply));
        head.append(be32(3)).append("SQL").append(be32(0));
        QByteArray changes = head;
        const quint32 nChanges = 1500000;
        changes.append(be32(nChanges));
        for (quint32 i = 0; i < nChanges; ++i) changes.append(char(ChangeKind::Delete)).append(be32(0));
        QTest::newRow("changes") << changes << true;

        QByteArray fields = head;
        const quint32 nFields = 1200000;
        fields.append(be32(1)).append(char(ChangeKind::Delete)).append(be32(nFields));
        for (quint32 i = 0; i < nFields; ++i) fields.append(be32(0)).append(char(FieldType::String)).append(char(0));
        QTest::newRow("fields") << fields << true;

        // Within the limits: 100,000 changes of 12 fields, each change
        // refused for want of a table, answered with one text each.
        Change c;
        c.kind = ChangeKind::Modify;
        for (int i = 0; i < 12; ++i) {
            ChangeField f;
            f.name = QStringLiteral("C_%1").arg(i);
            f.hasOld = f.hasNew = true;
            f.oldValue = QStringLiteral("a");
            f.newValue = QStringLiteral("b");
            c.fields.append(f);
        }
        Request apply;
        apply.op = Op::Apply;
        apply.provider = QStringLiteral("SQL");
        apply.changes = QVector<Change>(100000, c);
        QTest::newRow("changes within the limits") << encodeRequest(apply) << false;
    }
    void manyItemsCostLittleMemory() {
        if (kSanitizedBuild) QSKIP("memory figures mean nothing under AddressSanitizer");
        QFETCH(QByteArray, payload);
        QFETCH(bool, refused);
        QByteArray bytes = frame(payload);
        payload = QByteArray();
        RawClient c(fx->port());
        QVERIFY(c.open());
        const Op op = Op(bytes.at(4));
        Reply rep;
        qint64 growth;
        {
            RssWatch watch;
            QVERIFY(c.send(bytes));
            QVERIFY(c.reply(op, &rep));
            growth = watch.growth();
        }
        qInfo("frame %lld bytes, memory grew by %lld bytes", qint64(bytes.size()), growth);
        QVERIFY2(growth < 4 * bytes.size(), qPrintable(QStringLiteral("grew by %1").arg(growth)));
        if (refused) {
            QVERIFY(!rep.ok);
            QVERIFY2(rep.error.contains(QStringLiteral("超过上限")), qPrintable(rep.error));
        } else {
            QVERIFY2(rep.ok, qPrintable(rep.error));
            QCOMPARE(rep.apply.errorCount, 100000);
        }
        // The session goes on.
        QVERIFY(c.send(queryFrame(QStringLiteral("SELECT 1"))));
        QVERIFY(c.reply(Op::Query, &rep));
        QVERIFY(rep.ok);
        QCOMPARE(rep.result.rows.size(), 1);
    }

    // A reply over the frame limit is an error, found while reading.
    void replyOverTheFrameLimit_data() {
        QTest::addColumn<bool>("apply");
        QTest::newRow("query") << false;
        QTest::newRow("apply with a text per change") << true;
    }
    void replyOverTheFrameLimit() {
        QFETCH(bool, apply);
        setLimit("MaxFrameBytes", QStringLiteral("1048576"));
        auto c = client();
        try {
            if (apply) {
                Change ch;
                ch.kind = ChangeKind::Delete;
                c->apply(QStringLiteral("SQL"), QVector<Change>(40000, ch), 100000);
            } else {
                c->query(QStringLiteral("SQL"),
                         QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 500000) "
                                        "SELECT x, 'abcdefghijabcdefghijabcdefghij' AS t FROM c"));
            }
            QFAIL("no error");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const WireError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("应答超过大小上限")), qPrintable(e.message()));
        }
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // A row whose values together pass the reply's limit is refused, on
    // PostgreSQL by the database before the row is sent, measured as text
    // (the stored value is compressed far below it); a row under it answers.
    void rowOverTheLimitIsRefused() {
        setLimit("MaxFrameBytes", QStringLiteral("1048576"));
        const QString select = QStringLiteral("SELECT C_BeiZhu, C_ChuLiJieGuo FROM %1 WHERE C_ChuLiJieGuo = ?").arg(kLog);
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, ?)").arg(kLog);
        fx->exec(insert, {QString(2000000, QLatin1Char('x')), QStringLiteral("large")});
        fx->exec(insert, {QString(500000, QLatin1Char('x')), QStringLiteral("small")});
        auto c = client();
        for (const QVariantList& params : {QVariantList{QStringLiteral("large")}, QVariantList()}) {
            try {
                if (params.isEmpty())
                    c->query(QStringLiteral("SQL"), QString(select).replace(QLatin1Char('?'), QStringLiteral("'large'")));
                else
                    c->query(QStringLiteral("SQL"), select, params);
                QFAIL("not refused");
            } catch (const WireError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("应答超过大小上限")), qPrintable(e.message()));
            }
        }
        QCOMPARE(c->query(QStringLiteral("SQL"), select, {QStringLiteral("small")}).rows.size(), 1);
        if (!fx->postgres()) return;
        QVERIFY(fx->scalar(QStringLiteral("SELECT pg_column_size(C_BeiZhu) FROM %1 WHERE C_ChuLiJieGuo = 'large'").arg(kLog))
                    .toInt() < 1048576);
        QSqlQuery q(fx->db());
        const auto checked = pgcheck::check(QString(select).replace(QLatin1Char('?'), QStringLiteral("'large'")));
        QVERIFY(!q.exec(pgcheck::runText(*checked, 1048576)));
        qint64 rowBytes = 0;
        QVERIFY2(pgcheck::rowTooLarge(q.lastError().nativeErrorCode(), q.lastError().databaseText(), &rowBytes),
                 qPrintable(q.lastError().text()));
        // The error tells the row's own size, not the bound it passed.
        QCOMPARE(rowBytes, fx->scalar(QStringLiteral("SELECT octet_length(CAST(ROW(C_BeiZhu, C_ChuLiJieGuo) AS text)) "
                                                     "FROM %1 WHERE C_ChuLiJieGuo = 'large'").arg(kLog))
                               .toLongLong());
    }

    // Requests sent without reading the replies wait in the connection; the
    // server holds one reply at a time, and answers them all once read.
    void unreadRepliesDoNotPileUp() {
        if (kSanitizedBuild) QSKIP("memory figures mean nothing under AddressSanitizer");
        // A text of 1 MB, as stored before a stored text was bounded.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'megabyte')").arg(kLog),
                 {QString(1000000, QLatin1Char('0'))});
        const QString sql = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'megabyte'").arg(kLog);
        RawClient c(fx->port());
        QVERIFY(c.open());
        const int n = 64;
        QByteArray requests;
        for (int i = 0; i < n; ++i) requests += queryFrame(sql);
        qint64 growth;
        {
            RssWatch watch;
            QVERIFY(c.send(requests));
            QTest::qWait(1000);
            growth = watch.growth();
        }
        qInfo("64 unread replies of 1 MB: memory grew by %lld bytes", growth);
        QVERIFY2(growth < 24 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1").arg(growth)));
        for (int i = 0; i < n; ++i) {
            Reply rep;
            QVERIFY(c.reply(Op::Query, &rep));
            QVERIFY(rep.ok);
            QCOMPARE(rep.result.rows.value(0).value(0).toString().size(), 1000000);
        }
    }

    // Many requests sent ahead are answered one by one, in order.
    void requestsSentAheadAreAnsweredInOrder() {
        RawClient c(fx->port());
        QVERIFY(c.open());
        const int n = 20000;
        QByteArray requests;
        for (int i = 0; i < n; ++i) {
            Request r;
            r.op = Op::Echo;
            r.sql = QString::number(i);
            requests += frame(encodeRequest(r));
        }
        std::thread sender([&] { c.send(requests); });
        int answered = 0;
        for (int i = 0; i < n; ++i) {
            Reply rep;
            if (!c.reply(Op::Echo, &rep) || rep.text != QString::number(i)) break;
            ++answered;
        }
        sender.join();
        QCOMPARE(answered, n);
    }

    // A frame, or the open request, still incomplete after the limit closes
    // the connection.
    void incompleteFrameIsClosed_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing sent") << false << QByteArray();
        QTest::newRow("half an open request") << false << (be32(40) + QByteArray(1, char(Op::Open)));
        QTest::newRow("part of a length") << true << QByteArray(2, '\0');
        QTest::newRow("part of a payload") << true << (be32(100) + QByteArray(10, char(Op::Query)));
    }
    void incompleteFrameIsClosed() {
        QFETCH(bool, open);
        QFETCH(QByteArray, bytes);
        setLimit("FrameTimeoutSeconds", QStringLiteral("0.3"));
        RawClient c(fx->port());
        if (open) QVERIFY(c.open());
        QVERIFY(c.send(bytes));
        QElapsedTimer t;
        t.start();
        QVERIFY(c.closedWithin(5000));
        QVERIFY2(t.elapsed() >= 200, "closed before the limit");
        QTRY_COMPARE(fx->activeSessions(), 0);
    }

    // A client that goes away while its statement runs: the statement stops.
    void statementOfVanishedClientStops() {
        setLimit("StatementTimeoutSeconds", QStringLiteral("120"));
        {
            RawClient c(fx->port());
            QVERIFY(c.open());
            QVERIFY(c.send(queryFrame(kRunaway)));
            QTest::qWait(300);
            QCOMPARE(fx->activeSessions(), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(fx->activeSessions(), 0, 5000);
        QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    void statementTimeLimit() {
        setLimit("StatementTimeoutSeconds", QStringLiteral("0.5"));
        auto c = client();
        // The limit is the server's: a client cannot lift it.
        try {
            c->execute(QStringLiteral("SQL"), QStringLiteral("SET statement_timeout = 0"));
            QFAIL("not refused");
        } catch (const WireError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("SET")), qPrintable(e.message()));
        }
        QElapsedTimer t;
        t.start();
        try {
            c->query(QStringLiteral("SQL"), kRunaway);
            QFAIL("no error");
        } catch (const WireError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("时间上限")), qPrintable(e.message()));
        }
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // A statement that meets a conflict runs again only while the request's
    // time limit lasts and only when a rollback undoes all it did; when it
    // stops, the client is told of a conflict. The conflicts come from
    // locks, in turn: a second connection holds the row the statement
    // changes and commits its own change once the statement waits for it
    // (a conflict at once, the database's statements running at REPEATABLE
    // READ here); between tries the test holds the write turn the statement
    // takes first, and after the last conflict keeps it until the limit.
    void conflictRetriedUntilTheLimit_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("conflicts");
        QTest::newRow("update, run again")
            << QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 's' WHERE C_BeiZhu = 'row'").arg(kLog) << 2;
        QTest::newRow("insert, not run again")
            << QStringLiteral("INSERT INTO %1 (C_BeiZhu) SELECT 's' FROM %1 WHERE C_BeiZhu = 'row' FOR UPDATE").arg(kLog) << 1;
    }
    void conflictRetriedUntilTheLimit() {
        QFETCH(QString, sql);
        QFETCH(int, conflicts);
        if (!fx->postgres()) QSKIP("SQLite's writers queue; nothing conflicts");
        setLimit("StatementTimeoutSeconds", QStringLiteral("4"));
        const QString name = fx->db().databaseName();
        fx->exec(QStringLiteral("ALTER DATABASE %1 SET default_transaction_isolation = 'repeatable read'").arg(name));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('row', '0')").arg(kLog));
        QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SHOW transaction_isolation")).rows.value(0).value(0).toString(),
                 QStringLiteral("repeatable read"));
        PgHolder turn(name), rows[2] = {PgHolder(name), PgHolder(name)};
        QVERIFY(turn.ok() && rows[0].ok() && rows[1].ok());
        const QByteArray change = QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED; UPDATE %1 SET C_ChuLiJieGuo = 'h' "
                                                 "WHERE C_BeiZhu = 'row'").arg(kLog).toUtf8();
        const QByteArray takeTurn = "SELECT pg_advisory_lock(" + QByteArray::number(WriteTurns::kPgKey) + ")";
        const QByteArray freeTurn = "SELECT pg_advisory_unlock(" + QByteArray::number(WriteTurns::kPgKey) + ")";
        QVERIFY(rows[0].exec(change.constData()));
        const quint64 retriesBefore = TServerMethods1::statementRetries();
        QString outcome;
        std::thread statement([&] {
            auto c = fx->wireClient(20000);
            try {
                c->execute(QStringLiteral("SQL"), sql);
                outcome = QStringLiteral("done");
            } catch (const ConflictError&) {
                outcome = QStringLiteral("conflict");
            } catch (const WireError& e) {
                outcome = e.message();
            }
        });
        int k = 0;
        for (int round = 1;; ++round) {
            QTRY_COMPARE_WITH_TIMEOUT(fx->lockWaiters(), 1, 20000);  // for the row
            QVERIFY(turn.send(takeTurn.constData()));                 // queued behind the statement's turn
            QTRY_COMPARE_WITH_TIMEOUT(fx->lockWaiters(), 2, 20000);
            QVERIFY(rows[k].exec("COMMIT"));  // the statement's try ends in a conflict
            QVERIFY(turn.wait());             // and its turn comes to the test
            if (round == conflicts) break;
            k = 1 - k;
            QVERIFY(rows[k].exec(change.constData()));
            QVERIFY(turn.exec(freeTurn.constData()));
        }
        statement.join();
        QVERIFY(turn.exec(freeTurn.constData()));
        QCOMPARE(outcome, QStringLiteral("conflict"));
        QCOMPARE(TServerMethods1::statementRetries() - retriesBefore, quint64(conflicts == 1 ? 0 : conflicts));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 's' OR C_ChuLiJieGuo = 's'")), 0);
    }

    // An open transaction whose client went quiet is rolled back and its
    // session closed; other writers then go on. A quiet session without a
    // transaction stays.
    void idleTransactionIsRolledBack() {
        setLimit("IdleTransactionSeconds", QStringLiteral("0.3"));
        const QString insert = QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)");
        auto quiet = client();
        quiet->open();
        auto a = client();
        a->begin();
        a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("idle")});
        QCOMPARE(fx->activeSessions(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(fx->activeSessions(), 1, 5000);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'idle'")), 0);
        auto b = client();
        b->begin();
        b->execute(QStringLiteral("SQL"), insert, {QStringLiteral("next")});
        b->commit();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'next'")), 1);
        QVERIFY_THROWS_EXCEPTION(TransportError, a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("late")}));
        QCOMPARE(quiet->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // A session transaction lasts at most its limit from its begin, whether
    // its client goes quiet or keeps sending reads: it is then rolled back
    // and the write turn goes on to the workstation waiting for it (which
    // waits longer than the limit, so nothing here is timed). The session
    // stays, and its client is told at every request until it ends the
    // transaction; then it works on.
    void transactionLimit_data() {
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("quiet") << false;
        QTest::newRow("keep-alive reads") << true;
    }
    void transactionLimit() {
        QFETCH(bool, keepAlive);
        setLimit("TransactionLimitSeconds", QStringLiteral("1"));
        const QString insert = QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)");
        const QString ended = QStringLiteral("本次操作超过 1 秒仍未完成，已被撤销，没有保存任何内容，请重新操作");
        auto a = client();
        a->begin();
        a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("held")});
        std::atomic<bool> done{false};
        QString otherError;
        std::thread other([&] {
            otherError = otherBracket();
            done = true;
        });
        QStringList told;
        while (keepAlive && !done) {
            try {
                a->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1"));
            } catch (const WireError& e) {
                told << e.message();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        other.join();
        QCOMPARE(otherError, QString());
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'next'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'held'")), 0);
        for (const QString& t : std::as_const(told)) QCOMPARE(t, ended);
        try {
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("late")});
            QFAIL("a statement ran after the transaction was ended");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const WireError& e) {
            QCOMPARE(e.message(), ended);
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'late'")), 0);
        a->rollback();
        a->begin();
        a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("again")});
        a->commit();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'again'")), 1);
        QTRY_COMPARE(fx->activeSessions(), 1);
    }

    // A statement lasts no longer than its transaction, or the write turn a
    // write outside one holds: past that it is stopped, the transaction
    // rolled back and the turn goes on to the workstation waiting for it.
    // The statement limit is far beyond, so a stop near the transaction's
    // limit is the transaction's.
    void statementEndsWithItsTransaction_data() {
        QTest::addColumn<bool>("inBracket");
        QTest::newRow("a read in a bracket") << true;
        QTest::newRow("a write outside one") << false;
    }
    void statementEndsWithItsTransaction() {
        QFETCH(bool, inBracket);
        setLimit("TransactionLimitSeconds", QStringLiteral("3"));
        setLimit("StatementTimeoutSeconds", QStringLiteral("600"));
        const QString insert = QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)");
        const QString ended = QStringLiteral("本次操作超过 3 秒仍未完成，已被撤销，没有保存任何内容，请重新操作");
        const QString longWrite = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'w' WHERE C_BeiZhu = 'row' AND "
                                                 "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                                 "SELECT COUNT(*) FROM c) > 0").arg(kLog);
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('row')").arg(kLog));
        auto a = client();
        if (inBracket) {
            a->begin();
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("held")});
        }
        QString told;
        qint64 took = 0;
        std::thread first([&] {
            QElapsedTimer t;
            t.start();
            try {
                if (inBracket)
                    a->query(QStringLiteral("SQL"), kRunaway);
                else
                    a->execute(QStringLiteral("SQL"), longWrite);
                told = QStringLiteral("done");
            } catch (const WireError& e) {
                told = e.message();
            }
            took = t.elapsed();
        });
        // The other workstation asks for the turn only once the first holds it.
        QTRY_VERIFY_WITH_TIMEOUT(turnHeld(), 20000);
        const QString otherError = otherBracket();
        first.join();
        QCOMPARE(otherError, QString());
        QCOMPARE(told, ended);
        QVERIFY2(took < 60000, qPrintable(QStringLiteral("stopped after %1 ms").arg(took)));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'next'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'held' OR C_ChuLiJieGuo = 'w'")), 0);
        if (inBracket) a->rollback();
        QCOMPARE(a->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // LIKE looks for no cancel on either engine. A bracket whose LIKE runs
    // past the transaction's limit is given up and its turn goes on to the
    // workstation waiting for it at once, whatever the database still does
    // with the statement; the statement's work is never kept. Its cost is
    // bounded before it runs: a pattern of a search box's length over a
    // stored text (PostgreSQL: at most as long as a request carries; SQLite:
    // its value limit), or a text the statement builds (refused on
    // PostgreSQL). Soon after the server answers, nothing of it still runs.
    void unstoppableLikeKeepsNoTurn_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("storedChars");
        QTest::newRow("stored text") << QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'w' WHERE "
                                                       "LOWER(COALESCE(C_BeiZhu,'')) LIKE LOWER(?)").arg(kLog)
                                     << 1;
        QTest::newRow("text built in its WITH")
            << QStringLiteral("WITH RECURSIVE w(s, n) AS (SELECT CAST('a' AS text), 0 UNION ALL SELECT s || s, n + 1 FROM w "
                              "WHERE n < {N}) UPDATE %1 SET C_ChuLiJieGuo = 'w' WHERE C_BeiZhu = 'row' AND "
                              "(SELECT s FROM w WHERE n = {N}) LIKE ?").arg(kLog)
            << 0;
    }
    void unstoppableLikeKeepsNoTurn() {
        QFETCH(QString, sql);
        QFETCH(int, storedChars);
        setLimit("TransactionLimitSeconds", QStringLiteral("1"));
        setLimit("StatementTimeoutSeconds", QStringLiteral("600"));
        const QString insert = QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)");
        const QString ended = QStringLiteral("本次操作超过 1 秒仍未完成，已被撤销，没有保存任何内容，请重新操作");
        const QString pattern = QLatin1Char('%') + QString(253, QLatin1Char('a')) + QStringLiteral("b%");
        // Some seconds of matching on either engine, longer than the limit
        // and the few seconds a cancelled PostgreSQL statement is given; on
        // SQLite, whose lock is its statement's, within the 10 s another
        // bracket waits for its turn: a match of about 3 s on this machine.
        const int chars = fx->postgres() ? 24000000 : sqliteMatchChars(pattern, 3000);
        int doublings = 0;
        while ((2 << doublings) <= chars) ++doublings;
        sql.replace(QStringLiteral("{N}"), QString::number(doublings));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES (?)").arg(kLog),
                 {storedChars ? QString(chars, QLatin1Char('a')) : QStringLiteral("row")});
        auto a = client();
        a->begin();
        QString told;
        std::thread first([&] {
            try {
                a->execute(QStringLiteral("SQL"), sql, {pattern});
                told = QStringLiteral("done");
            } catch (const WireError& e) {
                told = e.message();
            }
        });
        QVERIFY(turnHeld());
        // PostgreSQL: the turn goes on while the database still runs what
        // the server gave up (that statement, by its pattern: the turns' and
        // the other bracket's statements come and go meanwhile).
        int stillRunning = -1;
        const QString otherError = otherBracket([&] {
            if (storedChars && fx->postgres()) stillRunning = fx->serverStatementsRunning(pattern);
        });
        first.join();
        QCOMPARE(otherError, QString());
        if (storedChars && fx->postgres()) QCOMPARE(stillRunning, 1);
        // A text the statement builds is refused on PostgreSQL before it runs.
        if (storedChars || !fx->postgres())
            QCOMPARE(told, ended);
        else
            QVERIFY2(told != ended && told != QLatin1String("done"), qPrintable(told));
        a->rollback();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'next'")), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'w'")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(fx->serverStatementsRunning(), 0, 30000);
    }

    // PostgreSQL looks for a cancel between rows only, so what one row's
    // expression costs is bounded before it runs: each form is refused at
    // once or ends within the limit, another workstation's bracket on the
    // same row goes through, and nothing of the login runs on. The shop's
    // widest search, over stored texts as long as a workstation may store,
    // runs.
    void rowCostBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");
        const QString work = QStringLiteral("语句每一行的计算量超过服务器允许的上限");
        const QString memory = QStringLiteral("语句每一行需要的内存超过服务器允许的");
        const QString stored = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        const QVariantList pattern{QLatin1Char('%') + QString(253, QLatin1Char('a')) + QStringLiteral("b%")};
        QStringList columns = kOrderTexts.mid(0, 14);
        QTest::newRow("widest search") << QStringLiteral("SELECT ID FROM %1 WHERE %2").arg(kOrders, fuzzyWhere(columns)) << pattern
                                       << QString();
        const QString seven(130000, QLatin1Char('7')), three(65000, QLatin1Char('3'));
        QTest::newRow("division of literals")
            << QStringLiteral("WITH x AS (SELECT CAST('%1' AS numeric) AS a, CAST('%2' AS numeric) AS b) "
                              "SELECT length(CAST(a / b AS text)) + length(CAST(a % b AS text)) + length(CAST(b / a AS text)) FROM x")
                   .arg(seven, three)
            << QVariantList() << work;
        QTest::newRow("division of stored texts")
            << QStringLiteral("SELECT length(CAST(CAST(C_CLSM AS numeric) / CAST(C_KHDZ AS numeric) AS text)) "
                              "+ length(CAST(CAST(C_CLSM AS numeric) % CAST(C_KHDZ AS numeric) AS text)) FROM %1 WHERE ID = 2")
                   .arg(kOrders)
            << QVariantList() << work;
        QStringList references;
        for (int i = 0; i < 100; ++i) references << QStringLiteral("length(CAST(s.q AS text))");
        QTest::newRow("division of values added to numbers, 100 times through a sub-select")
            << QStringLiteral("SELECT %1 FROM (SELECT (? + CAST(0 AS numeric)) / (? + CAST(0 AS numeric)) AS q) s")
                   .arg(references.join(QStringLiteral(" + ")))
            << QVariantList{seven, three} << work;
        columns = kOrderTexts.mid(0, 16);
        QTest::newRow("LIKE through a sub-select, three times")
            << QStringLiteral("SELECT s.v + s.v + s.v AS w FROM (SELECT CASE WHEN %1 THEN 1 ELSE 0 END AS v FROM %2 WHERE ID = 1) s")
                   .arg(fuzzyWhere(columns), kOrders)
            << pattern << work;
        QStringList chain;
        for (int i = 0; i < 400; ++i) chain << QStringLiteral("C_CLSM");
        QTest::newRow("|| over a long column")
            << QStringLiteral("SELECT length(%1) FROM %2 WHERE ID = 1").arg(chain.join(QStringLiteral(" || ")), kOrders)
            << QVariantList() << memory;
        // What would store a number of 131,000 digits as text.
        const QVariantList huge{QStringLiteral("1e131000")};
        QTest::newRow("a long number inserted")
            << QStringLiteral("INSERT INTO %1 (ID, C_CLSM) VALUES (3, CAST(? + CAST(0 AS numeric) AS text))").arg(kOrders) << huge
            << stored;
        QTest::newRow("a long number updated")
            << QStringLiteral("UPDATE %1 SET C_CLSM = CAST(? + CAST(0 AS numeric) AS text) WHERE ID = 1").arg(kOrders) << huge
            << stored;
        QTest::newRow("a long number inserted through a star")
            << QStringLiteral("INSERT INTO %1 (ID, C_CLSM) SELECT s.* FROM (SELECT 3 AS i, CAST(CAST(? AS numeric) AS text) AS t) s")
                   .arg(kOrders)
            << huge << stored;
    }
    void rowCostBounded() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        // The bracket's reads are answered within it: every step is several
        // times slower under AddressSanitizer.
        setLimit("TransactionLimitSeconds", kSanitizedBuild ? QStringLiteral("10") : QStringLiteral("2"));
        setLimit("StatementTimeoutSeconds", QStringLiteral("600"));
        // Row 1: every text as long as a workstation may store; row 2: two
        // long numbers, as stored before that bound.
        QStringList names = kOrderTexts, marks;
        for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
        QVariantList longTexts;
        for (int i = 0; i < names.size(); ++i) longTexts << QString(kMaxStoredText, QLatin1Char('a'));
        const QString insert = QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, %4)").arg(kOrders, names.join(QLatin1Char(',')));
        fx->exec(insert.arg(QStringLiteral("1"), marks.join(QLatin1Char(','))), longTexts);
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, C_CLSM, C_KHDZ) VALUES (2, ?, ?)").arg(kOrders),
                 {QString(130000, QLatin1Char('7')), QString(65000, QLatin1Char('3'))});
        const bool writes = !sql.startsWith(QLatin1String("SELECT")) && !sql.startsWith(QLatin1String("WITH"));
        auto a = client();
        QString told = QStringLiteral("answered");
        QElapsedTimer t;
        t.start();
        a->begin();
        QCOMPARE(a->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET CTQX = 'a' WHERE ID IN (1, 2)").arg(kOrders)), 2);
        try {
            if (writes)
                a->execute(QStringLiteral("SQL"), sql, values);
            else
                a->query(QStringLiteral("SQL"), sql, values);
        } catch (const WireError& e) {
            told = e.message();
        }
        // A write is kept, so that what it stored is read back.
        try {
            if (writes)
                a->commit();
            else
                a->rollback();
        } catch (const WireError&) {
            // The refusal ended it.
        }
        if (refused.isEmpty())
            QCOMPARE(told, QStringLiteral("answered"));
        else if (fx->postgres())
            QVERIFY2(told.startsWith(refused), qPrintable(told));
        // The other workstation changes the same rows.
        QCOMPARE(otherBracket(QStringLiteral("UPDATE %1 SET CTQX = 'b' WHERE ID IN (1, 2)").arg(kOrders)), QString());
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(fx->count(kOrders, QStringLiteral("CTQX = 'b'")), 2);
        QTRY_COMPARE_WITH_TIMEOUT(fx->serverStatementsRunning(), 0, 10000);
        // Read back as the owner: no text longer than a workstation may store.
        QSqlQuery q(fx->db());
        QVERIFY(q.exec(QStringLiteral("SELECT C_CLSM FROM %1 WHERE ID <> 2").arg(kOrders)));
        while (q.next()) QVERIFY2(q.value(0).toString().toUtf8().size() <= kMaxStoredText, qPrintable(QString::number(q.value(0).toString().size())));
    }

    // SQLite looks for no stop between the calls of one row's expression,
    // nor within a call: the server's own functions look at the deadline. A
    // bracket that changed a row, then reads one row calling LIKE, or lower
    // and length, hundreds of times over a long value it sent, is stopped at
    // its transaction's limit, and another workstation's bracket on the same
    // row goes through (it waits at most 6 s for the turn, the limit and 5 s;
    // unstopped, the first would hold it some 20 s). PostgreSQL refuses such
    // a statement or gives up its turn at the limit.
    void oneRowOfManyCallsStops_data() {
        QTest::addColumn<QString>("term");  // a call over s.t, or over {} nested
        QTest::addColumn<bool>("pattern");  // each call takes the pattern's value
        QTest::addColumn<bool>("tooLong");  // refused before it runs, for the value's length
        QTest::newRow("LIKE") << QStringLiteral("(s.t LIKE ?)") << true << false;
        QTest::newRow("lower and length") << QStringLiteral("lower({})") << false << false;
        // SQLite's own operators look at no stop within a row: what the
        // row's program may cost bounds the length of its values.
        QTest::newRow("operators") << QStringLiteral("s.t || 'a' > s.t") << false << true;
    }
    void oneRowOfManyCallsStops() {
        QFETCH(QString, term);
        QFETCH(bool, pattern);
        QFETCH(bool, tooLong);
        const bool nested = term.contains(QLatin1String("{}"));
        setLimit("TransactionLimitSeconds", QStringLiteral("1"));
        setLimit("StatementTimeoutSeconds", QStringLiteral("600"));
        const QString ended = QStringLiteral("本次操作超过 1 秒仍未完成，已被撤销，没有保存任何内容，请重新操作");
        const QString like = QLatin1Char('%') + QString(253, QLatin1Char('a')) + QStringLiteral("b%");
        // About 50 ms a call on this machine, 400 calls or more; the
        // operators, some 30 s in all unbounded, past another bracket's wait
        // for its turn.
        int chars = pattern ? 100000 : 1000000, calls = 400;
        if (!fx->postgres() && tooLong) {
            // Refused for the program's cost before it runs, whatever this
            // machine's pace: the most terms, the longest value.
            calls = 4000, chars = 8000000;
        } else if (!fx->postgres()) {
            QSqlQuery q(fx->db());
            q.prepare(pattern ? QStringLiteral("SELECT ? LIKE ?") : QStringLiteral("SELECT length(lower(?))"));
            q.addBindValue(QString(chars, QLatin1Char('a')));
            if (pattern) q.addBindValue(like);
            QElapsedTimer t;
            t.start();
            QVERIFY(q.exec() && q.next());
            const double msPerChar = qMax<qint64>(1, t.nsecsElapsed()) / 1e6 / chars;
            if (pattern)
                chars = int(qBound(1000.0, 50 / msPerChar, 4e6));
            else
                calls = int(qBound(400.0, 20000 / (msPerChar * 4e6), 20000.0)), chars = 4000000;
        }
        // Nested calls take the value once; a column at most 20 deep (SQLite's
        // parser's stack).
        QStringList columns, terms;
        for (int i = 0; i < calls; ++i) {
            if (nested) {
                if (i % 20 == 0) columns << QStringLiteral("length({})");
                columns.last().replace(QLatin1String("{}"), term);
                if (i % 20 == 19 || i == calls - 1) columns.last().replace(QLatin1String("{}"), QLatin1String("s.t"));
                continue;
            }
            terms << term;
            if (terms.size() == 500 || i == calls - 1) {
                columns << terms.join(QStringLiteral(" OR "));
                terms.clear();
            }
        }
        const QString sql = QStringLiteral("SELECT %1 FROM (SELECT ? AS t) s").arg(columns.join(QStringLiteral(", ")));
        QVariantList values;
        for (int i = 0; pattern && i < calls; ++i) values << like;
        values << QString(chars, QLatin1Char('a'));
        const QString update = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = ? WHERE C_BeiZhu = 'row'").arg(kLog);
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('row')").arg(kLog));
        auto a = client();
        a->begin();
        QCOMPARE(a->execute(QStringLiteral("SQL"), update, {QStringLiteral("a")}), 1);
        QString told;
        qint64 took = 0;
        std::thread first([&] {
            QElapsedTimer t;
            t.start();
            try {
                a->query(QStringLiteral("SQL"), sql, values);
                told = QStringLiteral("done");
            } catch (const WireError& e) {
                told = e.message();
            }
            took = t.elapsed();
        });
        auto joined = qScopeGuard([&] { first.join(); });
        QVERIFY(turnHeld());
        const QString otherError = otherBracket(update, {QStringLiteral("b")});
        joined.dismiss();
        first.join();
        qInfo("%d calls over %d characters: told after %lld ms", calls, chars, took);
        QCOMPARE(otherError, QString());
        if (!fx->postgres() && tooLong)
            // Refused for its cost before it runs; on a loaded machine the
            // value's coming and checking may pass the limit first.
            QVERIFY2(told.startsWith(QStringLiteral("语句涉及的值过大（超过 ")) || told == ended, qPrintable(told));
        else if (!fx->postgres())
            QCOMPARE(told, ended);
        QVERIFY(told != QLatin1String("done"));
        a->rollback();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'b'")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(fx->serverStatementsRunning(), 0, 30000);
    }

    // What work tells, or the error it meets, while SQLite's heap limit is
    // room (a few MB by default) over what it holds.
    static QString toldWithLowHeap(const std::function<QString()>& work, sqlite3_int64 room = 8 << 20) {
        const sqlite3_int64 soft = sqlite3_soft_heap_limit64(-1), hard = sqlite3_hard_heap_limit64(-1);
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + room);
        QString told;
        try {
            told = work();
        } catch (const WireError& e) {
            told = e.message();
        }
        sqlite3_hard_heap_limit64(hard);
        sqlite3_soft_heap_limit64(soft);
        return told;
    }

    // A session whose connection is opened while SQLite's heap is full is
    // refused in words, as a statement is; it opens once there is room. The
    // sessions held take every thread kept with its connection, so the new
    // one opens its own.
    void openToldWhenTheHeapIsFull() {
        if (fx->postgres()) QSKIP("SQLite's own heap");
        std::vector<std::unique_ptr<WireClient>> held;
        for (int i = 0; i < 9; ++i) {
            held.push_back(clientFrom(fx->port(), newWorkstationAddress()));
            QCOMPARE(held.back()->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1 AS n")).rows.value(0).value(0).toInt(), 1);
        }
        auto late = clientFrom(fx->port(), newWorkstationAddress());
        const QString told = toldWithLowHeap([&] {
            late->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1 AS n"));
            return QStringLiteral("done");
        }, 0);
        QCOMPARE(told, QStringLiteral("服务器内存不足，未能打开数据库连接，请稍后重试"));
        auto again = clientFrom(fx->port(), newWorkstationAddress());
        QCOMPARE(again->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1 AS n")).rows.value(0).value(0).toInt(), 1);
    }

    // SQLite rolls back the transaction of a statement that runs out of its
    // memory: the workstation is told so, at every request until it ends
    // the transaction, whose rollback is answered as done; the session then
    // works on. SQLite's heap limit is lowered here to a few MB over what it
    // holds.
    void outOfMemoryEndsTheTransaction_data() {
        QTest::addColumn<bool>("query");
        QTest::newRow("query") << true;
        QTest::newRow("execute") << false;
    }
    void outOfMemoryEndsTheTransaction() {
        QFETCH(bool, query);
        if (fx->postgres()) QSKIP("SQLite's own heap");
        const QString told = QStringLiteral("服务器内存不足，本次事务已撤销，没有保存任何内容，请重新操作");
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES (?)").arg(kLog);
        // Out of memory in its sort, SQLite ends the transaction.
        const QString concat = QStringLiteral("SELECT length(? || ?) AS n FROM %1 ORDER BY n").arg(kLog);
        const QVariantList values = {QByteArray(6 << 20, 'x'), QByteArray(6 << 20, 'y')};
        auto a = client();
        a->begin();
        a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("held")});
        const QString first = toldWithLowHeap([&] {
            if (query)
                a->query(QStringLiteral("SQL"), concat, values);
            else
                a->execute(QStringLiteral("SQL"), concat, values);
            return QStringLiteral("done");
        });
        QCOMPARE(first, told);
        try {
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("late")});
            QFAIL("a statement ran after the transaction ended");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), told);
        }
        a->rollback();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu IN ('held', 'late')")), 0);
        a->begin();
        a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("again")});
        a->commit();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'again'")), 1);
    }

    // A statement that outgrows SQLite's heap while SQLite keeps the
    // transaction (a recursive UNION keeps every row it has seen, a
    // count(DISTINCT ...) every value): told in words, with the transaction
    // still open, to go on with or to roll back; outside a bracket, that
    // nothing was saved, and the write turn goes. SQLite's heap limit is
    // lowered here to a few MB over what it holds. So is one the heap
    // refuses before it runs: at its prepare (no room at all), and, the
    // heap a little roomier at each try, at its prepare and then where its
    // program is read for a row's cost, until it runs.
    void outOfMemoryKeepsTheTransaction_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("bracket");  // empty: none; else how it ends, "commit" or "rollback"
        QTest::addColumn<int>("room");  // the heap's room in bytes; -1: a few MB; -2: more at each try
        const QString unionRows =
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION SELECT x + 1 FROM c WHERE x < 1000000000) "
                           "SELECT count(*) AS n FROM c");
        const QString distinct = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30000000) "
                                                "SELECT count(DISTINCT x) AS n FROM c");
        QTest::newRow("recursive UNION, bracket committed") << unionRows << QStringLiteral("commit") << -1;
        QTest::newRow("count(DISTINCT), bracket committed") << distinct << QStringLiteral("commit") << -1;
        QTest::newRow("count(DISTINCT), bracket rolled back") << distinct << QStringLiteral("rollback") << -1;
        QTest::newRow("recursive UNION, alone") << unionRows << QString() << -1;
        QTest::newRow("count(DISTINCT), alone") << distinct << QString() << -1;
        QTest::newRow("count(DISTINCT) inserted, alone")
            << QStringLiteral("INSERT INTO %1 (C_BeiZhu) ").arg(kLog) +
                   QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30000000) "
                                  "SELECT 'late' || count(DISTINCT x) FROM c")
            << QString() << -1;
        QTest::newRow("at its prepare, bracket committed") << QStringLiteral("SELECT 1 AS n") << QStringLiteral("commit") << 0;
        QTest::newRow("at its prepare, alone") << QStringLiteral("SELECT 1 AS n") << QString() << 0;
        // A text of its own at each try: none is kept prepared or weighed.
        const QString own = QStringLiteral("SELECT %1 AS n, length('%1') + abs(%1) AS m");
        QTest::newRow("before its run, bracket committed") << own << QStringLiteral("commit") << -2;
        QTest::newRow("before its run, alone") << own << QString() << -2;
    }
    void outOfMemoryKeepsTheTransaction() {
        QFETCH(QString, sql);
        QFETCH(QString, bracket);
        QFETCH(int, room);
        if (fx->postgres()) QSKIP("SQLite's own heap");
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES (?)").arg(kLog);
        auto a = client();
        // Open, and the sessions before it let go, so that the heap's room
        // is what the test leaves it.
        a->query(QStringLiteral("SQL"), QStringLiteral("SELECT 2 AS n"));
        QTRY_COMPARE_WITH_TIMEOUT(fx->activeSessions(), 1, 10000);
        if (!bracket.isEmpty()) {
            a->begin();
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("held")});
        }
        const auto send = [&](const QString& text) {
            if (text.startsWith(QLatin1String("INSERT")))
                a->execute(QStringLiteral("SQL"), text);
            else
                a->query(QStringLiteral("SQL"), text);
            return QStringLiteral("done");
        };
        const QString words =
            bracket.isEmpty() ? QStringLiteral("服务器内存不足，本条语句未能完成，没有保存任何内容，请缩小查询范围后重试")
                              : QStringLiteral("服务器内存不足，本条语句未能完成，没有做任何修改；本次事务仍未结束，可以继续操作或撤销");
        QString told;
        if (room == -2) {
            int refused = 0;
            for (int bytes = 0; bytes <= (1 << 20); bytes += 256) {
                told = toldWithLowHeap([&] { return send(sql.arg(bytes)); }, bytes);
                if (told == QLatin1String("done")) break;
                QCOMPARE(told, words);
                ++refused;
            }
            QVERIFY(refused > 0);
            QCOMPARE(told, QStringLiteral("done"));
            told = words;
        } else {
            told = toldWithLowHeap([&] { return send(sql); }, room < 0 ? 8 << 20 : room);
        }
        if (bracket.isEmpty()) {
            QCOMPARE(told, words);
            QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu LIKE 'late%'")), 0);
            QCOMPARE(otherBracket(), QString());
            QCOMPARE(a->query(QStringLiteral("SQL"), QStringLiteral("SELECT count(*) AS n FROM %1 WHERE C_BeiZhu = 'next'").arg(kLog))
                         .rows.value(0).value(0).toInt(),
                     1);
            return;
        }
        QCOMPARE(told, words);
        a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("after")});
        if (bracket == QLatin1String("commit"))
            a->commit();
        else
            a->rollback();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu IN ('held', 'after')")), bracket == QLatin1String("commit") ? 2 : 0);
        QCOMPARE(otherBracket(), QString());
    }

    // SQLite's heap is shared by workstation: workstation A's read holds
    // its bound values and is held between its rows (the heap then left no
    // room) while B's statement meets the heap within B's half. B waits; A's
    // next value is refused, A told the heap's words, and B runs again,
    // answered: at its prepare (a new text), at its run (a value bound), and
    // at its prepare in B's bracket, which goes on.
    void heapSharedByWorkstation_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("bound");    // B's statement takes a value, and was prepared before
        QTest::addColumn<bool>("bracket");  // B's statement runs in its bracket
        const QString count = QStringLiteral("SELECT count(*) + 0 AS n FROM ") + kLog;
        QTest::newRow("a read, at its prepare") << count << false << false;
        QTest::newRow("a read, at its run") << QStringLiteral("SELECT length(? || 'b') AS n") << true << false;
        QTest::newRow("in a bracket, at its prepare") << count << false << true;
    }
    void heapSharedByWorkstation() {
        QFETCH(QString, sql);
        QFETCH(bool, bound);
        QFETCH(bool, bracket);
        if (fx->postgres()) QSKIP("SQLite's own heap");
        static int texts = 0;
        if (!bound) sql.replace(QLatin1String("+ 0"), QStringLiteral("+ %1").arg(++texts));  // not prepared yet
        const auto request = [](Op op, const QString& text = QString(), const QVariantList& values = {}) {
            Request r;
            r.op = op;
            r.provider = QStringLiteral("SQL");
            r.sql = text;
            r.params = values;
            return frame(encodeRequest(r));
        };
        const auto answer = [](RawClient& c, Op op) {
            Reply r;
            if (!c.reply(op, &r)) r.error = QStringLiteral("no reply");
            return r;
        };
        // B's session open (and its bracket begun, its statement prepared) while the heap has room.
        RawClient b(fx->port(), 20, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(b.open());
        QVERIFY(b.send(request(Op::Query, QStringLiteral("SELECT 2 AS n"))));
        QVERIFY(answer(b, Op::Query).ok);
        if (bound) {
            QVERIFY(b.send(request(Op::Query, sql, {QByteArray(1, 'v')})));
            QVERIFY(answer(b, Op::Query).ok);
        }
        if (bracket) {
            QVERIFY(b.send(request(Op::Begin)));
            QVERIFY(answer(b, Op::Begin).ok);
        }
        // A: a row made of each of two values of 6 MB, held after the first.
        RawClient a(fx->port(), 20, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(a.open());
        teststall::arm("row");
        auto letGo = qScopeGuard([] { teststall::release("row"); });
        QVERIFY(a.send(request(Op::Query, QStringLiteral("SELECT length(? || 'a') AS n UNION ALL SELECT length(? || 'a')"),
                               {QByteArray(6 << 20, 'x'), QByteArray(6 << 20, 'y')})));
        QVERIFY(teststall::waitReached("row", 20000));
        // The sessions before let go, so that the heap's room is what the test leaves it.
        QTRY_COMPARE_WITH_TIMEOUT(fx->activeSessions(), 2, 10000);
        const quint64 ranBefore = sqliteheap::ranAgain();
        const sqlite3_int64 soft = sqlite3_soft_heap_limit64(-1), hard = sqlite3_hard_heap_limit64(-1);
        sqlite3_hard_heap_limit64(sqlite3_memory_used());
        auto limits = qScopeGuard([&] {
            sqlite3_hard_heap_limit64(hard);
            sqlite3_soft_heap_limit64(soft);
        });
        std::atomic<bool> bDone{false};
        Reply bReply;
        QVERIFY(b.send(request(Op::Query, sql, bound ? QVariantList{QByteArray(64 << 10, 'v')} : QVariantList{})));
        std::thread other([&] {
            bReply = answer(b, Op::Query);
            bDone = true;
        });
        auto joined = qScopeGuard([&] {
            teststall::release("row");
            other.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(sqliteheap::waitingNow() == 1 || bDone, 10000);
        teststall::release("row");
        const Reply aReply = answer(a, Op::Query);
        joined.dismiss();
        other.join();
        limits.dismiss();
        sqlite3_hard_heap_limit64(hard);
        sqlite3_soft_heap_limit64(soft);
        QVERIFY2(bReply.ok, qPrintable(bReply.error));
        const qint64 bGot = bReply.result.rows.value(0).value(0).toLongLong();
        QCOMPARE(bGot, bound ? qint64((64 << 10) + 1) : qint64(fx->count(kLog) + texts));
        QCOMPARE(sqliteheap::ranAgain() - ranBefore, quint64(1));
        QVERIFY(!aReply.ok);
        QCOMPARE(aReply.error, QStringLiteral("服务器内存不足，本条语句未能完成，没有保存任何内容，请缩小查询范围后重试"));
        QCOMPARE(sqliteheap::waitingNow(), 0);
        if (bracket) {
            QVERIFY(b.send(request(Op::Execute, QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('b')").arg(kLog))));
            QVERIFY(answer(b, Op::Execute).ok);
            QVERIFY(b.send(request(Op::Commit)));
            QVERIFY(answer(b, Op::Commit).ok);
            QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'b'")), 1);
        }
    }

    // A value past SQLite's length limit (its own 16 MiB, or the run's
    // lower one): sent, or made by the statement. Told in words, as one
    // that outgrows the heap: in a bracket the statement leaves nothing and
    // the transaction is still open, to go on with or to roll back; alone,
    // that nothing was saved, and the write turn goes.
    void valueOverTheLengthLimitKeepsTheTransaction_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("sendsPicture");
        QTest::addColumn<QString>("bracket");  // empty: none; else how it ends, "commit" or "rollback"
        const QString staff = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
        const QString sent = QStringLiteral("INSERT INTO %1 (C_XingMing, V_XiangPian) VALUES ('late', ?)").arg(staff);
        const QString read = QStringLiteral("SELECT length(?) AS n");
        const QString doubled =
            QStringLiteral("UPDATE %1 SET C_XingMing = 'late', V_XiangPian = CAST(V_XiangPian || V_XiangPian AS BLOB) "
                           "WHERE C_XingMing = 'photo'").arg(staff);
        QTest::newRow("a picture sent, bracket committed") << sent << true << QStringLiteral("commit");
        QTest::newRow("a picture sent, alone") << sent << true << QString();
        QTest::newRow("a value read, bracket rolled back") << read << true << QStringLiteral("rollback");
        QTest::newRow("a value read, alone") << read << true << QString();
        QTest::newRow("a picture doubled, bracket committed") << doubled << false << QStringLiteral("commit");
        QTest::newRow("a picture doubled, alone") << doubled << false << QString();
    }
    void valueOverTheLengthLimitKeepsTheTransaction() {
        QFETCH(QString, sql);
        QFETCH(bool, sendsPicture);
        QFETCH(QString, bracket);
        if (fx->postgres()) QSKIP("SQLite's own length limit");
        const QString staff = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES (?)").arg(kLog);
        fx->exec(QStringLiteral("INSERT INTO %1 (C_XingMing, V_XiangPian) VALUES ('photo', ?)").arg(staff), {QByteArray(9 << 20, 'p')});
        auto a = client();
        if (!bracket.isEmpty()) {
            a->begin();
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("held")});
        }
        const QVariantList values = sendsPicture ? QVariantList{QByteArray(17 << 20, 'p')} : QVariantList();
        QString told = QStringLiteral("done");
        try {
            if (sql.startsWith(QLatin1String("SELECT")))
                a->query(QStringLiteral("SQL"), sql, values);
            else
                a->execute(QStringLiteral("SQL"), sql, values);
        } catch (const WireError& e) {
            told = e.message();
        }
        const QString fate = bracket.isEmpty() ? QStringLiteral("本条语句未能完成，没有保存任何内容，请改写或分开查询")
                                               : QStringLiteral("本条语句未能完成，没有做任何修改；本次事务仍未结束，可以继续操作或撤销");
        const QRegularExpression words(QStringLiteral("^语句涉及的值过大（超过 \\d+ 字节），") + fate + QLatin1Char('$'));
        QVERIFY2(words.match(told).hasMatch(), qPrintable(told));
        if (!bracket.isEmpty()) {
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("after")});
            if (bracket == QLatin1String("commit"))
                a->commit();
            else
                a->rollback();
            QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu IN ('held', 'after')")), bracket == QLatin1String("commit") ? 2 : 0);
        }
        QCOMPARE(fx->count(staff, QStringLiteral("C_XingMing = 'late'")), 0);
        QCOMPARE(fx->count(staff, QStringLiteral("C_XingMing = 'photo' AND length(V_XiangPian) = ?"), {9 << 20}), 1);
        QCOMPARE(otherBracket(), QString());
    }

    // An apply whose change outgrows SQLite's heap, which rolls back the
    // apply's transaction: the apply stops there, nothing of it is stored
    // (not the changes before, nor those after, which would each commit
    // on their own) and it is told in words; in a bracket, as any
    // statement that ended the transaction, at every request until the
    // rollback. SQLite's heap limit is lowered here to a few MB over what it
    // holds; the picture takes more.
    void outOfMemoryEndsTheApply_data() {
        QTest::addColumn<bool>("bracket");
        QTest::newRow("alone") << false;
        QTest::newRow("in a bracket") << true;
    }
    void outOfMemoryEndsTheApply() {
        QFETCH(bool, bracket);
        if (fx->postgres()) QSKIP("SQLite's own heap");
        const QString staff = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
        const QString told = QStringLiteral("服务器内存不足，本次事务已撤销，没有保存任何内容，请重新操作");
        const auto insert = [](const QString& name, const QVariant& picture = QVariant()) {
            Change c;
            c.kind = ChangeKind::Insert;
            c.fields << ChangeField{QStringLiteral("C_XingMing"), FieldType::String, false, true, QVariant(), name};
            if (picture.isValid())
                c.fields << ChangeField{QStringLiteral("V_XiangPian"), FieldType::Bytes, false, true, QVariant(), picture};
            return c;
        };
        auto a = client();
        if (bracket) {
            a->begin();
            a->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_XingMing) VALUES ('held')").arg(staff));
        }
        // The dataset's table, from the text it was read with.
        a->query(QStringLiteral("SQL"), QStringLiteral("SELECT * FROM %1 WHERE ID = 0").arg(staff));
        const QVector<Change> changes = {insert(QStringLiteral("first")), insert(QStringLiteral("picture"), QByteArray(12 << 20, 'p')),
                                         insert(QStringLiteral("third"))};
        const QString first = toldWithLowHeap([&] {
            const ApplyResult r = a->apply(QStringLiteral("SQL"), changes, 10);
            return QStringLiteral("%1 errors").arg(r.errorCount);
        });
        QCOMPARE(first, told);
        if (bracket) {
            try {
                a->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_XingMing) VALUES ('late')").arg(staff));
                QFAIL("a statement ran after the transaction ended");
            } catch (const WireError& e) {
                QCOMPARE(e.message(), told);
            }
            a->rollback();
        }
        QCOMPARE(fx->count(staff, QStringLiteral("C_XingMing IN ('held', 'first', 'picture', 'third', 'late')")), 0);
        // The turn went with it, and the session works on.
        QCOMPARE(otherBracket(), QString());
        const ApplyResult r = a->apply(QStringLiteral("SQL"), {insert(QStringLiteral("again"))}, 0);
        QCOMPARE(r.errorCount, 0);
        QCOMPARE(fx->count(staff, QStringLiteral("C_XingMing = 'again'")), 1);
    }

    // PostgreSQL keeps a hashed sub-plan and a hashed set operation in
    // memory whatever its settings, and each row of a recursion is cheap:
    // such a form over a recursion is refused as it is read, inside a
    // bracket as outside, no backend of the login ever gets it, and
    // another workstation's bracket on the same row goes through.
    void shapesKeptOut_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        const QString rows = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000000) ");
        QTest::newRow("NOT IN, a hashed sub-plan")
            << rows + QStringLiteral("SELECT count(*) AS c FROM %1 x WHERE NOT x.i_bh IN (SELECT ? || CAST(r.n AS text) FROM r)").arg(kWages)
            << QStringLiteral("语句中有不支持的写法（对子查询的 IN、ANY 或 ALL）");
        QTest::newRow("INTERSECT, a HashSetOp")
            << rows + QStringLiteral("SELECT count(*) AS c FROM (SELECT ? || CAST(r.n AS text) AS t FROM r "
                                     "INTERSECT SELECT x.i_bh FROM %1 x) q").arg(kWages)
            << QStringLiteral("语句中有不支持的写法（INTERSECT）");
    }
    void shapesKeptOut() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        if (!fx->postgres()) QSKIP("PostgreSQL's plans");
        setLimit("TransactionLimitSeconds", QStringLiteral("2"));
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_BH) VALUES (1, 'b1')").arg(kWages));
        const QVariantList value{QString(16000, QLatin1Char('a'))};
        auto a = client();
        QElapsedTimer t;
        t.start();
        a->begin();
        QCOMPARE(a->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_XM = 'a' WHERE ID = 1").arg(kWages)), 1);
        QString told = QStringLiteral("answered");
        try {
            a->query(QStringLiteral("SQL"), sql, value);
        } catch (const WireError& e) {
            told = e.message();
        }
        QVERIFY2(told.startsWith(refused), qPrintable(told));
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        try {
            a->rollback();
        } catch (const WireError&) {
        }
        // Outside a bracket too.
        told = QStringLiteral("answered");
        try {
            client()->query(QStringLiteral("SQL"), sql, value);
        } catch (const WireError& e) {
            told = e.message();
        }
        QVERIFY2(told.startsWith(refused), qPrintable(told));
        QCOMPARE(otherBracket(QStringLiteral("UPDATE %1 SET C_XM = 'b' WHERE ID = 1").arg(kWages)), QString());
        QCOMPARE(fx->count(kWages, QStringLiteral("C_XM = 'b'")), 1);
        // The login's backends show the last text each was sent.
        PgHolder login(fx->db().databaseName());
        QCOMPARE(login.value("SELECT count(*) FROM pg_stat_activity WHERE usename = current_user AND pid <> pg_backend_pid() "
                             "AND query LIKE '%n < 100000000%'"),
                 QStringLiteral("0"));
    }

    // PostgreSQL copies parts of a statement as it reads and plans it, where
    // no cancel reaches: a merged sub-select's outputs at every reference
    // (ten references over seven levels took 11.5 GB, the row held some
    // 180 s after the workstation was told), a BETWEEN's left side twice (a
    // LIKE under 17 BETWEENs, each over a CASE of the one below, is 131,072
    // LIKEs, each row matching all of them). Sent inside a bracket that
    // changed a row, each is refused as read, before it runs, and another
    // workstation's bracket on the same row goes through. Under a watch that
    // ends a database process past 1.5 GB.
    void copiesKeptOut_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("marker");  // a part of the text that only it has
        QString merged = QStringLiteral("SELECT ID AS v FROM %1").arg(kWages);
        for (int i = 1; i <= 6; ++i)
            merged = QStringLiteral("SELECT %1 AS v FROM (%2) s%3").arg(QStringList(10, QStringLiteral("s%1.v").arg(i)).join(QStringLiteral(" + ")), merged).arg(i);
        QTest::newRow("six levels of ten references") << merged << QStringLiteral("语句过于复杂（计划中的表达式超过 32768 个节点）")
                                                      << QStringLiteral("s6.v");
        QString test = QStringLiteral("C_XM LIKE '%a%b%c%'");
        for (int i = 0; i < 17; ++i) test = QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END) BETWEEN 1 AND 1").arg(test);
        QTest::newRow("a LIKE under 17 BETWEENs") << QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(kWages, test)
                                                  << QStringLiteral("语句中有不支持的写法（BETWEEN 的左边只能是列或值）")
                                                  << QStringLiteral("%a%b%c%");
    }
    void copiesKeptOut() {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        QFETCH(QString, marker);
        if (!fx->postgres()) QSKIP("PostgreSQL's reading and planning");
        BackendMemoryGuard guard(fx->db().databaseName());
        if (!guard.watching()) QSKIP("the database's processes are not to be watched from here");
        setLimit("TransactionLimitSeconds", QStringLiteral("2"));
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_BH, C_XM) VALUES (1, 'b1', ?)").arg(kWages), {QString(2000, QLatin1Char('a'))});
        auto a = client();
        QElapsedTimer t;
        t.start();
        a->begin();
        QCOMPARE(a->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_YGQM = 'a' WHERE ID = 1").arg(kWages)), 1);
        QString told = QStringLiteral("answered");
        try {
            a->query(QStringLiteral("SQL"), sql);
        } catch (const WireError& e) {
            told = e.message();
        }
        QVERIFY2(told.startsWith(refused), qPrintable(told));
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        try {
            a->rollback();
        } catch (const WireError&) {
        }
        QCOMPARE(otherBracket(QStringLiteral("UPDATE %1 SET C_YGQM = 'b' WHERE ID = 1").arg(kWages)), QString());
        QCOMPARE(fx->count(kWages, QStringLiteral("C_YGQM = 'b'")), 1);
        QCOMPARE(guard.ended(), 0);
        // Refused as read: no database process was ever sent it.
        PgHolder login(fx->db().databaseName());
        QCOMPARE(login.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND usename = current_user "
                                            "AND pid <> pg_backend_pid() AND strpos(query, '%1') > 0").arg(marker).toUtf8().constData()),
                 QStringLiteral("0"));
    }

    // The units the check bounds a plan's memory in (pgcheck's held) are
    // the connection's own: every session's connection, a renewed one too.
    void sessionSettings_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::newRow("no JIT") << "jit" << "off";
        QTest::newRow("no hash join") << "enable_hashjoin" << "off";
        QTest::newRow("a sort's memory") << "work_mem" << "4MB";
        QTest::newRow("a hash's memory") << "hash_mem_multiplier" << "2";
        QTest::newRow("no parallel worker") << "max_parallel_workers_per_gather" << "0";
    }
    void sessionSettings() {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        if (!fx->postgres()) QSKIP("PostgreSQL's settings");
        for (int session = 0; session < 2; ++session)
            QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SHOW ") + setting).rows.value(0).value(0).toString(), value);
    }
    // A process keeps much of what a statement grew it to: the connection
    // that ran a statement whose plan may hold more than 256 MB is
    // replaced once no transaction is open (seen through a bracket, which
    // keeps it till the commit), one of less is kept.
    void connectionRenewedAfterLargePlan_data() {
        QTest::addColumn<int>("tables");
        QTest::addColumn<bool>("another");  // a statement after it in the bracket
        QTest::addColumn<bool>("renewed");
        QTest::newRow("9 tables: renewed after the bracket") << 9 << false << true;
        QTest::newRow("9 tables, then another statement: renewed after the bracket") << 9 << true << true;
        QTest::newRow("3 tables: kept") << 3 << false << false;
    }
    void connectionRenewedAfterLargePlan() {
        QFETCH(int, tables);
        QFETCH(bool, another);
        QFETCH(bool, renewed);
        if (!fx->postgres()) QSKIP("PostgreSQL's processes");
        QStringList from, on;
        for (int i = 1; i <= tables; ++i) from << QStringLiteral("%1 qv_renew%2").arg(kLog).arg(i);
        for (int i = 2; i <= tables; ++i) on << QStringLiteral("qv_renew1.ID = qv_renew%1.ID").arg(i);
        const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
        std::unique_ptr<WireClient> c = client();
        PgHolder login(fx->db().databaseName());
        // The backend that ran it, while its transaction is open.
        const QByteArray ran = "SELECT pid FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND query ILIKE '%qv_renew1.id%'";
        c->begin();
        QCOMPARE(c->query(QStringLiteral("SQL"), sql).rows.size(), 1);
        const QString pid = login.value(ran.constData());
        QVERIFY(!pid.isEmpty());
        if (another) c->query(QStringLiteral("SQL"), QStringLiteral("SELECT count(*) FROM %1").arg(kLog));
        c->commit();
        const QByteArray alive = "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid.toUtf8();
        QCOMPARE(login.value(alive.constData()), renewed ? QStringLiteral("0") : QStringLiteral("1"));
        // The session works on.
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT count(*) FROM %1").arg(kLog)).rows.size(), 1);
    }
    // PostgreSQL 15 cannot split a hash join's batch of one key, and the
    // hashed side may be a product of rows, not a table: such a join kept
    // GBs in one process. The server's connections plan no hash join, so
    // what each form holds is bounded by work_mem (a sort, a material spills,
    // temp_file_limit ends it) or by the time limit: each is refused or ends
    // with no database process past 512 MB (one past 1.5 GB is ended), and
    // the plan through the server's connection settings has no Hash node.
    // The key 'b' falls in the batch kept in memory.
    void hashJoinOfOneKeyBounded_data() {
        QTest::addColumn<int>("rows");        // log rows of the one key
        QTest::addColumn<int>("textBytes");   // each row's stored text
        QTest::addColumn<int>("others");      // log rows of keys of their own
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("refused");
        QTest::newRow("three-way product of stored texts")
            << 50 << int(kMaxStoredText) << 0
            << QStringLiteral("SELECT max(length(s.t)) AS n FROM %1 a CROSS JOIN %1 b LEFT JOIN "
                              "(SELECT x.C_YuanGongID || y.C_YuanGongID AS k, COALESCE(x.C_BeiZhu || y.C_BeiZhu || z.C_BeiZhu, '') AS t "
                              "FROM %1 x, %1 y, %1 z WHERE x.ID + y.ID = y.ID + x.ID AND y.ID + z.ID = z.ID + y.ID "
                              "AND x.ID + z.ID = z.ID + x.ID) s ON s.k = a.C_YuanGongID || b.C_YuanGongID")
                   .arg(kLog)
            << QVariantList() << QString();
        QTest::newRow("a value sent over a large table")
            << 60000 << 1 << 0
            << QStringLiteral("SELECT max(length(s.t)) AS n FROM %1 a LEFT JOIN "
                              "(SELECT b.C_YuanGongID AS k, COALESCE(? || b.C_BeiZhu, '') AS t FROM %1 b "
                              "WHERE b.ID + b.ID = b.ID * 2 AND b.ID * 3 = b.ID + b.ID + b.ID) s ON s.k = a.C_YuanGongID")
                   .arg(kLog)
            << QVariantList{QString(16000, QLatin1Char('v'))} << QString();
        // Hashed even when hash joins are off: a FULL JOIN has no other plan
        // as cheap when the other side is a product of many rows.
        QTest::newRow("FULL JOIN of a product of stored texts")
            << 50 << int(kMaxStoredText) << 60000
            << QStringLiteral("SELECT max(length(s.t)) AS n FROM (SELECT CAST(a.ID AS text) || CAST(b.ID AS text) || CAST(c.ID AS text) AS k "
                              "FROM %1 a, %1 b, %1 c) o FULL JOIN "
                              "(SELECT x.C_YuanGongID || y.C_YuanGongID AS k, COALESCE(x.C_BeiZhu || y.C_BeiZhu || z.C_BeiZhu, '') AS t "
                              "FROM %1 x, %1 y, %1 z WHERE x.C_YuanGongID = 'b' AND y.C_YuanGongID = 'b' AND z.C_YuanGongID = 'b' "
                              "AND x.ID + y.ID = y.ID + x.ID AND y.ID + z.ID = z.ID + y.ID AND x.ID + z.ID = z.ID + x.ID) s ON s.k = o.k")
                   .arg(kLog)
            << QVariantList() << QStringLiteral("语句中有不支持的写法（FULL JOIN）");
    }
    void hashJoinOfOneKeyBounded() {
        QFETCH(int, rows);
        QFETCH(int, textBytes);
        QFETCH(int, others);
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, refused);
        if (!fx->postgres()) QSKIP("PostgreSQL's plans");
        setLimit("StatementTimeoutSeconds", QStringLiteral("15"));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) SELECT 'b', repeat('a', %2) FROM generate_series(1, %3)")
                     .arg(kLog)
                     .arg(textBytes)
                     .arg(rows));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID) SELECT CAST(g AS text) FROM generate_series(1, %2) g").arg(kLog).arg(others));
        fx->exec(QStringLiteral("ANALYZE %1").arg(kLog));
        // Every session's connection, a renewed one too, keeps the setting.
        for (int session = 0; session < 2; ++session)
            QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SHOW enable_hashjoin")).rows.value(0).value(0).toString(),
                     QStringLiteral("off"));
        if (refused.isEmpty()) {
            QString err;
            const QString name = QStringLiteral("qv-test-explain");
            QVERIFY2(openDatabase(readDbSettings(fx->dir()), fx->dir(), name, &err), qPrintable(err));
            auto gone = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
            QString text = sql;
            if (!values.isEmpty()) text.replace(QLatin1Char('?'), QLatin1Char('\'') + values.first().toString() + QLatin1Char('\''));
            QStringList plan;
            {
                QSqlQuery q(QSqlDatabase::database(name));
                QVERIFY2(q.exec(QStringLiteral("EXPLAIN ") + text), qPrintable(sqlErrorText(q.lastError())));
                while (q.next()) plan << q.value(0).toString();
            }
            QSqlDatabase::database(name).close();
            QVERIFY2(!plan.join(QLatin1Char('\n')).contains(QRegularExpression(QStringLiteral("\\bHash\\b"))),
                     qPrintable(plan.join(QLatin1Char('\n'))));
        }
        auto guard = std::make_unique<BackendMemoryGuard>(fx->db().databaseName());
        QVERIFY(guard->watching());
        QString told = QStringLiteral("answered");
        try {
            client()->query(QStringLiteral("SQL"), sql, values);
        } catch (const WireError& e) {
            told = e.message();
        }
        QTRY_COMPARE_WITH_TIMEOUT(fx->serverStatementsRunning(), 0, 30000);
        const qint64 peak = guard->largestGrowth();
        const int ended = guard->ended();
        guard.reset();
        qInfo("told: %s; largest growth of a database process %lld MB", qPrintable(told.left(80)), peak >> 20);
        if (!refused.isEmpty()) QVERIFY2(told.startsWith(refused), qPrintable(told));
        // Ended by a bound of PostgreSQL's or the server's, and told in words.
        else
            QVERIFY2(told == QLatin1String("answered") || told.startsWith(QStringLiteral("语句执行超过时间上限")) ||
                         told.startsWith(QStringLiteral("语句所需的临时文件超过数据库的上限（temp_file_limit），语句已中止，没有保存任何内容")),
                     qPrintable(told));
        QCOMPARE(ended, 0);
        QVERIFY2(peak < (qint64(512) << 20), qPrintable(QString::number(peak >> 20)));
        // The session works on.
        QCOMPARE(client()
                     ->query(QStringLiteral("SQL"), QStringLiteral("SELECT count(*) AS n FROM %1 WHERE C_YuanGongID = 'b'").arg(kLog))
                     .rows.value(0)
                     .value(0)
                     .toInt(),
                 rows);
    }

    // A statement whose cancel never reaches PostgreSQL: the database's own
    // statement_timeout, a second behind the server's watch, ends it, the
    // client is told of the time-out, and the session works on. A read
    // alone, so that only the watch stops it (a bracket's turn would be
    // taken back by the keeper, which ends the process whatever its cancel).
    void unansweredCancelDropsTheConnection() {
        if (!fx->postgres()) QSKIP("SQLite stops a statement from within");
        setLimit("StatementTimeoutSeconds", QStringLiteral("2"));
        const QString ended = QStringLiteral("语句执行超过时间上限（2 秒），已中止");
        const QString conninfo = qEnvironmentVariable("QV_TEST_PG");
        QString host = QStringLiteral("127.0.0.1");
        int pgPort = 5432;
        for (const QString& part : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (part.startsWith(QLatin1String("host="))) host = part.mid(5);
            if (part.startsWith(QLatin1String("port="))) pgPort = part.mid(5).toInt();
        }
        CancelEater eater(host, pgPort);
        QVERIFY(eater.port());
        const auto restore = qScopeGuard([this] { fx->writeIpIni(); });
        {
            IniFile ini(QDir(fx->dir()).filePath(QStringLiteral("IP.ini")));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Data"), QStringLiteral("127.0.0.1:%1").arg(eater.port()));
        }
        auto a = client();
        QElapsedTimer t;
        t.start();
        try {
            a->query(QStringLiteral("SQL"), kRunaway);
            QFAIL("not stopped");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), ended);
        }
        QVERIFY2(t.elapsed() < 60000, qPrintable(QStringLiteral("stopped after %1 ms").arg(t.elapsed())));
        // The cancel reaches the eater from a thread of its own.
        QTRY_VERIFY(eater.cancelsEaten() >= 1);
        QCOMPARE(a->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        a->close();
        QTRY_COMPARE(fx->activeSessions(), 0);
        // The backend left running is ended here, as its database would.
        fx->endServerConnections();
    }

    // A cancel that reaches the database only after its statement ended by
    // itself stops nothing later: the connection runs nothing more until
    // the cancel has arrived. The cancel is held on its way here and let go
    // once the session is on to its next statement.
    void lateCancelStopsNoLaterStatement() {
        if (!fx->postgres()) QSKIP("SQLite stops a statement from within");
        const DbSettings shop = readDbSettings(fx->dir());
        const int colon = shop.data.lastIndexOf(QLatin1Char(':'));
        CancelEater eater(shop.data.left(colon), shop.data.mid(colon + 1).toInt(), true);
        QVERIFY(eater.port());
        const auto restore = qScopeGuard([this] { fx->writeIpIni(); });
        {
            IniFile ini(QDir(fx->dir()).filePath(QStringLiteral("IP.ini")));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Data"), QStringLiteral("127.0.0.1:%1").arg(eater.port()));
        }
        SessionDb db;
        std::atomic<bool> open{false}, sent{false}, settling{false};
        QString later = QStringLiteral("not run");
        std::thread session([&] {
            QString err;
            if (!db.acquire(fx->dir(), 0, &err)) {
                later = err;
                return;
            }
            open = true;
            while (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            {
                QSqlQuery q(db.db());
                q.exec(QStringLiteral("SELECT pg_sleep(0.2)"));  // ends by itself, its cancel still on the way
                settling = true;
                db.settleCancel(20000);
                later = q.exec(QStringLiteral("SELECT pg_sleep(1)")) ? QString() : sqlErrorText(q.lastError());
            }
            db.close();
        });
        const auto join = qScopeGuard([&] {
            sent = true;
            eater.release();
            if (session.joinable()) session.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(open.load() || later != QLatin1String("not run"), 10000);
        QVERIFY2(open, qPrintable(later));
        db.interrupt();  // as the watch does when a limit passes
        QTRY_COMPARE_WITH_TIMEOUT(eater.cancelsHeld(), 1, 10000);
        sent = true;
        QTRY_VERIFY_WITH_TIMEOUT(settling.load(), 10000);
        eater.release();  // unsettled, the later statement would be running now
        session.join();
        QCOMPARE(later, QString());
    }

    // One connection over the cap is told so; a place that comes free is
    // taken again.
    void connectionCap() {
        setLimit("MaxConnections", QStringLiteral("3"));
        std::vector<std::unique_ptr<WireClient>> open;
        for (int i = 0; i < 3; ++i) {
            open.push_back(client());
            open.back()->open();
        }
        auto extra = client();
        try {
            extra->open();
            QFAIL("a fourth session was opened");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(QStringLiteral("refused without a reason: ") + e.message()));
        } catch (const WireError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("连接已满")), qPrintable(e.message()));
        }
        open.pop_back();
        QTRY_COMPARE(fx->activeSessions(), 2);
        QCOMPARE(extra->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // One workstation's sessions are bounded apart from the server's: the
    // next one from its address is told so, while another workstation opens
    // and writes; a session that ends gives its place back.
    void perAddressCap() {
        QTRY_COMPARE(fx->activeSessions(), 0);  // the sessions of the tests before have ended
        setLimit("MaxConnectionsPerAddress", QStringLiteral("2"));
        std::vector<std::unique_ptr<WireClient>> open;
        for (int i = 0; i < 2; ++i) {
            open.push_back(client());
            open.back()->open();
        }
        auto extra = client();
        try {
            extra->open();
            QFAIL("a third session from one address was opened");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(QStringLiteral("refused without a reason: ") + e.message()));
        } catch (const WireError& e) {
            QCOMPARE(e.message(), QStringLiteral("本工作站的连接数已达上限（2 个），请关闭不用的程序后重试"));
        }
        auto other = client();
        other->setLocalAddress(workstationAddress(0));
        QCOMPARE(other->execute(QStringLiteral("SQL"),
                                QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('other workstation')").arg(kLog)),
                 qint64(1));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'other workstation'")), 1);
        open.pop_back();
        QTRY_COMPARE(fx->activeSessions(), 2);
        QCOMPARE(extra->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // The bound is a small number: another value is an error naming the
    // file and the key, and the server neither listens nor opens sessions.
    void perAddressSetting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("16") << QStringLiteral("16") << true;
        QTest::newRow("17") << QStringLiteral("17") << false;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("4 个") << QStringLiteral("4 个") << false;
    }
    void perAddressSetting() {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        setLimit("MaxConnectionsPerAddress", value);
        const QString words = QStringLiteral("安装配置文件 %1 中的 Server/MaxConnectionsPerAddress 不是 1 到 16 之间的整数")
                                  .arg(QDir::toNativeSeparators(InstallSettings::filePath()));
        {
            TServerContainer1 server(fx->dir(), QHostAddress::LocalHost, 0);
            QCOMPARE(server.isListening(), accepted);
            if (!accepted) QCOMPARE(server.errorString(), words);
        }
        auto c = client();
        try {
            c->open();
            QVERIFY(accepted);
        } catch (const WireError& e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            QCOMPARE(e.message(), words);
        }
    }

    // A limit on PostgreSQL's connections that ran out is told by name,
    // with whom to ask: a new session is refused at its start (a kept
    // connection the database ended meanwhile is not taken for one), the
    // write turn's connection too, and a session's connection opened again
    // as an interruption.
    void pgConnectionsFull_data() {
        QTest::addColumn<QString>("limit");
        QTest::newRow("the database's CONNECTION LIMIT") << "database";
        QTest::newRow("the login's CONNECTION LIMIT") << "login";
    }
    void pgConnectionsFull() {
        if (!fx->postgres()) QSKIP("PostgreSQL only");
        QFETCH(QString, limit);
        const bool login = limit == QLatin1String("login");
        const QString database = fx->scalar(QStringLiteral("SELECT current_database()")).toString();
        QString role;
        for (const QString& part : qEnvironmentVariable("QV_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (part.startsWith(QLatin1String("user="))) role = part.mid(5);
        std::function<void()> undo;
        const auto undone = qScopeGuard([&] {
            if (undo) undo();
        });
        if (login) {
            // A login of its own: the suite's other tests run beside this one.
            if (!fx->scalar(QStringLiteral("SELECT rolcreaterole FROM pg_roles WHERE rolname = current_user")).toBool())
                QSKIP("the owner role cannot make a login (CREATEROLE)");
            role = QStringLiteral("qv_limited_%1").arg(QCoreApplication::applicationPid());
            fx->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'limited-pass'").arg(role));
            undo = [this, role] {
                fx->writeIpIni();
                fx->exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = '%1'").arg(role));
                fx->exec(QStringLiteral("GRANT %1 TO current_user").arg(role));
                fx->exec(QStringLiteral("DROP OWNED BY %1").arg(role));
                fx->exec(QStringLiteral("DROP ROLE %1").arg(role));
            };
            QString err;
            QVERIFY2(grantShopLogin(fx->db(), role, &err), qPrintable(err));
            IniFile ini(QDir(fx->dir()).filePath(QStringLiteral("IP.ini")));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("ID"), CL_JiaMi(role, InstallSettings::serverKey()));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Password"),
                            CL_JiaMi(QStringLiteral("limited-pass"), InstallSettings::serverKey()));
        }
        QVERIFY(!role.isEmpty());
        auto c = client();
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        {
            // A session that ended: its thread keeps its connection.
            auto kept = client();
            QCOMPARE(kept->query(QStringLiteral("SQL"), QStringLiteral("SELECT 2")).rows.size(), 1);
        }
        QTRY_COMPARE(fx->activeSessions(), 1);
        const QString setLimit = login ? QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT %2").arg(role)
                                       : QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT %2").arg(database);
        fx->exec(setLimit.arg(0));
        const auto limitGone = qScopeGuard([&] { fx->exec(setLimit.arg(-1)); });
        const QString full = pgRefusalText(login ? PgRefusal::LoginLimit : PgRefusal::DatabaseLimit);
        QVERIFY(full.contains(login ? QStringLiteral("登录名") : QStringLiteral("数据库的连接数")));
        QVERIFY(!full.contains(QLatin1String("max_connections")));
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('slots')").arg(kLog);
        try {
            c->execute(QStringLiteral("SQL"), insert);
            QFAIL("written without the write turn's connection");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), QStringLiteral("无法取得写入顺序，本次修改没有保存：") + full);
        }
        // The database ends the login's connections, the kept one among them.
        fx->exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND usename = '%1'").arg(role));
        auto fresh = client();
        try {
            fresh->open();
            fresh->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1"));
            QFAIL("a new session without a database connection");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), full);
        }
        try {
            c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1"));
            QFAIL("answered without a database connection");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), QStringLiteral("数据库连接已中断，无法重新连接：") + full);
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'slots'")), 0);
        fx->exec(setLimit.arg(-1));
        QCOMPARE(c->execute(QStringLiteral("SQL"), insert), qint64(1));
        QCOMPARE(fresh->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'slots'")), 1);
    }

    // Under a low descriptor limit (in a child process serving on its own)
    // connections beyond what the descriptors allow are refused and the
    // server lives on.
    void lowDescriptorLimit() {
        QProcess child;
        const quint16 port = startChild(&child, QStringLiteral("QV_LIMITS_CHILD_FD"), QStringLiteral("128"));
        QVERIFY(port);
        std::vector<std::unique_ptr<WireClient>> clients;
        int opened = 0;
        for (int i = 0; i < 10; ++i) {  // ten workstations
            auto c = std::make_unique<WireClient>();
            c->setHost(QStringLiteral("127.0.0.1"));
            c->setPort(port);
            c->setLocalAddress(workstationAddress(i));
            c->setTimeoutMs(10000);
            try {
                c->open();
                c->query(QStringLiteral("SQL"), QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB"));
                ++opened;
                clients.push_back(std::move(c));
            } catch (const WireError&) {
            }
        }
        QCOMPARE(opened, 10);
        // Connections that only sit there, each costing the server a thread.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 100; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
            QVERIFY(idle.back()->waitForConnected(5000));
        }
        QTest::qWait(500);
        QVERIFY2(child.state() == QProcess::Running, "the server ended");
        int refused = 0;
        for (auto& s : idle) {
            QCoreApplication::processEvents();
            if (s->bytesAvailable() || s->state() != QAbstractSocket::ConnectedState) ++refused;
        }
        qInfo("sessions %d, idle connections refused %d of %zu", opened, refused, idle.size());
        QVERIFY(refused > 0);
        idle.clear();
        clients.clear();
        auto c = std::make_unique<WireClient>();
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(port);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                try {
                    return c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size() == 1;
                } catch (const WireError&) {
                    c->close();
                    return false;
                }
            }(),
            10000);
        QVERIFY(child.state() == QProcess::Running);
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
    }

    // A request that cannot get its memory ends its own session only (in a
    // child process with a bounded address space).
    void allocationFailureEndsOnlyThatSession() {
        if (kSanitizedBuild) QSKIP("AddressSanitizer cannot run under an address-space limit");
        QProcess child;
        const quint16 port = startChild(&child, QStringLiteral("QV_LIMITS_CHILD_AS_MB"), QStringLiteral("300"));
        QVERIFY(port);
        auto connect = [port] {
            auto c = std::make_unique<WireClient>();
            c->setHost(QStringLiteral("127.0.0.1"));
            c->setPort(port);
            c->setTimeoutMs(20000);
            return c;
        };
        auto other = connect();
        other->begin();
        other->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('other')"));
        auto greedy = connect();
        try {
            greedy->query(QStringLiteral("SQL"), QStringLiteral("SELECT zeroblob(200000000)"));
            QFAIL("no error");
        } catch (const WireError& e) {
            qInfo("%s", qPrintable(e.message()));
        }
        QVERIFY2(child.state() == QProcess::Running, "the server ended");
        other->commit();
        QCOMPARE(other->query(QStringLiteral("SQL"), QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = 'other'"))
                     .rows.value(0).value(0).toInt(), 1);
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
    }
};

// The child of lowDescriptorLimit and allocationFailureEndsOnlyThatSession:
// a server with a fresh database under a lowered limit, until its input
// closes.
static int serveUnderLimit(int argc, char** argv, int descriptors, int addressSpaceMb) {
    QCoreApplication app(argc, argv);
    if (descriptors > 0) {
        rlimit rl{rlim_t(descriptors), rlim_t(descriptors)};
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0) return 3;
    }
    DbFixture fx;
    if (addressSpaceMb > 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t size = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) size = rlim_t(std::stoull(line.substr(7))) * 1024;
        rlimit rl{size + rlim_t(addressSpaceMb) * 1024 * 1024, RLIM_INFINITY};
        if (!size || setrlimit(RLIMIT_AS, &rl) != 0) return 3;
    }
    return fx.serveUntilInputEnds(app);
}

int main(int argc, char** argv) {
    const int descriptors = qEnvironmentVariableIntValue("QV_LIMITS_CHILD_FD");
    const int addressSpaceMb = qEnvironmentVariableIntValue("QV_LIMITS_CHILD_AS_MB");
    if (descriptors > 0 || addressSpaceMb > 0) return serveUnderLimit(argc, argv, descriptors, addressSpaceMb);
    QCoreApplication app(argc, argv);
    TstLimits t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_limits.moc"
