// The server's one memory budget for the large frames and replies of all
// its sessions, on a small budget: two frames at the cap (1 MiB) fill it. A
// session holds its room by sending all of a frame but its last byte. A session keeps the limits in
// force when it connected, so the holders may wait longer than the one
// that is to be told.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/ServerContainerUnit1.h"
#include "server/TestStall.h"
#include "server/WriteTurns.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
constexpr int kCap = 1 << 20;
const QString kWide = QStringLiteral("SELECT C_BeiZhu FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_ChuLiJieGuo = 'wide'");
const QString kNoRoomForReply = QStringLiteral("服务器正忙，本次查询的结果未能送出，请稍后重试");

void setLimit(const char* key, const QString& value) {
    InstallSettings::setOverride(QStringLiteral("Server"), QString::fromLatin1(key), value);
}

QByteArray request(Op op, const QString& sql, const QVariantList& params = {}) {
    Request r;
    r.op = op;
    r.provider = QStringLiteral("SQL");
    r.sql = sql;
    r.params = params;
    return frame(encodeRequest(r));
}

// A frame just under the cap that stores a row tagged so.
// A row with a picture: a frame at the cap (a stored text is far shorter).
const QString kStaff = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
QByteArray insertRow(const QString& tag) {
    return request(Op::Execute, QStringLiteral("INSERT INTO %1 (V_XiangPian, C_BeiZhu) VALUES (?, ?)").arg(kStaff),
                   {QByteArray(kCap - 1000, 'i'), tag});
}

// What the process holds now in blocks the allocator mapped on their own
// (every thread's).
size_t mappedInUse() { return mallinfo2().hblkhd; }

// Sends bytes on a thread of its own: a body the server does not read
// blocks its sender.
class Sender {
public:
    Sender(RawClient* c, const QByteArray& bytes) : m_c(c), m_thread([this, bytes] { m_sent = m_c->send(bytes); }) {}
    ~Sender() {
        if (!m_thread.joinable()) return;
        m_c->shutdown();  // a failed test leaves no sender waiting
        m_thread.join();
    }
    bool done() {
        m_thread.join();
        return m_sent;
    }

private:
    RawClient* m_c;
    bool m_sent = false;
    std::thread m_thread;
};

// A session holding room: an echo of exactly the cap, all but its last byte sent.
class Holder {
public:
    explicit Holder(quint16 port, const QHostAddress& from = QHostAddress())
        : m_c(port, 10, 60, from.isNull() ? 0 : from.toIPv4Address()) {
        Request r;
        r.op = Op::Echo;
        r.sql = QString(kCap - 5, QLatin1Char('e'));  // the operation and the text's length make up the rest
        m_frame = frame(encodeRequest(r));
    }
    bool start() { return m_c.open() && m_c.send(m_frame.left(m_frame.size() - 1)); }
    // Sends the last byte and reads the answer.
    bool finish() {
        Reply r;
        return m_c.send(m_frame.right(1)) && m_c.reply(Op::Echo, &r) && r.ok && r.text.size() == kCap - 5;
    }
    // Goes away without its last byte: nothing of it runs.
    void leave() { m_c.close(); }

private:
    RawClient m_c;
    QByteArray m_frame;
};

}  // namespace

class TstMemoryBudget : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // What a frame of this many bytes takes from the budget.
    qint64 cost(qsizetype frameBytes) const { return ServerLimits::frameCost(quint32(frameBytes - 4), fx->postgres()); }
    qint64 capCost() const { return cost(kCap + 4); }

    // Another workstation's ordinary request.
    void otherWorkstationAnswered() {
        auto other = fx->wireClient(20000);
        QCOMPARE(other->query(QStringLiteral("SQL"), QStringLiteral("SELECT ID, C_ChuLiJieGuo FROM %1 ORDER BY ID LIMIT 30").arg(kLog))
                     .columns.size(),
                 2);
    }

    // PostgreSQL: the server's connections to the test's database.
    QSet<int> serverConnections() {
        QSet<int> pids;
        QSqlQuery q(fx->db());
        if (!q.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND pid <> pg_backend_pid()")))
            return pids;
        while (q.next()) pids << q.value(0).toInt();
        return pids;
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() {
        delete fx;
        for (const char* k : {"MaxFrameBytes", "MemoryBudgetBytes", "FrameTimeoutSeconds", "MaxConnectionsPerAddress"})
            setLimit(k, QString());
    }
    void init() {
        fx->reset();
        // The sessions here (up to 9 at once) stand for as many workstations.
        setLimit("MaxConnectionsPerAddress", QStringLiteral("16"));
        setLimit("MaxFrameBytes", QString::number(kCap));
        setLimit("MemoryBudgetBytes", QString::number(2 * capCost()));
        setLimit("FrameTimeoutSeconds", QStringLiteral("60"));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog),
                 {QString(700000, QLatin1Char('w'))});
    }
    void cleanup() {
        QTRY_COMPARE(fx->memoryInUse(), qint64(0));
        QCOMPARE(fx->memoryWaiting(), 0);
    }

    // Frames at the cap that find the budget full wait, without being read,
    // while another workstation is answered. Once room frees they are read
    // one after another, in the order they came: the next frame of the
    // workstation is read only once the one before has been carried out,
    // though there is room for it beside what that one holds (the budget
    // here has room for the other holder, the first waiter's values and a
    // frame, not for three frames), so they are carried out in that order.
    void framesWaitTheirTurn() {
        setLimit("MemoryBudgetBytes", QString::number(3 * capCost() - capCost() / 10));
        Holder a(fx->port()), b(fx->port());
        QVERIFY(a.start());
        QVERIFY(b.start());
        QTRY_COMPARE(fx->memoryInUse(), 2 * capCost());
        constexpr int n = 6;
        std::vector<std::unique_ptr<RawClient>> waiters;
        std::vector<std::unique_ptr<Sender>> sends;
        for (int i = 0; i < n; ++i) {
            waiters.push_back(std::make_unique<RawClient>(fx->port()));
            RawClient* w = waiters.back().get();
            QVERIFY(w->open());
            sends.push_back(std::make_unique<Sender>(w, insertRow(QStringLiteral("turn%1").arg(i))));
            QTRY_COMPARE(fx->memoryWaiting(), i + 1);
        }
        otherWorkstationAnswered();
        QCOMPARE(fx->memoryWaiting(), n);
        QCOMPARE(fx->count(kStaff, QStringLiteral("C_BeiZhu LIKE 'turn%'")), 0);

        // A goes, its room with it: the first waiter is read and held
        // before it runs; the others still wait.
        teststall::arm("request", 1);
        a.leave();
        const bool reached = teststall::waitReached("request", 20000);
        const int stillWaiting = fx->memoryWaiting();
        teststall::release("request");
        QVERIFY(reached);
        QCOMPARE(stillWaiting, n - 1);
        for (auto& w : waiters) {
            Reply r;
            QVERIFY(w->reply(Op::Execute, &r));
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.affected, qint64(1));
        }
        for (auto& s : sends) QVERIFY(s->done());
        QStringList order;
        QSqlQuery q(fx->db());
        QVERIFY(q.exec(QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_BeiZhu LIKE 'turn%' ORDER BY ID").arg(kStaff)));
        while (q.next()) order << q.value(0).toString();
        QCOMPARE(order, (QStringList{"turn0", "turn1", "turn2", "turn3", "turn4", "turn5"}));
        QVERIFY(b.finish());
    }

    // A frame, or a query's reply past 512 KB, waits for room within its
    // session's frame time limit: it goes through once room frees in time;
    // past the limit its session is told, nothing of a frame runs, and the
    // session goes on.
    void waitsForRoom_data() {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("overTime");
        QTest::newRow("a reply, room in time") << true << false;
        QTest::newRow("a frame, over time") << false << true;
        QTest::newRow("a reply, over time") << true << true;
    }
    void waitsForRoom() {
        QFETCH(bool, reply);
        QFETCH(bool, overTime);
        Holder a(fx->port()), b(fx->port());
        QVERIFY(a.start());
        QVERIFY(b.start());
        QTRY_COMPARE(fx->memoryInUse(), 2 * capCost());
        setLimit("FrameTimeoutSeconds", overTime ? QStringLiteral("1") : QStringLiteral("60"));
        RawClient w(fx->port());
        QVERIFY(w.open());
        const Op op = reply ? Op::Query : Op::Execute;
        Sender send(&w, reply ? request(Op::Query, kWide) : insertRow(QStringLiteral("waiter")));
        if (!overTime) {
            QTRY_COMPARE(fx->memoryWaiting(), 1);
            otherWorkstationAnswered();
            QCOMPARE(fx->memoryWaiting(), 1);
            QVERIFY(a.finish());
        }
        Reply r;
        QVERIFY(w.reply(op, &r));
        QVERIFY(send.done());
        if (overTime) {
            QVERIFY(!r.ok);
            QCOMPARE(r.error, reply ? kNoRoomForReply
                                    : QStringLiteral("服务器正忙，请求等待超过 1 秒仍未能处理，没有执行，请稍后重试"));
            QCOMPARE(fx->count(kStaff, QStringLiteral("C_BeiZhu = 'waiter'")), 0);
            QVERIFY(w.send(request(Op::Query, QStringLiteral("SELECT 1"))));
            QVERIFY(w.reply(Op::Query, &r));
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.result.rows.size(), 1);
            QVERIFY(a.finish());
        } else {
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.result.rows.value(0).value(0).toString().size(), 700000);
        }
        QVERIFY(b.finish());
    }

    // Several sessions read a value over 512 KB at once while the budget is
    // full: each waits its turn holding nothing of the value, another
    // workstation is answered meanwhile, and once room frees each is
    // answered with the value (or told), the budget never holding more than
    // its figure. No engine made the value for a session before it held
    // room: on PostgreSQL the database refused its row before sending it,
    // so no connection had a large row to let go of (it would have been
    // opened afresh); SQLite's memory never held it (many such values made
    // at once would pass SQLite's heap limit: "out of memory" for the reads
    // and for the connections opened meanwhile). On SQLite a read executed
    // rather than queried waits too: the driver takes its first row in.
    void readsAtOnceWaitHoldingNothing_data() {
        QTest::addColumn<bool>("executed");
        QTest::newRow("queried") << false;
        QTest::newRow("executed") << true;
    }
    void readsAtOnceWaitHoldingNothing() {
        QFETCH(bool, executed);
        if (executed && fx->postgres()) QSKIP("PostgreSQL sends an executed read none of its rows (executedReadTakesNoRows)");
        const Op op = executed ? Op::Execute : Op::Query;
        Holder a(fx->port()), b(fx->port());
        QVERIFY(a.start());
        QVERIFY(b.start());
        QTRY_COMPARE(fx->memoryInUse(), 2 * capCost());
        constexpr int n = 6;
        std::vector<std::unique_ptr<RawClient>> readers;
        for (int i = 0; i < n; ++i) {
            readers.push_back(std::make_unique<RawClient>(fx->port(), 60));
            QVERIFY(readers.back()->open());
        }
        const QSet<int> connections = fx->postgres() ? serverConnections() : QSet<int>();
        const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        std::vector<Reply> replies(n);
        std::vector<char> got(n, 0);
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                got[i] = readers[i]->send(request(op, kWide)) && readers[i]->reply(op, &replies[i]);
                ++done;
            });
        const auto joined = qScopeGuard([&] {
            for (auto& r : readers) r->shutdown();
            for (auto& t : threads) t.join();
        });
        QTRY_COMPARE(fx->memoryWaiting(), n);
        const sqlite3_int64 sqliteMost = sqlite3_memory_highwater(0) - sqliteBefore;
        QVERIFY2(sqliteMost < 700000, qPrintable(QStringLiteral("SQLite took %1 bytes more").arg(sqliteMost)));
        otherWorkstationAnswered();
        QCOMPARE(fx->memoryWaiting(), n);

        const qint64 figure = 2 * capCost();
        qint64 most = 0;
        QVERIFY(a.finish());
        QVERIFY(b.finish());
        while (done.load() < n) {
            most = qMax(most, fx->memoryInUse());
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        QVERIFY2(most <= figure, qPrintable(QStringLiteral("%1 of %2").arg(most).arg(figure)));
        int answered = 0;
        for (int i = 0; i < n; ++i) {
            QVERIFY(got[i]);
            if (replies[i].ok) {
                if (!executed)
                    QCOMPARE(replies[i].result.rows.value(0).value(0).toString(), QString(700000, QLatin1Char('w')));
                ++answered;
            } else {
                QCOMPARE(replies[i].error, kNoRoomForReply);
            }
        }
        QVERIFY(answered > 0);
        if (fx->postgres()) {
            const QSet<int> now = serverConnections();
            QVERIFY2(now.contains(connections), "a session's connection was opened afresh");
        }
    }

    // The room is shared by workstation: what one workstation's sessions
    // hold without their client going on (frames whose bodies do not come,
    // replies their client does not take) is given up once another
    // workstation's read waits for room, and that read is answered; the
    // sessions that gave it up are closed. The read cannot have room
    // before: what they hold leaves too little.
    void roomSharedByWorkstation_data() {
        QTest::addColumn<bool>("replies");
        QTest::newRow("headers without their bodies") << false;
        QTest::newRow("replies not taken") << true;
    }
    void roomSharedByWorkstation() {
        QFETCH(bool, replies);
        std::vector<std::unique_ptr<Holder>> headers;
        std::vector<std::unique_ptr<RawClient>> readers;
        if (!replies) {
            for (int i = 0; i < 2; ++i) {
                headers.push_back(std::make_unique<Holder>(fx->port()));
                QVERIFY(headers.back()->start());
            }
            QTRY_COMPARE(fx->memoryInUse(), 2 * capCost());
        } else {
            // Replies past what the kernel's buffers take in: 12 MB, under
            // a cap of 16 MiB, on the least budget that cap allows (80 MiB).
            // Each holds its 12 MB while it is not taken. On PostgreSQL the
            // other's read needs five times what its reply holds as it
            // grows (10 MiB), which it has beside the one. On SQLite it
            // reads the same 12 MB, its room growing to twice the cap (32
            // MiB), more than the five leave.
            setLimit("MaxFrameBytes", QString::number(16 << 20));
            setLimit("MemoryBudgetBytes", QStringLiteral("1"));
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'huge')").arg(kLog),
                     {QString(12000000, QLatin1Char('h'))});
            const QByteArray huge =
                request(Op::Query, QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'huge'").arg(kLog));
            const int n = fx->postgres() ? 1 : 5;
            qint64 one = 0;
            for (int i = 0; i < n; ++i) {
                // It takes a few KiB of the reply and no more.
                readers.push_back(std::make_unique<RawClient>(fx->port(), 10, 60, 0, 4096));
                QVERIFY(readers.back()->open());
                QVERIFY(readers.back()->send(huge));
                if (i == 0) {
                    QTRY_VERIFY(fx->memoryInUse() >= 12000000 && fx->memoryInUse() < 30000000);
                    one = fx->memoryInUse();
                } else {
                    QTRY_COMPARE(fx->memoryInUse(), (i + 1) * one);
                }
            }
        }
        const bool huge = replies && !fx->postgres();
        RawClient other(fx->port(), 30, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(other.open());
        QVERIFY(other.send(request(
            Op::Query, huge ? QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'huge'").arg(kLog) : kWide)));
        Reply r;
        QVERIFY(other.reply(Op::Query, &r));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.result.rows.value(0).value(0).toString().size(), huge ? 12000000 : 700000);
        int closed = 0;
        for (auto& h : headers) closed += !h->finish();
        for (auto& c : readers) {
            QByteArray head;
            qint64 size = 0;
            closed += !c->replyHead(&head, &size, 16);
        }
        // SQLite's other read had its room once one of them was given up.
        if (!fx->postgres()) QVERIFY(closed >= 1);
    }

    // A read executed rather than queried sends none of its rows: a row past
    // the reply's cap is made and counted, never taken in by the server.
    void executedReadTakesNoRows() {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog),
                 {QString(2 * kCap, QLatin1Char('v'))});
        auto c = fx->wireClient(20000);
        const qint64 affected = c->execute(QStringLiteral("SQL"), kWide);
        if (fx->postgres()) QCOMPARE(affected, qint64(2));
        QVERIFY_THROWS_EXCEPTION(WireError, c->query(QStringLiteral("SQL"), kWide));
    }

    // In a session transaction the read is never refused by the database (it
    // would undo the transaction): a large value is answered, and the
    // transaction goes on to its commit.
    void largeReadInTransaction() {
        auto c = fx->wireClient(20000);
        c->begin();
        QCOMPARE(c->query(QStringLiteral("SQL"), kWide).rows.value(0).value(0).toString().size(), 700000);
        c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('t', 'after')").arg(kLog));
        c->commit();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'after'")), 1);
    }

    // A read in a session transaction that holds the write turn is told at
    // once when its own workstation holds the room, and the transaction
    // goes on to its commit; when another workstation holds it, the read
    // waits its turn for it as any read (the others' frames are given up at
    // their pace meanwhile) and is answered.
    void readInTransactionToldAtOnce_data() {
        QTest::addColumn<bool>("others");
        QTest::newRow("its own workstation holds the room") << false;
        QTest::newRow("another workstation holds it") << true;
    }
    void readInTransactionToldAtOnce() {
        QFETCH(bool, others);
        const QHostAddress from = newWorkstationAddress();
        Holder a(fx->port(), others ? from : QHostAddress()), b(fx->port(), others ? from : QHostAddress());
        QVERIFY(a.start());
        QVERIFY(b.start());
        QTRY_COMPARE(fx->memoryInUse(), 2 * capCost());
        if (others) {
            auto c = fx->wireClient(20000);
            c->begin();
            QCOMPARE(c->query(QStringLiteral("SQL"), kWide).rows.value(0).value(0).toString().size(), 700000);
            c->commit();
            return;
        }
        auto c = fx->wireClient(20000);
        c->begin();
        QString told;
        try {
            c->query(QStringLiteral("SQL"), kWide);
        } catch (const WireError& e) {
            told = e.message();
        }
        QCOMPARE(told, QStringLiteral("服务器正忙，本次查询的结果未能送出，没有做任何修改；本次事务仍未结束，可以继续操作或撤销"));
        c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('t', 'after')").arg(kLog));
        c->commit();
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'after'")), 1);
        QVERIFY(a.finish());
        QVERIFY(b.finish());
    }

    // What a running statement holds counts as what it holds: its frame's
    // room becomes what its decoded request holds (an echo's text, two
    // bytes a character). Workstation A's two sessions, each held
    // after its frame at the cap was decoded (as a statement that runs long
    // is), leave workstation B's request that needs room its room at once,
    // in a bracket or outside one.
    void runningStatementsLeaveRoom_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a read") << QStringLiteral("read");
        QTest::newRow("a read in a bracket") << QStringLiteral("bracket");
        QTest::newRow("a write of a large value") << QStringLiteral("write");
    }
    void runningStatementsLeaveRoom() {
        QFETCH(QString, what);
        setLimit("FrameTimeoutSeconds", QStringLiteral("10"));
        const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
        Request echo;
        echo.op = Op::Echo;
        echo.sql = QString(kCap - 5, QLatin1Char('e'));
        const QByteArray full = frame(encodeRequest(echo));
        teststall::arm("request", 2);
        auto letGo = qScopeGuard([] { teststall::release("request"); });
        std::vector<std::unique_ptr<RawClient>> running;
        for (int i = 0; i < 2; ++i) {
            running.push_back(std::make_unique<RawClient>(fx->port(), 10, 60, a.toIPv4Address()));
            QVERIFY(running.back()->open());
            QVERIFY(running.back()->send(full));
        }
        QVERIFY(teststall::waitReached("request", 20000));
        auto c = clientFrom(fx->port(), b);
        QString told;
        try {
            if (what == QLatin1String("write")) {
                QCOMPARE(c->execute(QStringLiteral("SQL"),
                                    QStringLiteral("INSERT INTO %1 (V_XiangPian, C_BeiZhu) VALUES (?, 'B')").arg(kStaff),
                                    {QByteArray(600000, 'v')}),
                         1);
            } else {
                if (what == QLatin1String("bracket")) c->begin();
                QCOMPARE(c->query(QStringLiteral("SQL"), kWide).rows.value(0).value(0).toString().size(), 700000);
                if (what == QLatin1String("bracket")) c->commit();
            }
        } catch (const WireError& e) {
            told = e.message();
        }
        QCOMPARE(told, QString());
        letGo.dismiss();
        teststall::release("request");
        for (auto& r : running) {
            Reply rep;
            QVERIFY(r->reply(Op::Echo, &rep));
            QVERIFY2(rep.ok, qPrintable(rep.error));
        }
    }

    // The room a read holds while its statement runs is a lease: workstation
    // A's read whose reply is large early and then runs long (PostgreSQL:
    // one session, five times what its reply holds; SQLite: two sessions,
    // twice the cap each) gives it up once B waits for room, at a reply's
    // pace of what it holds; A is told the server is busy, and B's read of
    // the same rows is answered, its bracket not undone.
    void runningReadGivesRoomBack_data() {
        QTest::addColumn<bool>("bracket");
        QTest::newRow("B's read") << false;
        QTest::newRow("B's read in a bracket") << true;
    }
    void runningReadGivesRoomBack() {
        QFETCH(bool, bracket);
        // A 4 MiB cap on the least budget it allows (20 MiB): A's room
        // leaves too little for B's 2.8 MB read.
        setLimit("MaxFrameBytes", QString::number(4 << 20));
        setLimit("MemoryBudgetBytes", QStringLiteral("1"));
        setLimit("TransactionLimitSeconds", QStringLiteral("10"));
        auto noLimit = qScopeGuard([] { setLimit("TransactionLimitSeconds", QString()); });
        for (int i = 0; i < 3; ++i)
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog),
                     {QString(700000, QLatin1Char('w'))});
        // The wide rows first, then a count of a join that runs long.
        fx->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                "INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) SELECT 'n', 'n' FROM n").arg(kLog));
        const QString slow = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'wide' UNION ALL "
                                            "SELECT CAST(count(*) AS TEXT) FROM %1 a, %1 b, %1 c")
                                 .arg(kLog);
        const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
        const int n = fx->postgres() ? 1 : 2;
        std::vector<std::unique_ptr<RawClient>> running;
        for (int i = 0; i < n; ++i) {
            running.push_back(std::make_unique<RawClient>(fx->port(), 60, 60, a.toIPv4Address()));
            QVERIFY(running.back()->open());
            QVERIFY(running.back()->send(request(Op::Query, slow)));
            // Its rows taken in, its statement on to the slow branch.
            if (fx->postgres())
                QTRY_VERIFY(fx->memoryInUse() >= 14 << 20);
            else
                QTRY_COMPARE(fx->memoryInUse(), qint64(i + 1) * (8 << 20));
        }
        auto c = clientFrom(fx->port(), b);
        QString told;
        try {
            if (bracket) c->begin();
            QCOMPARE(c->query(QStringLiteral("SQL"), kWide).rows.size(), 4);
            if (bracket) c->commit();
        } catch (const WireError& e) {
            told = e.message();
        }
        QCOMPARE(told, QString());
        for (auto& r : running) {
            Reply rep;
            QVERIFY(r->reply(Op::Query, &rep));
            QVERIFY(!rep.ok);
            QCOMPARE(rep.error, kNoRoomForReply);
        }
    }

    // Room that comes back goes to the workstations waiting in turn, and a
    // read's room is a lease of its workstation's. Workstation A's reads (4
    // sessions of one workstation, or 6 workstations of one session each),
    // each 14.7 MB of a 16 MiB cap at once (the least budget that cap
    // allows, 80 MiB, has room for two on SQLite, one on PostgreSQL) and
    // then counts of the log's rows for some seconds, each asked again at
    // once when told the server is busy. C's 2.8 MB read in a bracket, then
    // B's alone, are answered within the limit + 5 s (the bracket's limit,
    // the frame's time), and every one of A's reads in its turn, asking
    // again as often as it is told, within the test's own limit. The counts
    // are sized to this machine: A's reads run past the limit with one
    // workstation (each read's lease lasted the pace of what it held, up
    // to the limit, so the bracket's read waited out its limit), under
    // half of it with six (the others' reads were served before C's, one
    // after another; on PostgreSQL, where each needs the whole budget,
    // C's bracket was undone and A's reads, going to the back of the line
    // at each doubling of their reply's room, were not all answered).
    void roomPassesInTurn_data() {
        QTest::addColumn<int>("askers");
        QTest::addColumn<bool>("oneWorkstation");
        QTest::newRow("4 sessions of one workstation") << 4 << true;
        QTest::newRow("6 workstations of one session") << 6 << false;
    }
    void roomPassesInTurn() {
        QFETCH(int, askers);
        QFETCH(bool, oneWorkstation);
        const int limit = oneWorkstation ? 5 : 8;
        // Seconds of A's counts: on PostgreSQL each of six readers needs the
        // whole budget, and its read, run again as its reply grows, fits in
        // half the limit, its turn at most.
        const double tail = oneWorkstation ? limit + 1.5 : fx->postgres() ? 1 : 3;
        setLimit("MaxFrameBytes", QString::number(16 << 20));
        setLimit("MemoryBudgetBytes", QStringLiteral("1"));
        setLimit("TransactionLimitSeconds", QString::number(limit));
        setLimit("FrameTimeoutSeconds", QString::number(limit + 5));
        auto noLimit = qScopeGuard([] { setLimit("TransactionLimitSeconds", QString()); });
        for (int i = 0; i < 3; ++i)
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog),
                     {QString(700000, QLatin1Char('w'))});
        for (int i = 0; i < 21; ++i)
            fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'big')").arg(kLog),
                     {QString(700000, QLatin1Char('b'))});
        // A count of the 'n' rows' pairs, sized to take near a second here.
        const QString count = QStringLiteral("SELECT CAST(count(*) AS TEXT) FROM %1 a, %1 b WHERE a.C_ChuLiJieGuo = 'n' "
                                             "AND b.C_ChuLiJieGuo = 'n' AND a.C_BeiZhu < b.C_BeiZhu")
                                  .arg(kLog);
        const auto addRows = [&](int from, int to) {
            fx->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %2 UNION ALL SELECT i + 1 FROM n WHERE i < %3) "
                                    "INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) SELECT 'n' || i, 'n' FROM n")
                         .arg(kLog)
                         .arg(from)
                         .arg(to));
        };
        const auto countMs = [&] {
            QElapsedTimer t;
            t.start();
            QSqlQuery q(fx->db());
            if (!q.exec(count) || !q.next()) return qint64(-1);
            return qMax<qint64>(1, t.elapsed());
        };
        int rows = 1000;
        addRows(1, rows);
        const qint64 first = countMs();
        QVERIFY(first > 0);
        const int wanted = int(qMin(30000.0, rows * std::sqrt(1000.0 / double(first))));
        if (wanted > rows) addRows(rows + 1, wanted);
        const qint64 one = countMs();
        QVERIFY(one > 0);
        const int counts = qBound(1, int(std::lround(tail * 1000 / double(one))), 5);  // 12 tables at most
        QString grow = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'big'").arg(kLog);
        for (int i = 0; i < counts; ++i) grow += QStringLiteral(" UNION ALL ") + count;

        const QHostAddress a = newWorkstationAddress();
        // Each of A's reads is answered in its turn, however they ask again:
        // well within this (some 30 s on PostgreSQL with six workstations).
        constexpr int kAskersMs = 90000;
        QElapsedTimer asking;
        asking.start();
        std::atomic<int> answered{0};
        std::vector<QString> wrong(static_cast<size_t>(askers));
        std::vector<std::thread> readers;
        for (int i = 0; i < askers; ++i)
            readers.emplace_back([&, i, from = oneWorkstation ? a : newWorkstationAddress()] {
                auto c = clientFrom(fx->port(), from);
                c->setTimeoutMs(kAskersMs);
                while (!asking.hasExpired(kAskersMs)) {
                    try {
                        if (c->query(QStringLiteral("SQL"), grow).rows.size() == 21 + counts) ++answered;
                        else wrong[size_t(i)] = QStringLiteral("rows");
                        return;
                    } catch (const WireError& e) {
                        if (e.message() != kNoRoomForReply) {
                            wrong[size_t(i)] = e.message();
                            return;
                        }
                    }
                }
                wrong[size_t(i)] = QStringLiteral("told busy for %1 s").arg(kAskersMs / 1000);
            });
        auto joined = qScopeGuard([&] {
            for (auto& t : readers) t.join();
        });
        // A's reads hold the room, and some of them wait for it.
        const int fit = fx->postgres() ? 1 : 2;
        QTRY_VERIFY_WITH_TIMEOUT(fx->memoryWaiting() >= askers - fit && fx->memoryInUse() >= fit * (32 << 20), 30000);

        // C's read in a bracket, then B's alone, each while A's reads hold the room.
        for (const bool bracket : {true, false}) {
            QString told;
            try {
                auto c = clientFrom(fx->port(), newWorkstationAddress());
                c->setTimeoutMs(60000);
                if (bracket) c->begin();
                if (c->query(QStringLiteral("SQL"), kWide).rows.size() != 4) told = QStringLiteral("rows");
                if (bracket) c->commit();
            } catch (const WireError& e) {
                told = e.message();
            }
            QCOMPARE(told, QString());
            if (!bracket) break;
            // A's reads asked again hold it again, unless they are all answered.
            QVERIFY(QTest::qWaitFor(
                [&] { return answered == askers || (fx->memoryWaiting() >= 1 && fx->memoryInUse() >= fit * (32 << 20)); }, 30000));
        }
        joined.dismiss();
        for (auto& t : readers) t.join();
        for (const QString& w : wrong) QCOMPARE(w, QString());
        QCOMPARE(int(answered), askers);
    }

    // A frame's room goes back once the frame is decoded, so a statement
    // that runs keeps none for it: its large reply takes room as any reply
    // does (a session alone always finds it, whatever the budget). The
    // budget has room for the other's frame and this one, not for the reply
    // too: with the frame's room back, the reply fits beside the other's.
    // A frame's room becomes what its decoded request holds until it is
    // done, so a statement that runs keeps its values' room and no more:
    // its large reply takes room beside them (a session alone always finds
    // it, whatever the budget). Beside another's frame the budget has room
    // for this frame, then for its values and the reply, not for the whole
    // frame's room and the reply; with less, the read, which never waits
    // holding room, is told at once.
    void frameWithLargeReply_data() {
        QTest::addColumn<bool>("othersHold");
        QTest::addColumn<bool>("roomForReply");
        QTest::newRow("alone") << false << false;
        QTest::newRow("another holds room") << true << true;
        QTest::newRow("another holds room, none for the reply") << true << false;
    }
    void frameWithLargeReply() {
        QFETCH(bool, othersHold);
        QFETCH(bool, roomForReply);
        Request read;
        read.op = Op::Query;
        read.provider = QStringLiteral("SQL");
        read.sql = kWide + QStringLiteral(" AND C_BeiZhu <> ?");
        read.params = {QString(600000, QLatin1Char('p'))};
        const QByteArray bytes = frame(encodeRequest(read));
        ServerLimits limits;
        limits.maxFrame = kCap;
        const qint64 values = ServerLimits::requestCost(read, fx->postgres());
        QVERIFY(values < cost(bytes.size()));
        setLimit("MemoryBudgetBytes", QString::number(capCost() + qMax(cost(bytes.size()), values + limits.replyCost(fx->postgres())) -
                                                      (roomForReply ? 0 : 1)));
        std::unique_ptr<Holder> other;
        if (othersHold) {
            other = std::make_unique<Holder>(fx->port());
            QVERIFY(other->start());
            QTRY_COMPARE(fx->memoryInUse(), capCost());
        }
        RawClient c(fx->port());
        QVERIFY(c.open());
        Sender send(&c, bytes);
        Reply r;
        QVERIFY(c.reply(Op::Query, &r));
        QVERIFY(send.done());
        if (roomForReply || !othersHold) {
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.result.rows.value(0).value(0).toString().size(), 700000);
        } else {
            QCOMPARE(r.error, kNoRoomForReply);
        }
        if (othersHold) QVERIFY(other->finish());
    }

    // What a request waiting for the write turn holds is its room: its
    // values as held (a photo's bytes, a text's characters two bytes each,
    // 64 bytes a value; on PostgreSQL the driver's text of the values made
    // when it runs, fourteen times the photo's bytes and seven times the
    // text's characters, taken before it waits), no more
    // and no less, until it is done; then its values are gone with its
    // room (the statement, kept for its text, keeps none of them).
    void waitingRequestHoldsItsSize() {
        // A photo that the allocator maps on its own (past its threshold,
        // which the frames before moved to a few megabytes).
        constexpr int kPhoto = 12 << 20;
        setLimit("MaxFrameBytes", QString::number(kPhoto + 4096));
        const QString tag = QStringLiteral("waiting");
        Request write;
        write.op = Op::Execute;
        write.provider = QStringLiteral("SQL");
        write.sql = QStringLiteral("INSERT INTO %1 (V_XiangPian, C_BeiZhu) VALUES (?, ?)").arg(kStaff);
        const QByteArray photo(kPhoto, 'i');
        write.params = {photo, tag};
        const qint64 held = photo.size() + 2 * tag.size() + 2 * (write.sql.size() + write.provider.size()) + 2 * 64 +
                            (fx->postgres() ? 14 * photo.size() + 7 * tag.size() : 0);
        QByteArray bytes = frame(encodeRequest(write));
        write.params.clear();
        auto a = clientFrom(fx->port(), newWorkstationAddress());
        a->begin();
        RawClient b(fx->port(), 60, 60, newWorkstationAddress().toIPv4Address());
        QVERIFY(b.open());
        const size_t mappedBefore = mappedInUse();
        QVERIFY(b.send(bytes));
        QTRY_COMPARE(WriteTurns::waiting(), 1);
        QCOMPARE(fx->memoryInUse(), held);
        a->commit();
        Reply r;
        QVERIFY(b.reply(Op::Execute, &r));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(fx->count(kStaff, QStringLiteral("C_BeiZhu = 'waiting'")), 1);
        QTRY_COMPARE(fx->memoryInUse(), qint64(0));
        const qint64 kept = qint64(mappedInUse()) - qint64(mappedBefore);
        QVERIFY2(kept < photo.size() / 4, qPrintable(QStringLiteral("%1 bytes kept").arg(kept)));
    }
};

QTEST_MAIN(TstMemoryBudget)
#include "tst_memorybudget.moc"
