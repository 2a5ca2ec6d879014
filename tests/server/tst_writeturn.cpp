// The write turn between workstations: one workstation's sessions, one
// after another, keep another workstation's writer waiting one turn at
// most, on one server for all and (PostgreSQL) on a server of each
// workstation's own; a wait that runs out and a rollback with nothing open
// are told in words. Each workstation connects from a loopback address of
// its own; the others act only once the first holds the turn.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/ServerContainerUnit1.h"
#include "server/SessionDb.h"
#include "server/TestStall.h"
#include "server/WriteTurns.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

void setLimit(const char* key, const QString& value) {
    InstallSettings::setOverride(QStringLiteral("Server"), QString::fromLatin1(key), value);
}

// Runs fn on a thread of its own; its error text, if any, in *error.
std::thread apart(QString* error, std::function<void()> fn) {
    return std::thread([error, fn = std::move(fn)] {
        try {
            fn();
        } catch (const WireError& e) {
            *error = e.message();
        }
    });
}

// A thread asking again behind the "line" stall: told to stop, and let
// through the stall until it is done.
void stopAsker(std::thread& t, std::atomic<bool>& stop, const std::atomic<bool>& done) {
    stop = true;
    while (t.joinable() && !done) {
        teststall::release("line");
        QThread::msleep(10);
    }
    if (t.joinable()) t.join();
}

// A request sent to the server on port and not yet read by it: bytes in
// the receive queue of one of its connections (/proc/net/tcp).
bool requestUnread(quint16 port) {
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString mine = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() < 5 || !cols[1].endsWith(mine.toLatin1()) || cols[3] != "01") continue;
        if (cols[4].split(':').value(1).toULongLong(nullptr, 16) > 0) return true;
    }
    return false;
}

Request request(Op op, const QString& sql = QString()) {
    Request r;
    r.op = op;
    r.provider = QStringLiteral("SQL");
    r.sql = sql;
    return r;
}

// The child: a server of its own over the fixture's folder (so the same
// database) until its input closes.
int serve(int argc, char** argv, const QString& dir) {
    QCoreApplication app(argc, argv);
    DbFixture::installTestSettings();
    setLimit("TransactionLimitSeconds", qEnvironmentVariable("QV_WRITETURN_LIMIT"));
    TServerContainer1 server(dir, QHostAddress::LocalHost, 0);
    if (!server.isListening()) return 1;
    return DbFixture::serveUntilInputEnds(app, server.port());
}

// B's own server (PostgreSQL): the child above, over the fixture's
// folder, with the transaction limit given; ended with its input.
class OwnServer {
public:
    ~OwnServer() {
        if (m_child.state() == QProcess::NotRunning) return;
        m_child.closeWriteChannel();
        if (!m_child.waitForFinished(20000)) m_child.kill();
    }
    // Its port; 0 when it did not start.
    quint16 start(const QString& dir, const QString& limit = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_WRITETURN_DIR"), dir);
        if (!limit.isEmpty()) env.insert(QStringLiteral("QV_WRITETURN_LIMIT"), limit);
        m_child.setProcessEnvironment(env);
        m_child.setStandardErrorFile(QProcess::nullDevice());
        m_child.start(QCoreApplication::applicationFilePath(), {});
        if (!m_child.waitForStarted(10000) || !m_child.waitForReadyRead(30000)) return 0;
        return quint16(m_child.readLine().trimmed().toUInt());
    }
    // As a machine that sleeps or a process that hangs: its connections stay open.
    // Returns once every thread of it has stopped: a signal is taken in
    // by each thread at its own pace.
    bool stop() {
        const qint64 pid = m_child.processId();
        ::kill(pid_t(pid), SIGSTOP);
        QDeadlineTimer until(10000);
        for (;;) {
            bool all = true;
            const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
            for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile stat(tasks.filePath(t + QStringLiteral("/stat")));
                // The state follows the command's closing parenthesis.
                const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
                const int at = line.lastIndexOf(')');
                if (at >= 0 && line.size() > at + 2 && line[at + 2] != 'T' && line[at + 2] != 't') all = false;
            }
            if (all) return true;
            if (until.hasExpired()) return false;
            QThread::msleep(5);
        }
    }
    void resume() { ::kill(pid_t(m_child.processId()), SIGCONT); }
    void killNow() {
        m_child.kill();
        m_child.waitForFinished(10000);
    }

private:
    QProcess m_child;
};

}  // namespace

class TstWriteTurn : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // PostgreSQL: connections of the database waiting for a lock.
    int pgLockWaiters() {
        return fx->scalar(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                         "WHERE NOT l.granted AND a.datname = current_database()"))
            .toInt();
    }

    // PostgreSQL: the process holding the advisory lock on key in this database (0: none).
    int lockHolder(qint64 key) {
        return fx->scalar(QStringLiteral("SELECT COALESCE(max(pid), 0) FROM pg_locks WHERE locktype = 'advisory' AND "
                                         "classid = %1 AND objid = %2 AND objsubid = 1 AND granted AND database = "
                                         "(SELECT oid FROM pg_database WHERE datname = current_database())")
                              .arg(quint32(quint64(key) >> 32))
                              .arg(quint32(quint64(key) & 0xffffffffu)))
            .toInt();
    }

    // kLog's rows for a writer to rewrite ('wide'), and another
    // workstation's read of three of them sent on r and held at its first
    // row, "row" and "read again" armed: the caller lets them go.
    void holdAReadOfWideRows(RawClient& r, int rows) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < %2) SELECT 'w' || i, 'wide' FROM n")
                     .arg(kLog)
                     .arg(rows));
        QVERIFY(r.ok() && r.open());
        teststall::arm("row");
        teststall::arm("read again");
        QVERIFY(r.send(frame(encodeRequest(
            request(Op::Query, QStringLiteral("SELECT ID FROM %1 WHERE C_ChuLiJieGuo = 'wide' ORDER BY ID LIMIT 3").arg(kLog))))));
        QVERIFY(teststall::waitReached("row", 20000));
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        for (const char* k : {"TransactionLimitSeconds", "StatementTimeoutSeconds", "MaxFrameBytes", "MemoryBudgetBytes",
                              "FrameTimeoutSeconds", "MaxConnectionsPerAddress"})
            setLimit(k, QString());
        SessionDb::setLogBoundForTests(0);
        SessionDb::setDiskFreeForTests(-1);
        fx->reset();
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('b', '0')").arg(kLog));
        for (const char* a : {"a1", "a2", "a3"})
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('%2', '0')").arg(kLog, QLatin1String(a)));
    }

    // Workstation A holds the turn in a bracket while two more of its
    // sessions ask for it, one before and one after workstation B's write:
    // when A's bracket ends, B's write goes first, and each of A's later
    // brackets reads what B stored. B stands on the same server, or
    // (PostgreSQL) on a server of its own, waiting in the database's queue.
    void turnPassesToTheOtherWorkstation_data() {
        QTest::addColumn<bool>("ownServer");
        QTest::addColumn<bool>("bracket");
        QTest::newRow("B's write alone") << false << false;
        QTest::newRow("B's bracket") << false << true;
        QTest::newRow("B's write alone, through a server of its own") << true << false;
    }
    void turnPassesToTheOtherWorkstation() {
        QFETCH(bool, ownServer);
        QFETCH(bool, bracket);
        if (ownServer && !fx->postgres()) QSKIP("a server of each workstation's own is PostgreSQL's arrangement");
        OwnServer own;
        const quint16 bPort = ownServer ? own.start(fx->dir()) : fx->port();
        QVERIFY(bPort);
        const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
        const QString mine = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = ?").arg(kLog);
        const QString seen = QStringLiteral("SELECT C_ChuLiJieGuo FROM %1 WHERE C_BeiZhu = 'b'").arg(kLog);
        auto a1 = clientFrom(fx->port(), a);
        a1->begin();
        QCOMPARE(a1->execute(QStringLiteral("SQL"), mine, {QStringLiteral("a1")}), 1);

        // A's next bracket reads B's row once it has the turn, and writes its own.
        const auto laterBracket = [&](const QString& row, QString* read) {
            auto c = clientFrom(fx->port(), a);
            c->begin();
            const ResultSet r = c->query(QStringLiteral("SQL"), seen);
            *read = r.rows.isEmpty() ? QString() : r.rows.first().value(0).toString();
            c->execute(QStringLiteral("SQL"), mine, {row});
            c->commit();
        };
        QString a2Read, a3Read, a2Error, a3Error, bError;
        std::thread a2 = apart(&a2Error, [&] { laterBracket(QStringLiteral("a2"), &a2Read); });
        QTRY_COMPARE(WriteTurns::waiting(), 1);
        std::thread bThread = apart(&bError, [&] {
            auto c = clientFrom(bPort, b);
            const QString write = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog);
            if (bracket) c->begin();
            if (c->execute(QStringLiteral("SQL"), write) != 1) throw WireError(QStringLiteral("B's row not changed"));
            if (bracket) c->commit();
        });
        if (ownServer)
            QTRY_COMPARE(pgLockWaiters(), 1);
        else
            QTRY_COMPARE(WriteTurns::waiting(), 2);
        std::thread a3 = apart(&a3Error, [&] { laterBracket(QStringLiteral("a3"), &a3Read); });
        QTRY_COMPARE(WriteTurns::waiting(), ownServer ? 2 : 3);
        a1->commit();
        a2.join();
        bThread.join();
        a3.join();
        QCOMPARE(bError, QString());
        QCOMPARE(a2Error, QString());
        QCOMPARE(a3Error, QString());
        QCOMPARE(a2Read, QStringLiteral("B"));
        QCOMPARE(a3Read, QStringLiteral("B"));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), 3);
    }

    // Two servers' workstations H1 and H2 hold the turn one bracket after
    // another, each asking for its next while the other's holds; workstation
    // V on a third server writes, its wait (a second) running out while both
    // are ahead of it, and asks again at once each time, as a person does.
    // V keeps its place in the database's queue: it is stored after H2's
    // first turn, before either has a second (before, it went to the back
    // each time and was never stored).
    void eachServerHasATurnBeforeAnyHasASecond() {
        if (!fx->postgres()) QSKIP("servers sharing one database are PostgreSQL's arrangement: a SQLite file has one server");
        OwnServer s1, s2;
        const quint16 ports[2] = {s1.start(fx->dir()), s2.start(fx->dir())};
        QVERIFY(ports[0] && ports[1]);
        setLimit("StatementTimeoutSeconds", QStringLiteral("1"));  // V's wait for the turn
        // Each turn adds a row, in the order the turns came.
        const QString append = QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('turn', ?)").arg(kLog);
        const QString turns = QStringLiteral("SELECT string_agg(C_ChuLiJieGuo, '' ORDER BY ID) FROM %1 WHERE C_BeiZhu = 'turn'").arg(kLog);
        // A bracket of H1 or H2, on a thread of its own: it waits for the
        // turn, adds its row and holds the turn until ended.
        const QHostAddress hAddress[2] = {newWorkstationAddress(), newWorkstationAddress()};
        QString hError[2];
        std::atomic<bool> granted[2] = {false, false};
        std::promise<void> ending[2];
        std::thread bracket[2];
        const auto begin = [&](int i) {
            ending[i] = std::promise<void>();
            granted[i] = false;
            bracket[i] = apart(&hError[i], [&, i, ended = ending[i].get_future().share()] {
                auto c = clientFrom(ports[i], hAddress[i]);
                c->begin();
                c->execute(QStringLiteral("SQL"), append, {QString::number(i + 1)});
                granted[i] = true;
                ended.wait();
                c->commit();
            });
        };
        const auto end = [&](int i) {
            ending[i].set_value();
            bracket[i].join();
        };
        std::atomic<bool> vStop{false}, vDone{false};
        std::thread v;
        auto finish = qScopeGuard([&] {
            stopAsker(v, vStop, vDone);
            for (int i : {0, 1})
                if (bracket[i].joinable()) ending[i].set_value();
            for (int i : {0, 1})
                if (bracket[i].joinable()) bracket[i].join();
        });
        begin(0);
        QTRY_VERIFY(granted[0]);
        begin(1);
        QTRY_COMPARE(pgLockWaiters(), 1);
        v = std::thread([&, vAddress = newWorkstationAddress()] {
            auto c = clientFrom(fx->port(), vAddress);
            while (!vStop) {
                teststall::arm("line");  // each ask held until it stands in the queue
                try {
                    if (c->execute(QStringLiteral("SQL"), append, {QStringLiteral("V")}) == 1) break;
                } catch (const WireError&) {
                }
            }
            vDone = true;
        });
        QVERIFY(teststall::waitReached("line", 20000));
        teststall::release("line");
        QTRY_COMPARE(pgLockWaiters(), 2);
        QString order;
        for (int holder = 0, ended = 0; ended < 4; ++ended, holder = 1 - holder) {
            // V's wait ran out; it asks again.
            QVERIFY(teststall::waitReached("line", 20000));
            teststall::release("line");
            end(holder);
            QCOMPARE(hError[holder], QString());
            QTRY_VERIFY(granted[1 - holder]);
            order = fx->scalar(turns).toString();
            if (order.contains(QLatin1Char('V'))) break;
            begin(holder);
            QTRY_COMPARE(pgLockWaiters(), 2);
        }
        QVERIFY2(order.startsWith(QStringLiteral("12V")), qPrintable(QStringLiteral("the turns: ") + order));
    }

    // Within its server, the place V keeps is V's: its asking was no turn.
    // H's bracket on another server holds the turn; V's write waits behind
    // it until its wait runs out; H1, on V's server, then asks for a bracket
    // and waits in the server, and V, asking again, has the place and is
    // stored next (before, H1 took the place).
    void placeKeptForItsWorkstation() {
        if (!fx->postgres()) QSKIP("servers sharing one database are PostgreSQL's arrangement: a SQLite file has one server");
        OwnServer other;
        const quint16 port = other.start(fx->dir());
        QVERIFY(port);
        setLimit("StatementTimeoutSeconds", QStringLiteral("1"));  // the wait for the turn
        const QString append = QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('turn', ?)").arg(kLog);
        auto h = clientFrom(port, newWorkstationAddress());
        h->begin();
        QCOMPARE(h->execute(QStringLiteral("SQL"), append, {QStringLiteral("H")}), 1);
        std::atomic<int> vAsks{1}, vTold{0};
        std::atomic<bool> vStop{false}, vDone{false};
        QString h1Error;
        std::thread v, h1;
        auto finish = qScopeGuard([&] {
            stopAsker(v, vStop, vDone);
            try {
                h->commit();
            } catch (const WireError&) {
            }
            if (h1.joinable()) h1.join();
        });
        v = std::thread([&, vAddress = newWorkstationAddress()] {
            auto c = clientFrom(fx->port(), vAddress);
            for (int n = 1; !vStop; ++n) {
                while (vAsks < n && !vStop) QThread::msleep(5);
                teststall::arm("line");
                try {
                    if (c->execute(QStringLiteral("SQL"), append, {QStringLiteral("V")}) == 1) break;
                } catch (const WireError&) {
                    ++vTold;
                }
            }
            vDone = true;
        });
        QVERIFY(teststall::waitReached("line", 20000));
        teststall::release("line");
        QTRY_COMPARE(pgLockWaiters(), 1);
        QTRY_COMPARE(vTold.load(), 1);
        h1 = apart(&h1Error, [&, h1Address = newWorkstationAddress()] {
            auto c = clientFrom(fx->port(), h1Address);
            c->begin();
            c->execute(QStringLiteral("SQL"), append, {QStringLiteral("1")});
            c->commit();
        });
        QTRY_COMPARE(WriteTurns::waiting(), 1);
        ++vAsks;
        QVERIFY(teststall::waitReached("line", 20000));
        teststall::release("line");
        h->commit();
        QTRY_VERIFY(vDone);
        const QString order = fx->scalar(QStringLiteral("SELECT string_agg(C_ChuLiJieGuo, '' ORDER BY ID) FROM %1 "
                                                        "WHERE C_BeiZhu = 'turn'").arg(kLog)).toString();
        QVERIFY2(order.startsWith(QStringLiteral("HV")), qPrintable(QStringLiteral("the turns: ") + order));
    }

    // A bracket's read whose reply needs room that the budget has not got
    // (two more sessions of the same workstation hold it with frames
    // whose bodies do not come) is told so at once, its bracket still open:
    // the bracket ends at its limit as ever, and another workstation's
    // write, sent while the read was asked, is stored rather than refused
    // after its wait for the turn. B on the same server, or (PostgreSQL) on
    // a server of its own.
    void turnHolderWaitsNotForRoom_data() {
        QTest::addColumn<bool>("ownServer");
        QTest::newRow("one server") << false;
        QTest::newRow("a server of its own") << true;
    }
    void turnHolderWaitsNotForRoom() {
        QFETCH(bool, ownServer);
        if (ownServer && !fx->postgres()) QSKIP("a server of each workstation's own is PostgreSQL's arrangement");
        constexpr int kCap = 1 << 20;
        const qint64 frameRoom = ServerLimits::frameCost(kCap, fx->postgres());
        setLimit("TransactionLimitSeconds", QStringLiteral("3"));
        setLimit("MaxFrameBytes", QString::number(kCap));
        setLimit("MemoryBudgetBytes", QString::number(2 * frameRoom));
        setLimit("FrameTimeoutSeconds", QStringLiteral("60"));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog),
                 {QString(700000, QLatin1Char('w'))});
        OwnServer own;
        const quint16 bPort = ownServer ? own.start(fx->dir(), QStringLiteral("3")) : fx->port();
        QVERIFY(bPort);
        const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
        // A's other sessions hold the room: an echo at the cap, all but its last byte.
        Request echo = request(Op::Echo, QString(kCap - 5, QLatin1Char('e')));
        const QByteArray held = frame(encodeRequest(echo));
        std::vector<std::unique_ptr<RawClient>> holders;
        for (int i = 0; i < 2; ++i) {
            holders.push_back(std::make_unique<RawClient>(fx->port(), 10, 60, a.toIPv4Address()));
            QVERIFY(holders.back()->open());
            QVERIFY(holders.back()->send(held.left(held.size() - 1)));
        }
        QTRY_COMPARE(fx->memoryInUse(), 2 * frameRoom);
        auto a1 = clientFrom(fx->port(), a);
        a1->begin();
        QCOMPARE(a1->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = 'a1'").arg(kLog)),
                 1);

        QString readError, bError;
        std::thread read = apart(&readError, [&] {
            a1->query(QStringLiteral("SQL"), QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'wide'").arg(kLog));
        });
        std::thread bThread = apart(&bError, [&] {
            auto c = clientFrom(bPort, b);
            const QString write = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog);
            if (c->execute(QStringLiteral("SQL"), write) != 1) throw WireError(QStringLiteral("B's row not changed"));
        });
        bThread.join();
        read.join();
        QCOMPARE(bError, QString());
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'b' AND C_ChuLiJieGuo = 'B'")), 1);
        QCOMPARE(readError, QStringLiteral("服务器正忙，本次查询的结果未能送出，没有做任何修改；本次事务仍未结束，可以继续操作或撤销"));
        // The bracket ended at its limit, as its client is told; nothing of it stays.
        QString commitError;
        try {
            a1->commit();
        } catch (const WireError& e) {
            commitError = e.message();
        }
        QCOMPARE(commitError, QStringLiteral("本次操作超过 3 秒仍未完成，已被撤销，没有保存任何内容，请重新操作"));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), 0);
        for (auto& h : holders) h->shutdown();
    }

    // The turn is a lease the server takes back at its deadline, whatever
    // the holder's thread is doing: A's session is held where it waits (its
    // text in the reading line, before its COMMIT, after it) with its turn;
    // B's write, sent meanwhile, is stored while A still waits, within the
    // limit and its margin. A is then told what happened: before its COMMIT
    // reached the engine, that its work was undone at its limit, nothing of
    // it kept; after, that it is stored. B on the same server, or
    // (PostgreSQL) on a server of its own.
    void leaseTakenBack_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<bool>("ownServer");
        QTest::addColumn<bool>("stored");
        for (const bool own : {false, true}) {
            const char* where = own ? ", B on a server of its own" : "";
            QTest::addRow("in the reading line%s", where) << "reading" << false << own << false;
            QTest::addRow("before the COMMIT%s", where) << "commit" << false << own << false;
            QTest::addRow("after the COMMIT%s", where) << "committed" << false << own << true;
            QTest::addRow("an apply's own COMMIT%s", where) << "commit" << true << own << false;
        }
    }
    void leaseTakenBack() {
        QFETCH(QString, point);
        QFETCH(bool, apply);
        QFETCH(bool, ownServer);
        QFETCH(bool, stored);
        if (ownServer && !fx->postgres()) QSKIP("a server of each workstation's own is PostgreSQL's arrangement");
        if (point == QLatin1String("reading") && !fx->postgres()) QSKIP("SQLite reads a text on the session's thread");
        const QByteArray where = point.toLatin1();
        setLimit("TransactionLimitSeconds", QStringLiteral("3"));
        OwnServer own;
        const quint16 bPort = ownServer ? own.start(fx->dir(), QStringLiteral("3")) : fx->port();
        QVERIFY(bPort);
        const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
        auto a1 = clientFrom(fx->port(), a);
        const QString mine = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = 'a1'").arg(kLog);
        QString aError, bError;
        auto letGo = qScopeGuard([&] { teststall::release(where.constData()); });
        std::thread aThread;
        if (apply) {
            teststall::arm(where.constData());
            // An apply outside a bracket: its changes and COMMIT hold the turn.
            aThread = apart(&aError, [&] {
                a1->query(QStringLiteral("SQL"), QStringLiteral("SELECT C_BeiZhu, C_ChuLiJieGuo FROM %1 WHERE C_BeiZhu = 'a1'").arg(kLog));
                Change c;
                c.kind = ChangeKind::Modify;
                ChangeField key{QStringLiteral("C_BeiZhu"), FieldType::String, true, false, QStringLiteral("a1"), {}};
                ChangeField to{QStringLiteral("C_ChuLiJieGuo"), FieldType::String, true, true, QStringLiteral("0"),
                               QStringLiteral("A")};
                c.fields = {key, to};
                const ApplyResult res = a1->apply(QStringLiteral("SQL"), {c}, 0);
                if (res.errorCount) throw WireError(res.failed.value(0).text);
            });
        } else {
            a1->begin();
            QCOMPARE(a1->execute(QStringLiteral("SQL"), mine), 1);
            teststall::arm(where.constData());
            aThread = apart(&aError, [&] {
                if (point == QLatin1String("reading"))
                    a1->query(QStringLiteral("SQL"), QStringLiteral("SELECT C_ChuLiJieGuo FROM %1 WHERE C_BeiZhu = 'a2'").arg(kLog));
                a1->commit();
            });
        }
        auto joinA = qScopeGuard([&] {
            teststall::release(where.constData());
            aThread.join();
        });
        QVERIFY(teststall::waitReached(where.constData(), 20000));
        // B asks while A waits with its turn; it is stored with A still held.
        std::thread bThread = apart(&bError, [&] {
            auto c = clientFrom(bPort, b);
            const QString write = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog);
            if (c->execute(QStringLiteral("SQL"), write) != 1) throw WireError(QStringLiteral("B's row not changed"));
        });
        bThread.join();
        QCOMPARE(bError, QString());
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'b' AND C_ChuLiJieGuo = 'B'")), 1);
        joinA.dismiss();
        teststall::release(where.constData());
        aThread.join();
        QCOMPARE(aError, stored ? QString() : QStringLiteral("本次操作超过 3 秒仍未完成，已被撤销，没有保存任何内容，请重新操作"));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), stored ? 1 : 0);
        // A's session goes on, on a new connection where its own was ended.
        if (!apply && !stored) a1->rollback();
        QCOMPARE(a1->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'C' WHERE C_BeiZhu = 'a3'").arg(kLog)), 1);
    }

    // A server that stops answering (SIGSTOP: its connections stay open)
    // holds nothing past its turn: the database's own clock takes it back,
    // and A's transaction is undone before B's write runs. B, on the
    // fixture's server, is stored within its wait for the turn (the limit
    // + 5 s); A, once it runs again, is told in words and nothing of it is
    // stored. A holds a bracket; or its write runs in the database (held
    // at the row, let go once A stopped); or its server was waiting for the
    // turn and is granted it while stopped, which the database takes back
    // before A has seen it: A's write, once A runs again, waits for the
    // turn anew within what its wait has left and is stored after B's.
    void stoppedServerHoldsNothing_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("stored");
        QTest::newRow("holding a bracket") << "bracket" << false;
        QTest::newRow("in a write") << "write" << false;
        QTest::newRow("just granted the turn") << "granted" << true;
    }
    void stoppedServerHoldsNothing() {
        QFETCH(QString, where);
        QFETCH(bool, stored);
        if (!fx->postgres()) QSKIP("a server of each workstation's own is PostgreSQL's arrangement");
        setLimit("TransactionLimitSeconds", QStringLiteral("3"));
        OwnServer own;
        const quint16 aPort = own.start(fx->dir(), QStringLiteral("3"));
        QVERIFY(aPort);
        const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
        auto a1 = clientFrom(aPort, a);
        const QString mine = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = 'a1'").arg(kLog);
        // What holds A where it is to stop: the row, or the turn itself.
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(fx->db(), QStringLiteral("hold"));
        auto dropHolder = qScopeGuard([&] {
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("hold"));
        });
        QVERIFY(holder.open());
        QSqlQuery hold(holder);
        QString aError;
        std::thread aThread;
        auto resumeA = qScopeGuard([&] {
            own.resume();
            if (where == QLatin1String("write")) holder.rollback();
            hold.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
            if (aThread.joinable()) aThread.join();
        });
        if (where == QLatin1String("bracket")) {
            a1->begin();
            QCOMPARE(a1->execute(QStringLiteral("SQL"), mine), 1);
            QVERIFY(own.stop());
        } else {
            if (where == QLatin1String("write")) QVERIFY(holder.transaction());
            QVERIFY(hold.exec(where == QLatin1String("write")
                                  ? QStringLiteral("SELECT ID FROM %1 WHERE C_BeiZhu = 'a1' FOR UPDATE").arg(kLog)
                                  : QStringLiteral("SELECT pg_advisory_lock(%1)").arg(WriteTurns::kPgKey)));
            hold.finish();
            aThread = apart(&aError, [&] { a1->execute(QStringLiteral("SQL"), mine); });
            QTRY_VERIFY2(pgLockWaiters() == 1, qPrintable(aError));
            QVERIFY(own.stop());
            QVERIFY(where == QLatin1String("write") ? holder.commit()
                                                     : hold.exec(QStringLiteral("SELECT pg_advisory_unlock_all()")));
            QTRY_COMPARE(pgLockWaiters(), 0);
        }
        auto c = clientFrom(fx->port(), b);
        QString bError;
        try {
            QCOMPARE(c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog)),
                     1);
        } catch (const WireError& e) {
            bError = e.message();
        }
        QCOMPARE(bError, QString());
        own.resume();
        if (where == QLatin1String("bracket")) {
            try {
                a1->commit();
            } catch (const WireError& e) {
                aError = e.message();
            }
        } else {
            aThread.join();
        }
        resumeA.dismiss();
        const QStringList told = {QStringLiteral("本次操作超过 3 秒仍未完成，已被撤销，没有保存任何内容，请重新操作"),
                                  QStringLiteral("数据库连接已中断，请重试"),
                                  QStringLiteral("无法取得写入顺序，本次修改没有保存，请稍后重试")};
        if (stored)
            QCOMPARE(aError, QString());
        else
            QVERIFY2(told.contains(aError), qPrintable(aError));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), stored ? 1 : 0);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = 'b' AND C_ChuLiJieGuo = 'B'")), 1);
    }

    // The turn's holder is named by what the database never gives again. A's
    // session is held once its turn is granted and seen, before its writer
    // begins (as its server stopped there); the database's timer ends the
    // turn's connection, and another connection takes the turn, made to
    // have the pid A's turn took its connection to have: A's write is told
    // the limit's words and nothing of it is stored.
    void reusedPidNotTrusted() {
        if (!fx->postgres()) QSKIP("the turn between servers is PostgreSQL's");
        setLimit("TransactionLimitSeconds", QStringLiteral("1"));
        QSqlDatabase other = QSqlDatabase::cloneDatabase(fx->db(), QStringLiteral("reuse"));
        auto dropOther = qScopeGuard([&] {
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("reuse"));
        });
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        WriteTurns::takeLockPidAs(q.value(0).toInt());
        q.finish();
        auto a1 = clientFrom(fx->port(), newWorkstationAddress());
        QString aError;
        teststall::arm("turn");
        std::thread aThread = apart(&aError, [&] {
            a1->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = 'a1'").arg(kLog));
        });
        auto joinA = qScopeGuard([&] {
            WriteTurns::takeLockPidAs(0);
            teststall::release("turn");
            aThread.join();
            q.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        });
        QVERIFY(teststall::waitReached("turn", 20000));
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(WriteTurns::kPgKey), 0, 15000);
        QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(WriteTurns::kPgKey)));
        joinA.dismiss();
        WriteTurns::takeLockPidAs(0);
        teststall::release("turn");
        aThread.join();
        QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_unlock_all()")));
        QCOMPARE(aError, QStringLiteral("本次操作超过 1 秒仍未完成，已被撤销，没有保存任何内容，请重新操作"));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), 0);
    }

    // A COMMIT whose turn went before it was sent is not sent: nothing can
    // have been stored, and its client is told so, not that it is unknown.
    // A's session waits just before its COMMIT, most of its limit left,
    // while the database takes its turn back as for a server that stopped
    // (the turn's connection ended, then the writer's process, as the next
    // holder ends it), or while its connection alone is ended.
    void commitAfterItsTurnWent_data() {
        QTest::addColumn<bool>("turnGone");
        QTest::addColumn<QString>("told");
        QTest::newRow("the turn taken back") << true << "本次操作超过 20 秒仍未完成，已被撤销，没有保存任何内容，请重新操作";
        QTest::newRow("its connection ended") << false << "数据库连接已中断，请重试";
    }
    void commitAfterItsTurnWent() {
        QFETCH(bool, turnGone);
        QFETCH(QString, told);
        if (!fx->postgres()) QSKIP("the turn's own connection is PostgreSQL's");
        setLimit("TransactionLimitSeconds", QStringLiteral("20"));
        auto a1 = clientFrom(fx->port(), newWorkstationAddress());
        a1->begin();
        QCOMPARE(a1->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = 'a1'").arg(kLog)), 1);
        QString aError;
        teststall::arm("commit");
        std::thread aThread = apart(&aError, [&] { a1->commit(); });
        auto joinA = qScopeGuard([&] {
            teststall::release("commit");
            aThread.join();
        });
        QVERIFY(teststall::waitReached("commit", 20000));
        const int turn = lockHolder(WriteTurns::kPgKey), writer = lockHolder(WriteTurns::kPgKey + 1);
        QVERIFY(turn && writer);
        if (turnGone) QVERIFY(fx->scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(turn)).toBool());
        QVERIFY(fx->scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(writer)).toBool());
        joinA.dismiss();
        teststall::release("commit");
        aThread.join();
        QCOMPARE(aError, told);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), 0);
        // A's session goes on, on a new connection.
        QCOMPARE(a1->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'C' WHERE C_BeiZhu = 'a3'").arg(kLog)), 1);
    }

    // A client whose server is gone with its request unanswered is told
    // what may have become of it, in Chinese: a commit, or a write outside
    // a transaction, may or may not be stored; in a transaction the server
    // undid what was not committed; a read is only cut off.
    void brokenConnectionWords_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("told");
        QTest::newRow("a commit") << "commit" << "与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作";
        QTest::newRow("a write alone") << "write" << "与服务器的连接已断开，本次修改是否完成未能确认，请查看数据是否已保存后再操作";
        QTest::newRow("a write in a bracket") << "bracket" << "与服务器的连接已断开，未提交的更改已撤销";
        QTest::newRow("a read") << "read" << "与服务器的连接已断开";
    }
    void brokenConnectionWords() {
        QFETCH(QString, what);
        QFETCH(QString, told);
        OwnServer own;
        const quint16 port = own.start(fx->dir());
        QVERIFY(port);
        const QHostAddress from = newWorkstationAddress();
        const QString mine = QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'A' WHERE C_BeiZhu = 'a1'").arg(kLog);
        // The client lives on a thread of its own (its socket is that
        // thread's): its session opened, then its request sent to the
        // stopped server, which is killed with it unread.
        std::promise<void> opened, sendNow;
        std::future<void> isOpen = opened.get_future();
        std::shared_future<void> go = sendNow.get_future().share();
        QString error;
        std::thread send([&, go] {
            bool told = false;  // opened told to the test
            try {
                auto c = clientFrom(port, from);
                c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1"));
                if (what == QLatin1String("commit") || what == QLatin1String("bracket")) {
                    c->begin();
                    if (c->execute(QStringLiteral("SQL"), mine) != 1) throw WireError(QStringLiteral("A's row not changed"));
                }
                told = true;
                opened.set_value();
                go.wait();
                if (what == QLatin1String("commit"))
                    c->commit();
                else if (what == QLatin1String("read"))
                    c->query(QStringLiteral("SQL"), QStringLiteral("SELECT C_ChuLiJieGuo FROM %1").arg(kLog));
                else
                    c->execute(QStringLiteral("SQL"), mine);
            } catch (const WireError& e) {
                error = e.message();
                if (!told) opened.set_value();
            }
        });
        auto joinSend = qScopeGuard([&] {
            sendNow.set_value();
            own.killNow();
            send.join();
        });
        QVERIFY(isOpen.wait_for(std::chrono::seconds(30)) == std::future_status::ready);
        QCOMPARE(error, QString());
        QVERIFY(own.stop());
        joinSend.dismiss();
        sendNow.set_value();
        auto killAndJoin = qScopeGuard([&] {
            own.killNow();
            send.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(requestUnread(port), 20000);
        killAndJoin.dismiss();
        own.killNow();
        send.join();
        QCOMPARE(error, told);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'A'")), 0);
    }

    // What one turn may write on SQLite is bounded, so that its COMMIT
    // syncs no more than that within the turn: a statement that writes past
    // it is stopped and the work undone, in a bracket or alone, told so;
    // the session writes again after.
    void writesPastTheBound_data() {
        QTest::addColumn<bool>("bracket");
        QTest::newRow("alone") << false;
        QTest::newRow("in a bracket") << true;
    }
    void writesPastTheBound() {
        QFETCH(bool, bracket);
        if (fx->postgres()) QSKIP("PostgreSQL bounds a process's files itself (temp_file_limit)");
        auto c = clientFrom(fx->port(), newWorkstationAddress());
        // 5,000 rows of 15,000 characters: some 75 MB with their pages.
        const QString many = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                            "INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) SELECT ?, 'many' FROM n").arg(kLog);
        QString told;
        try {
            if (bracket) c->begin();
            c->execute(QStringLiteral("SQL"), many, {QString(15000, QLatin1Char('m'))});
            if (bracket) c->commit();
        } catch (const WireError& e) {
            told = e.message();
        }
        QCOMPARE(told, QStringLiteral("本次修改写入的数据超过上限（64 MB），已全部撤销，没有保存任何内容，请分开保存"));
        if (bracket) c->rollback();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'many'")), 0);
        QCOMPARE(c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog)), 1);
    }

    // SQLite's log while one workstation's read never ends and another
    // workstation writes: the turn whose writes pass the log's bound
    // empties it, the read stopped and run again; run again, the read holds
    // the log while the writer goes on, for as long as a read may be
    // promised (the transaction limit, 1 s here, three times over and 5 s
    // from the request's start): no turn's end within that empties the log,
    // and the first turn begun past it stops the read again and empties the
    // log, the read running again. So the log holds at most the bound, what
    // the writer writes in that time, and a turn's writes. The bound is set
    // low (1 MiB) and the writer paced, so that a few MB do.
    void logBoundBesideAnEndlessRead() {
        if (fx->postgres()) QSKIP("SQLite's log");
        constexpr qint64 kBound = qint64(1) << 20;
        constexpr int kRows = 100, kChars = 4000;
        const std::chrono::milliseconds held(3 * 1000 + 5000);
        setLimit("TransactionLimitSeconds", QStringLiteral("1"));
        SessionDb::setLogBoundForTests(kBound);
        SessionDb::setDiskFreeForTests(qint64(1) << 40);
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < %2) SELECT 'w' || i, 'wide' FROM n")
                     .arg(kLog)
                     .arg(kRows));
        const QString wal = fx->db().databaseName() + QStringLiteral("-wal");
        RawClient a(fx->port(), 10, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(a.ok() && a.open());
        const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                               "SELECT count(*) AS n FROM c WHERE x > (SELECT count(*) FROM %1)")
                                    .arg(kLog);
        // Looked at without the event loop: the servers run on threads of their own.
        const auto oneRead = [] {
            QDeadlineTimer until(30000);
            while (SessionDb::logReadsNow() != 1 && !until.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return SessionDb::logReadsNow() == 1;
        };
        const auto letGo = qScopeGuard([] { teststall::release("read again"); });
        teststall::arm("read again");
        const auto heldFrom = std::chrono::steady_clock::now();  // the request's start, no sooner
        QVERIFY(a.send(frame(encodeRequest(request(Op::Query, endless)))));
        QVERIFY(oneRead());
        const auto heldBy = std::chrono::steady_clock::now();  // and no later
        const auto closed = qScopeGuard([&] { a.close(); });
        auto w = clientFrom(fx->port(), newWorkstationAddress());
        const QString update = QStringLiteral("UPDATE %1 SET C_CaoZuoQingKuang = ? WHERE C_ChuLiJieGuo = 'wide'").arg(kLog);
        int n = 0;
        const auto write = [&] { return w->execute(QStringLiteral("SQL"), update, {QString(kChars, QLatin1Char('a' + n++ % 26))}); };
        qint64 last = 0;
        for (;;) {
            QCOMPARE(write(), kRows);
            const qint64 now = QFileInfo(wal).size();
            if (now < last) break;
            QVERIFY2(now < 8 * kBound, qPrintable(QString::number(now)));
            last = now;
        }
        // Stopped by that turn's end, the read runs again.
        QVERIFY(teststall::waitReached("read again", 20000));
        teststall::release("read again");
        QVERIFY(oneRead());
        last = QFileInfo(wal).size();
        int whileHeld = 0;
        for (;;) {
            const auto began = std::chrono::steady_clock::now();
            QCOMPARE(write(), kRows);
            const auto ended = std::chrono::steady_clock::now();
            const qint64 now = QFileInfo(wal).size();
            if (now < last) {
                QVERIFY2(ended >= heldFrom + held, "emptied within the read's time");
                break;
            }
            QVERIFY2(began < heldBy + held, "not emptied past the read's time");
            last = now;
            ++whileHeld;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        QVERIFY2(whileHeld >= 2, qPrintable(QString::number(whileHeld)));
        // Stopped again, the read runs again.
        QVERIFY(oneRead());
    }

    // A read stopped once for the log holds it while the writer goes on,
    // the log passing seven times its bound (before, such a read was
    // stopped again at 440 MiB, under seven times the 64 MB bound): the
    // read runs to its end, not stopped again, and is answered; the next
    // turn's end empties the log. With the disk short of the log and three
    // turns' writes, the next turn's end stops it again and empties the
    // log, and it runs again to its end. The bound is set low (1 MiB), so
    // that a few MB do; the read is held between its rows.
    void logHeldWhileTheDiskHasRoom_data() {
        QTest::addColumn<qint64>("free");  // the disk's, as taken
        QTest::addColumn<bool>("stoppedAgain");
        QTest::newRow("the disk with room") << (qint64(1) << 40) << false;
        QTest::newRow("the disk short") << (qint64(128) << 20) << true;
    }
    void logHeldWhileTheDiskHasRoom() {
        QFETCH(qint64, free);
        QFETCH(bool, stoppedAgain);
        if (fx->postgres()) QSKIP("SQLite's log");
        constexpr qint64 kBound = qint64(1) << 20;
        constexpr int kRows = 100, kChars = 4000;
        SessionDb::setLogBoundForTests(kBound);
        SessionDb::setDiskFreeForTests(free);
        const QString wal = fx->db().databaseName() + QStringLiteral("-wal");
        auto w = clientFrom(fx->port(), newWorkstationAddress());
        const QString update = QStringLiteral("UPDATE %1 SET C_CaoZuoQingKuang = ? WHERE C_ChuLiJieGuo = 'wide'").arg(kLog);
        int n = 0;
        const auto write = [&] { return w->execute(QStringLiteral("SQL"), update, {QString(kChars, QLatin1Char('a' + n++ % 26))}); };
        RawClient r(fx->port(), 10, 60, newWorkstationAddress().toIPv4Address());
        const auto letGo = qScopeGuard([] {
            teststall::release("row");
            teststall::release("read again");
        });
        holdAReadOfWideRows(r, kRows);
        if (QTest::currentTestFailed()) return;
        while (QFileInfo(wal).size() < kBound) QCOMPARE(write(), kRows);
        // Stopped by that turn's end, the read runs again.
        teststall::release("row");
        QVERIFY(teststall::waitReached("read again", 20000));
        teststall::arm("row");
        teststall::release("read again");
        QVERIFY(teststall::waitReached("row", 20000));
        teststall::arm("read again");
        if (stoppedAgain) {
            QCOMPARE(write(), kRows);
        } else {
            qint64 last = QFileInfo(wal).size();
            while (last <= 7 * kBound) {
                QCOMPARE(write(), kRows);
                const qint64 now = QFileInfo(wal).size();
                QVERIFY2(now >= last, "the log emptied under the read");
                last = now;
            }
        }
        teststall::release("row");
        if (stoppedAgain) {
            QVERIFY(teststall::waitReached("read again", 20000));
            teststall::release("read again");
        }
        Reply rep;
        QVERIFY(r.reply(Op::Query, &rep));
        QVERIFY2(rep.ok, qPrintable(rep.error));
        QCOMPARE(rep.result.rows.size(), 3);
        if (!stoppedAgain) QVERIFY(!teststall::waitReached("read again", 0));
        QCOMPARE(write(), kRows);
        QCOMPARE(QFileInfo(wal).size(), 0);
    }

    // A read of a few seconds beside one workstation writing back to back:
    // the turn whose writes pass the log's bound stops the read, which runs
    // again to its end while the writer goes on, the turns' ends leaving
    // the log it holds (before, each stopped it again, until its time
    // limit); once it is answered, the next turn's end empties the log. Its
    // largest: the bound, what was written while the read ran again, and a
    // turn's writes. The read is held between its rows, as a long one runs,
    // each time until the writes it is to meet are done.
    void logWaitsForAReadItStopped() {
        if (fx->postgres()) QSKIP("SQLite's log");
        constexpr int kRows = 800, kChars = 16000, kWhileHeld = 5;
        const QString wal = fx->db().databaseName() + QStringLiteral("-wal");
        // The pages in the log: its file holds a header, then each page with a header of its own.
        const qint64 page = fx->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const auto logged = [&] { return qMax<qint64>(0, QFileInfo(wal).size() - 32) / (page + 24) * page; };
        auto w = clientFrom(fx->port(), newWorkstationAddress());
        const QString update = QStringLiteral("UPDATE %1 SET C_CaoZuoQingKuang = ? WHERE C_ChuLiJieGuo = 'wide'").arg(kLog);
        int n = 0;
        const auto write = [&] { return w->execute(QStringLiteral("SQL"), update, {QString(kChars, QLatin1Char('a' + n++ % 26))}); };
        RawClient r(fx->port(), 10, 60, newWorkstationAddress().toIPv4Address());
        const auto letGo = qScopeGuard([] {
            teststall::release("row");
            teststall::release("read again");
        });
        holdAReadOfWideRows(r, kRows);
        if (QTest::currentTestFailed()) return;
        while (logged() < SessionDb::kLogBoundBytes) QCOMPARE(write(), kRows);
        // Stopped by that turn's end, the read runs again.
        teststall::release("row");
        QVERIFY(teststall::waitReached("read again", 20000));
        teststall::arm("row");
        teststall::release("read again");
        QVERIFY(teststall::waitReached("row", 20000));
        const qint64 held = logged();
        qint64 largest = held;
        for (int i = 0; i < kWhileHeld; ++i) {
            QCOMPARE(write(), kRows);
            largest = std::max(largest, logged());
        }
        const qint64 statement = qint64(kRows) * kChars;
        QVERIFY2(largest >= held + kWhileHeld * statement, qPrintable(QString::number(largest)));
        teststall::arm("read again");
        teststall::release("row");
        Reply rep;
        QVERIFY(r.reply(Op::Query, &rep));
        QVERIFY2(rep.ok, qPrintable(rep.error));
        QCOMPARE(rep.result.rows.size(), 3);
        QVERIFY(!teststall::waitReached("read again", 0));
        // A statement's pages: its values and a tenth more.
        QVERIFY2(largest <= SessionDb::kLogBoundBytes + (kWhileHeld + 1) * (statement + statement / 10),
                 qPrintable(QString::number(largest)));
        QCOMPARE(write(), kRows);
        QCOMPARE(QFileInfo(wal).size(), 0);
    }

    // A writer whose wait for the turn runs out is told in words, marked as
    // a conflict (the client says another workstation works on the same
    // data, try again later), nothing stored; a begin that waited so has
    // nothing to roll back, and its rollback is answered as done.
    void waitRanOut_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("a write alone") << int(Op::Execute);
        QTest::newRow("a begin") << int(Op::Begin);
    }
    void waitRanOut() {
        QFETCH(int, op);
        // A bracket lasts at most 0.1 s: a writer waits 5.1 s for its turn.
        setLimit("TransactionLimitSeconds", QStringLiteral("0.1"));
        // The turn held here, as no workstation's bracket can: the
        // server's own queue on SQLite, the database's lock on PostgreSQL.
        std::unique_ptr<WriteTurns::Turn> held;
        QSqlQuery lock(fx->db());
        if (fx->postgres())
            QVERIFY(lock.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(WriteTurns::kPgKey)));
        else
            QVERIFY(held = WriteTurns::take(fx->db().databaseName(), QString(), 0));
        auto letGo = qScopeGuard([&] {
            held.reset();
            if (fx->postgres()) lock.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(WriteTurns::kPgKey));
        });
        RawClient raw(fx->port(), 30, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(raw.open());
        QVERIFY(raw.send(frame(encodeRequest(
            request(Op(op), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog))))));
        Reply rep;
        QVERIFY(raw.reply(Op(op), &rep));
        QVERIFY(!rep.ok);
        QVERIFY(rep.conflict);
        QCOMPARE(rep.error, QStringLiteral("其它工作站正在保存数据，本次修改等候 5 秒仍未轮到，没有保存，请稍后重试"));
        QVERIFY(raw.send(frame(encodeRequest(request(Op::Rollback)))));
        QVERIFY(raw.reply(Op::Rollback, &rep));
        QVERIFY2(rep.ok, qPrintable(rep.error));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'B'")), 0);
        letGo.dismiss();
        held.reset();
        if (fx->postgres()) QVERIFY(lock.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(WriteTurns::kPgKey)));
        // The same write once the turn is free.
        QVERIFY(raw.send(frame(encodeRequest(
            request(Op::Execute, QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = 'B' WHERE C_BeiZhu = 'b'").arg(kLog))))));
        QVERIFY(raw.reply(Op::Execute, &rep));
        QVERIFY2(rep.ok, qPrintable(rep.error));
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'B'")), 1);
    }

    // A rollback with no transaction open has nothing to undo; a second
    // begin and a commit with none open are told in words.
    void transactionWords() {
        RawClient raw(fx->port(), 10, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(raw.open());
        const auto answer = [&](Op op) {
            Reply rep;
            if (!raw.send(frame(encodeRequest(request(op)))) || !raw.reply(op, &rep)) rep.error = QStringLiteral("no reply");
            return rep;
        };
        Reply r = answer(Op::Rollback);
        QVERIFY2(r.ok, qPrintable(r.error));
        r = answer(Op::Commit);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("没有进行中的事务，没有可提交的修改"));
        QVERIFY(answer(Op::Begin).ok);
        r = answer(Op::Begin);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("事务已经开始，请先提交或撤销当前事务"));
        QVERIFY(answer(Op::Rollback).ok);
        QVERIFY(answer(Op::Rollback).ok);
    }
};

int main(int argc, char** argv) {
    const QString childDir = qEnvironmentVariable("QV_WRITETURN_DIR");
    if (!childDir.isEmpty()) return serve(argc, argv, childDir);
    QCoreApplication app(argc, argv);
    TstWriteTurn t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_writeturn.moc"
