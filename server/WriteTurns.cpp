#include "server/WriteTurns.h"

#include "server/EngineWords.h"
#include "server/TestStall.h"

#include "server/Database.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>

#include <poll.h>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// How long a fence waits for a PostgreSQL process to go. A process ends at
// its next look for interrupts; one inside a row that looks for none (a
// LIKE) can no longer commit once its connection is shut, and its writes
// go when it looks: the turn is not held for it.
constexpr int kEndBackendWaitMs = 2000;

// The lock a turn's writer takes in its own transaction (shared: it only
// marks the transaction, which the next turn's holder finds by it).
constexpr qint64 kPgWriterKey = WriteTurns::kPgKey + 1;

// What the database gives a turn granted to a server until the server has
// seen the grant (its next statement on the turn's connection sets the
// turn's whole length): one stopped while it waited holds the turn this
// long, not a whole turn.
constexpr int kSeenWithinMs = 2000;

// How often the thread keeping a place no writer waits in looks whether a
// writer took it over: a writer that does waits no longer than this for it.
constexpr int kWatchSliceMs = 20;

// For tests: the pid a turn takes its lock's process to have (0: its own).
std::atomic<int> g_lockPidGivenAgain{0};

// A virtual transaction id as pg_locks writes it (backend/local id):
// digits only, so that it may stand in a statement's text.
bool isVxid(const QByteArray& v) {
    const int slash = v.indexOf('/');
    if (slash <= 0 || slash == v.size() - 1 || v.size() > 24) return false;
    for (int i = 0; i < v.size(); ++i)
        if (i != slash && (v[i] < '0' || v[i] > '9')) return false;
    return true;
}

// A backend's start as the epoch's seconds (pg_stat_activity), likewise.
bool isEpoch(const QByteArray& t) {
    if (t.isEmpty() || t.size() > 32) return false;
    int dots = 0;
    for (char c : t) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots <= 1 && t[0] != '.';
}

// pg_locks' row of an advisory lock on a bigint key, in this database.
QByteArray advisoryRow(qint64 key) {
    return "locktype = 'advisory' AND classid = " + QByteArray::number(quint32(quint64(key) >> 32)) +
           " AND objid = " + QByteArray::number(quint32(quint64(key) & 0xffffffffu)) +
           " AND objsubid = 1 AND granted AND database = (SELECT oid FROM pg_database WHERE datname = current_database())";
}
QByteArray writersMark() { return advisoryRow(kPgWriterKey); }
}  // namespace

// The connection of this process that holds the database's advisory lock
// for the session whose turn it is: only that session uses it.
struct WriteTurns::Turn::Shared {
    DbSettings settings;
    PGconn* conn = nullptr;
    // The request for the lock is sent (Asked), its answer read as it comes
    // (Answered once all of it is in): while Asked, the process's place in
    // the database's queue.
    enum class Line { None, Asked, Answered };
    Line line = Line::None;
    bool failed = false;     // the answer: an error (its SQLSTATE and words),
    QByteArray state;
    QString said;
    bool noneLeft = false;   // or the grant, the sweep's count and the lock's transaction
    QByteArray vxid;
    // Held by whoever uses the connection: the session whose turn it is, or
    // the thread keeping a place that no writer waits in.
    std::mutex use;
    ~Shared() { close(); }

    void close() {
        if (conn) PQfinish(conn);
        conn = nullptr;
        line = Line::None;
    }

    // Within what the wait for the turn has left (libpq's least is 2 s),
    // at most 10 s a try: the process's other sessions queue behind it.
    bool connect(QString* error, const QDeadlineTimer& until) {
        close();
        QString host;
        int port = 0;
        splitHostPort(settings.data, &host, &port);
        const QByteArray h = host.toUtf8(), p = port ? QByteArray::number(port) : QByteArray(),
                         d = settings.catalog.toUtf8(), u = settings.login.toUtf8(), pw = settings.password.toUtf8();
        std::vector<const char*> keys = {"host", "port", "dbname", "user", "password", "connect_timeout", "application_name"};
        std::vector<const char*> values = {h.isEmpty() ? nullptr : h.constData(),
                                           p.isEmpty() ? nullptr : p.constData(),
                                           d.constData(),
                                           u.constData(),
                                           pw.constData(),
                                           nullptr,
                                           "qvhost"};
        for (const PgKeepAlive& k : kPgKeepAlives) {
            keys.push_back(k.key);
            values.push_back(k.value);
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        for (int tried = 0; tried < 2; ++tried) {
            const qint64 left = until.remainingTime();
            if (tried > 0 && left < 2000) break;
            const QByteArray seconds = QByteArray::number(qBound(qint64(2), left / 1000, qint64(10)));
            values[5] = seconds.constData();
            QElapsedTimer t;
            t.start();
            conn = PQconnectdbParams(keys.data(), values.data(), 0);
            if (conn && PQstatus(conn) == CONNECTION_OK) return true;
            const QString said = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
            qWarning("qvhost: the write turn's connection: %s", qUtf8Printable(said));
            *error = QStringLiteral("无法连接数据库以取得写入顺序，本次修改没有保存，请稍后重试");
            close();
            // A new backend locks what it reads at its start: a full lock
            // table refuses it (libpq's wording has no SQLSTATE; the hint
            // naming the setting comes only with "out of shared memory").
            if (const QString setting = lockTableSetting(QStringLiteral("53200"), said); !setting.isEmpty()) {
                *error = QStringLiteral("无法取得写入顺序：") + lockTableFullText(setting, false);
                return false;
            }
            // Refused for want of slots: told in words (see openDatabase).
            const PgRefusal why = t.elapsed() < kPgAskWhyWithinMs ? pgRefusalOf(settings, kPgAskWhyWithinMs) : PgRefusal::Other;
            if (const QString full = pgRefusalText(why); !full.isEmpty())
                *error = QStringLiteral("无法取得写入顺序，本次修改没有保存：") + full;
            if (why != PgRefusal::None) break;  // else a slot came free meanwhile
        }
        return false;
    }

    // One statement whose answer is a single true or false (and, in
    // *second, its row's second value); false with *state set when it failed.
    bool ask(const QByteArray& sql, bool* answer, QByteArray* state, QByteArray* second = nullptr) {
        PGresult* r = PQexec(conn, sql.constData());
        const ExecStatusType st = PQresultStatus(r);
        const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
        if (ok && answer) *answer = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
        if (ok && second) *second = PQntuples(r) == 1 && PQnfields(r) > 1 ? QByteArray(PQgetvalue(r, 0, 1)) : QByteArray();
        if (!ok && state) *state = QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        return ok;
    }

    // What came on the connection is read without waiting; the database's
    // last words are followed by the end of the stream, waited for a moment.
    bool ended() {
        for (int i = 0, waitMs = 0; i < 4 && conn && PQstatus(conn) == CONNECTION_OK; ++i, waitMs = 100) {
            pollfd p{PQsocket(conn), POLLIN, 0};
            if (p.fd < 0 || ::poll(&p, 1, waitMs) <= 0) break;
            PQconsumeInput(conn);
        }
        return !conn || PQstatus(conn) != CONNECTION_OK;
    }

    // Sends sql without waiting for its answer.
    void send(const QByteArray& sql) {
        failed = noneLeft = false;
        state.clear();
        said.clear();
        vxid.clear();
        line = Line::Answered;
        if (PQsendQuery(conn, sql.constData())) {
            line = Line::Asked;
            return;
        }
        failed = true;
        said = QString::fromUtf8(PQerrorMessage(conn));
    }

    // Reads the answer as it comes: true once all of it is in, false when
    // until passed first. A connection that broke is closed, its words kept.
    bool answerBy(const QDeadlineTimer& until) {
        for (;;) {
            if (!PQconsumeInput(conn)) {
                failed = true;
                said = QString::fromUtf8(PQerrorMessage(conn));
                close();
                line = Line::Answered;
                return true;
            }
            while (!PQisBusy(conn)) {
                PGresult* r = PQgetResult(conn);
                if (!r) {
                    line = Line::Answered;
                    return true;
                }
                const ExecStatusType st = PQresultStatus(r);
                if (st == PGRES_TUPLES_OK) {
                    noneLeft = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
                    vxid = PQntuples(r) == 1 && PQnfields(r) > 1 ? QByteArray(PQgetvalue(r, 0, 1)) : QByteArray();
                } else if (st != PGRES_COMMAND_OK && !failed) {
                    failed = true;
                    state = QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE));
                    said = QString::fromUtf8(PQresultErrorMessage(r));
                }
                PQclear(r);
            }
            const qint64 left = until.remainingTime();
            if (left == 0) return false;
            pollfd p{PQsocket(conn), POLLIN, 0};
            ::poll(&p, 1, int(qBound(qint64(1), left, qint64(1000))));
        }
    }

    // Leaves the database's queue on c, a connection taken from here: the
    // request is cancelled and its answer (the cancel, or the grant that
    // came first) waited for a moment; then c is closed, so that a cancel
    // that came late stops nothing. A database that cannot be reached keeps
    // the caller alone waiting.
    static void leave(PGconn* c) {
        if (PGcancel* k = PQgetCancel(c)) {
            char why[256];
            PQcancel(k, why, sizeof why);
            PQfreeCancel(k);
        }
        const QDeadlineTimer until(kEndBackendWaitMs);
        for (bool done = false; !done && !until.hasExpired() && PQconsumeInput(c);) {
            while (!done && !PQisBusy(c))
                if (PGresult* r = PQgetResult(c))
                    PQclear(r);
                else
                    done = true;
            pollfd p{PQsocket(c), POLLIN, 0};
            if (!done) ::poll(&p, 1, int(qBound(qint64(1), until.remainingTime(), qint64(100))));
        }
        PQfinish(c);
    }
    PGconn* takeConnection() {
        PGconn* c = conn;
        conn = nullptr;
        line = Line::None;
        return c;
    }
    void leaveLine() {
        if (line == Line::Asked)
            leave(takeConnection());
        else
            close();
    }

    // Asks once, in one message: a process that first tried the lock, found
    // it held and then asked to wait for it could find it taken again in
    // between by the process whose turn just ended.
    // The lock is held in a transaction of this connection whose
    // idle_in_transaction_session_timeout is the turn's length (holdMs; 0:
    // none), so the database's own clock ends a turn whose process stopped
    // answering (stopped, hung, asleep): nothing of that process can then
    // keep the others out. Until the process has seen the grant the turn
    // lasts kSeenWithinMs, so one stopped while it waited for the turn holds
    // it no longer than that.
    // The wait in the database's queue has no bound of its own there: the
    // server ends it (leaveLine) once none of its writers waits in it, and a
    // process that stopped meanwhile is granted the lock in its turn and
    // holds it kSeenWithinMs, as above.
    // A place asked for already (kept when a writer's wait ran out) is taken
    // over as it stands.
    // *lockVxid: the lock's transaction, which no later transaction shares.
    // *busy when the wait ran out, the place still Asked; else *error.
    bool lock(int timeoutMs, int holdMs, QByteArray* lockVxid, bool* busy, QString* error) {
        const QDeadlineTimer until(timeoutMs);
        const int unseenMs = holdMs > 0 ? qMin(holdMs, kSeenWithinMs) : 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (line == Line::None) {
                if ((!conn || PQstatus(conn) != CONNECTION_OK) && !connect(error, until)) return false;
                // The writers a turn that is over left are counted and ended
                // in the same message, once the lock is had, and the lock's
                // transaction read in the same look at pg_locks.
                send("BEGIN; SET LOCAL lock_timeout = 0; SET LOCAL idle_in_transaction_session_timeout = " +
                     QByteArray::number(unseenMs) + "; SELECT pg_advisory_xact_lock(" +
                     QByteArray::number(WriteTurns::kPgKey) + "); " + endWriters());
            }
            if (line == Line::Asked && !answerBy(until)) {
                *busy = true;
                return false;
            }
            line = Line::None;
            *lockVxid = vxid;
            if (!failed) {
                // Seen: the turn's whole length from here. A grant the
                // database took back meanwhile (this process was stopped or
                // that slow) is waited for once more, on a new connection,
                // within what the wait has left.
                if (holdMs > unseenMs &&
                    !ask("SET LOCAL idle_in_transaction_session_timeout = " + QByteArray::number(holdMs), nullptr, &state)) {
                    qWarning("qvhost: the write turn's lock: %s", PQerrorMessage(conn));
                    *error = QStringLiteral("无法取得写入顺序，本次修改没有保存，请稍后重试");
                    close();
                    if (until.hasExpired()) return false;
                    continue;
                }
                if (!isVxid(*lockVxid)) {
                    qWarning("qvhost: the write turn's lock is not in pg_locks");
                    *error = QStringLiteral("无法取得写入顺序，本次修改没有保存，请稍后重试");
                    close();
                    return false;
                }
                if (noneLeft || waitStaleWritersGone()) return true;
                qWarning("qvhost: the write turn's lock: %s", PQerrorMessage(conn));
                *error = QStringLiteral("无法取得写入顺序，本次修改没有保存，请稍后重试");
                close();
                return false;
            }
            if (conn && PQstatus(conn) == CONNECTION_OK) ask("ROLLBACK", nullptr, nullptr);
            if (const QString setting = lockTableSetting(QString::fromLatin1(state), said); !setting.isEmpty()) {
                *error = QStringLiteral("无法取得写入顺序：") + lockTableFullText(setting, false);
                return false;
            }
            // A connection the database ended (a restart, an administrator): once more on a new one.
            qWarning("qvhost: the write turn's lock: %s", qUtf8Printable(said));
            *error = QStringLiteral("无法取得写入顺序，本次修改没有保存，请稍后重试");
            close();
        }
        return false;
    }

    // Whoever still holds the writers' mark now that this process has the
    // turn wrote in a turn that is over: one whose server stopped answering
    // after the database took its turn back, or one a fence could not wait
    // for. Its process is ended before this turn's writer begins, so two
    // writers never overlap; one that looks for no interrupt can no longer
    // commit once ended, and is not waited for past a moment.
    // True when there were none; second, this process's transaction that
    // holds the turn's lock. A holder is named by its holding the mark in the
    // same statement that ends it, never by a pid read before. One scan of
    // pg_locks: the statement is planned each time, inside the turn, and a
    // second reference to the view costs more than the rest of the message
    // (0.4 ms; bench/README.md, the shop day).
    static QByteArray endWriters() {
        return "SELECT count(pg_terminate_backend(pid)) FILTER (WHERE " + writersMark() +
               " AND pid <> pg_backend_pid()) = 0, min(virtualtransaction) FILTER (WHERE " +
               advisoryRow(WriteTurns::kPgKey) + " AND pid = pg_backend_pid()) FROM pg_locks";
    }
    bool waitStaleWritersGone() {
        qWarning("qvhost: a writer of a turn that is over was still in the database: its process is ended");
        const QByteArray left = "SELECT NOT EXISTS (SELECT 1 FROM pg_locks WHERE " + writersMark() + ")";
        const QDeadlineTimer until(kEndBackendWaitMs);
        bool gone = false;
        while (!until.hasExpired() && ask(left, &gone, nullptr) && !gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return PQstatus(conn) == CONNECTION_OK;
    }

    void unlock() {
        // Closing the connection lets go of the lock as well.
        if (!conn || PQtransactionStatus(conn) != PQTRANS_INTRANS || !ask("ROLLBACK", nullptr, nullptr)) close();
    }
};

struct WriteTurns::Turn::Queue {
    struct Waiter {
        quint64 ticket;
        QString workstation;
    };
    std::mutex m;
    std::condition_variable cv;
    quint64 next = 0;         // the ticket the next writer draws
    bool held = false;
    quint64 holder = 0;       // the ticket whose turn it is, while held
    // PostgreSQL: the holder is a place in the database's queue that no
    // writer waits in, kept for keptFor's workstation, whose writer's wait
    // there ran out.
    bool kept = false;
    QString keptFor;
    QString holderWorkstation;  // the holder's, and the turn it had last before
    quint64 lastBefore = 0;
    quint64 turns = 0;        // turns given so far
    std::vector<Waiter> waiting;  // in the order they asked
    // The turn each workstation last had (turns then); one that had none,
    // or none since every waiting one had theirs, is 0.
    QHash<QString, quint64> lastTurn;
    std::shared_ptr<Shared> shared;  // PostgreSQL

    void give(quint64 ticket, const QString& workstation) {
        held = true;
        holder = ticket;
        holderWorkstation = workstation;
        lastBefore = lastTurn.value(workstation);
        lastTurn[workstation] = ++turns;
        // What ranks no waiting workstation behind another is forgotten.
        quint64 oldest = turns;
        for (const Waiter& w : waiting) oldest = qMin(oldest, lastTurn.value(w.workstation));
        for (auto it = lastTurn.begin(); it != lastTurn.end();)
            it = it.value() < oldest ? lastTurn.erase(it) : std::next(it);
    }

    // The turn ends: to the waiting workstation that had it longest ago,
    // its earliest writer.
    void handOn() {
        held = false;
        if (waiting.empty()) return;
        auto best = waiting.begin();
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if (lastTurn.value(it->workstation) < lastTurn.value(best->workstation)) best = it;
        const Waiter w = *best;
        waiting.erase(best);
        give(w.ticket, w.workstation);
        cv.notify_all();
    }
};

namespace {
std::atomic<quint64> g_waits{0};
std::atomic<int> g_waiting{0};
std::atomic<quint64> g_revocations{0};

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct WriteTurns::Turn::Lease {
    enum class State { Held, Ended, Revoking, Revoked };
    std::mutex m;
    std::condition_variable cv;
    State state = State::Held;
    Fence fence;
    qint64 deadlineMs = 0;
    Turn* turn = nullptr;  // alive while Held or Revoking: ~Turn waits for the keeper

    // On the keeper's thread: the holder fenced first, then the turn passed on.
    void takeBack() {
        {
            std::lock_guard<std::mutex> l(m);
            if (state != State::Held) return;
            state = State::Revoking;
        }
        qWarning("qvhost: a write turn reached its deadline: its transaction is undone and the turn passed on");
        try {
            fence();
        } catch (...) {
            qWarning("qvhost: undoing a transaction at its deadline failed");
        }
        turn->letGo();
        ++g_revocations;
        std::lock_guard<std::mutex> l(m);
        state = State::Revoked;
        cv.notify_all();
    }
};

namespace {

// One thread of the process keeps every lease's deadline, so that no turn
// depends on its holder's thread to end.
class Keeper {
public:
    using LeasePtr = std::shared_ptr<WriteTurns::Turn::Lease>;
    static Keeper& instance() {
        // Never destroyed: leases may still end while the program exits.
        static Keeper* const k = new Keeper;
        return *k;
    }
    void add(qint64 atMs, const LeasePtr& lease) {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_due.emplace(atMs, lease);
        }
        m_cv.notify_all();
    }

private:
    Keeper() {
        try {
            std::thread([this] { loop(); }).detach();
        } catch (const std::system_error& e) {
            qWarning("qvhost: write turns are not taken back at their deadline: %s", e.what());
        }
    }
    void loop() {
        std::unique_lock<std::mutex> l(m_mutex);
        for (;;) {
            if (m_due.empty()) {
                m_cv.wait(l);
                continue;
            }
            const qint64 first = m_due.begin()->first;
            const qint64 now = nowMs();
            if (first > now) {
                m_cv.wait_for(l, std::chrono::milliseconds(first - now));
                continue;
            }
            std::weak_ptr<WriteTurns::Turn::Lease> next = m_due.begin()->second;
            m_due.erase(m_due.begin());
            l.unlock();
            if (LeasePtr lease = next.lock()) lease->takeBack();
            l.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::multimap<qint64, std::weak_ptr<WriteTurns::Turn::Lease>> m_due;
};

}  // namespace

quint64 WriteTurns::revocations() { return g_revocations.load(std::memory_order_relaxed); }

WriteTurns::Turn::Turn(std::shared_ptr<Queue> q, quint64 ticket) : m_q(std::move(q)), m_ticket(ticket) {}

void WriteTurns::Turn::lease(qint64 deadlineMs, Fence fence) {
    auto lease = std::make_shared<Lease>();
    lease->fence = std::move(fence);
    lease->deadlineMs = deadlineMs;
    lease->turn = this;
    m_lease = lease;
    Keeper::instance().add(deadlineMs, lease);
}

qint64 WriteTurns::Turn::msLeft() const { return m_lease ? qMax<qint64>(0, m_lease->deadlineMs - nowMs()) : -1; }

bool WriteTurns::Turn::revoked() const {
    if (!m_lease) return false;
    std::lock_guard<std::mutex> l(m_lease->m);
    return m_lease->state == Lease::State::Revoking || m_lease->state == Lease::State::Revoked;
}

quint64 WriteTurns::waits() { return g_waits.load(std::memory_order_relaxed); }

int WriteTurns::waiting() { return g_waiting.load(std::memory_order_relaxed); }

QString WriteTurns::busyText(int timeoutMs) {
    return QStringLiteral("其它工作站正在保存数据，本次修改等候 %1 秒仍未轮到，没有保存，请稍后重试")
        .arg(qRound(timeoutMs / 1000.0));
}

std::unique_ptr<WriteTurns::Turn> WriteTurns::take(const QString& databaseFile, const QString& workstation,
                                                   int timeoutMs) {
    static std::mutex registryLock;
    static QHash<QString, std::shared_ptr<Turn::Queue>> queues;
    std::shared_ptr<Turn::Queue> q;
    {
        std::lock_guard<std::mutex> l(registryLock);
        auto& slot = queues[databaseFile];
        if (!slot) slot = std::make_shared<Turn::Queue>();
        q = slot;
    }
    std::unique_lock<std::mutex> l(q->m);
    const quint64 ticket = q->next++;
    // A place kept in the database's queue: a writer of the workstation it
    // is kept for waits in it, or of one ranked before that.
    if (!q->held || (q->kept && (workstation == q->keptFor ||
                                 q->lastTurn.value(workstation) < q->lastTurn.value(q->keptFor)))) {
        q->kept = false;
        q->give(ticket, workstation);
        return std::unique_ptr<Turn>(new Turn(q, ticket));
    }
    q->waiting.push_back({ticket, workstation});
    ++g_waits;
    ++g_waiting;
    const auto mine = [&] { return q->held && q->holder == ticket; };
    const bool served = q->cv.wait_for(l, std::chrono::milliseconds(timeoutMs), mine);
    --g_waiting;
    if (!served) {
        // Its turn may have come meanwhile: it goes on to the next.
        if (mine())
            q->handOn();
        else
            q->waiting.erase(std::find_if(q->waiting.begin(), q->waiting.end(),
                                          [&](const Turn::Queue::Waiter& w) { return w.ticket == ticket; }));
        return nullptr;
    }
    return std::unique_ptr<Turn>(new Turn(q, ticket));
}

std::unique_ptr<WriteTurns::Turn> WriteTurns::takeShared(const DbSettings& s, const QString& workstation, int timeoutMs,
                                                         int holdMs, QString* error) {
    QElapsedTimer waited;
    waited.start();
    const QString key = QStringLiteral("postgresql\x1f%1\x1f%2\x1f%3").arg(s.data, s.catalog, s.login);
    std::unique_ptr<Turn> turn = take(key, workstation, timeoutMs);
    if (!turn) {
        *error = busyText(timeoutMs);
        return nullptr;
    }
    teststall::at("line");  // the process's place in the database's queue had (a kept one taken over)
    std::shared_ptr<Turn::Shared> shared;
    {
        std::lock_guard<std::mutex> l(turn->m_q->m);
        if (!turn->m_q->shared) turn->m_q->shared = std::make_shared<Turn::Shared>();
        shared = turn->m_q->shared;
    }
    // Only the session whose turn it is gets here (a thread keeping the
    // place it takes over may still look at the connection a moment).
    std::unique_lock<std::mutex> use(shared->use);
    if (shared->settings != s) {
        shared->leaveLine();
        shared->settings = s;
    }
    bool busy = false;
    QByteArray vxid;
    if (!shared->lock(int(qMax<qint64>(1, timeoutMs - waited.elapsed())), qMax(0, holdMs), &vxid, &busy, error)) {
        if (busy) *error = busyText(timeoutMs);
        if (shared->line == Turn::Shared::Line::Asked) Turn::keepPlace(std::move(turn), shared);
        return nullptr;
    }
    const int givenAgain = g_lockPidGivenAgain.load();
    turn->m_lockPid = givenAgain ? givenAgain : PQbackendPID(shared->conn);
    turn->m_lockVxid = vxid;
    turn->m_shared = std::move(shared);
    return turn;
}

void WriteTurns::takeLockPidAs(int pid) { g_lockPidGivenAgain = pid; }

// The writer's wait ran out in the database's queue: its place there stays
// the process's turn, and its workstation's rank in the process is what it
// was (it had no turn). A writer of the process ranked before it that waits
// has the place at once; else the place is kept kKeepPlaceMs for the
// workstation's next writer (take), by a thread that hands it to the
// process's waiting writer when the lock is granted or the time is up,
// and with none lets the lock go at once or leaves the queue. One caller
// holds the connection's use.
void WriteTurns::Turn::keepPlace(std::unique_ptr<Turn> turn, const std::shared_ptr<Shared>& shared) {
    const std::shared_ptr<Queue> q = turn->m_q;
    const quint64 ticket = turn->m_ticket;
    turn->m_placeKept = true;
    {
        std::lock_guard<std::mutex> l(q->m);
        const QString mine = q->holderWorkstation;
        q->lastTurn[mine] = q->lastBefore;
        const quint64 rank = q->lastTurn.value(mine);
        if (std::any_of(q->waiting.begin(), q->waiting.end(),
                        [&](const Queue::Waiter& w) { return q->lastTurn.value(w.workstation) < rank; })) {
            q->handOn();
            return;
        }
        q->kept = true;
        q->keptFor = mine;
        try {
            std::thread([q, shared, ticket] { watchPlace(q, shared, ticket); }).detach();
            return;
        } catch (const std::system_error& e) {
            qWarning("qvhost: a place in the write turn's queue cannot be kept: %s", e.what());
            q->kept = false;
        }
    }
    shared->leaveLine();
    std::lock_guard<std::mutex> l(q->m);
    q->handOn();
}

void WriteTurns::Turn::watchPlace(const std::shared_ptr<Queue>& q, const std::shared_ptr<Shared>& shared,
                                  quint64 ticket) {
    const QDeadlineTimer until(kKeepPlaceMs);
    const auto mine = [&] { return q->held && q->holder == ticket && q->kept; };
    for (;;) {
        std::unique_lock<std::mutex> use(shared->use);
        {
            std::lock_guard<std::mutex> l(q->m);
            if (!mine()) return;  // a writer took it over
        }
        if (shared->line == Shared::Line::Asked) shared->answerBy(QDeadlineTimer(kWatchSliceMs));
        {
            std::lock_guard<std::mutex> l(q->m);
            if (!mine()) return;  // the writer reads what came
            if (shared->line == Shared::Line::Asked && !until.hasExpired()) continue;
            q->kept = false;  // from here a writer that comes waits for the process's turn
            if (!q->waiting.empty()) {
                q->handOn();  // the place, or the lock granted, is the next waiting writer's
                return;
            }
        }
        PGconn* leaving = nullptr;
        if (shared->line == Shared::Line::Asked) {
            leaving = shared->takeConnection();  // the next writer asks on a new one
        } else {
            // Granted (or refused) with no writer in it: let go at once.
            shared->line = Shared::Line::None;
            shared->unlock();
        }
        use.unlock();
        {
            std::lock_guard<std::mutex> l(q->m);
            q->handOn();
        }
        if (leaving) Shared::leave(leaving);
        return;
    }
}

// The mark comes first: a holder that takes the turn after the check found
// it held finds this transaction by its mark and ends it.
// The turn's lock is named by its transaction (a virtual transaction id:
// the backend's slot and a count that goes on across the slot's backends),
// which no later transaction is given while the database runs; the check
// runs on a connection opened before the grant, so in the same run. A pid
// alone is given again to a later process.
QString WriteTurns::Turn::writerCheck() const {
    if (!m_shared) return QString();
    return QString::fromLatin1("WITH w AS MATERIALIZED (SELECT pg_advisory_xact_lock_shared(" +
                               QByteArray::number(kPgWriterKey) + ")) SELECT EXISTS (SELECT 1 FROM pg_locks WHERE " +
                               advisoryRow(kPgKey) + " AND pid = " + QByteArray::number(m_lockPid) +
                               " AND virtualtransaction = '" + m_lockVxid + "') FROM w");
}

bool WriteTurns::Turn::connectionEnded() {
    if (!m_shared) return false;
    if (!m_lease) return m_shared->ended();
    // The keeper's fence uses the connection once it takes the turn back.
    std::lock_guard<std::mutex> l(m_lease->m);
    return m_lease->state == Lease::State::Held && m_shared->ended();
}

void WriteTurns::Turn::letGo() {
    if (m_shared) m_shared->unlock();
    std::lock_guard<std::mutex> l(m_q->m);
    m_q->handOn();
}

WriteTurns::Turn::~Turn() {
    if (m_placeKept) return;  // the process's turn stays with its place in the database's queue
    if (m_lease) {
        std::unique_lock<std::mutex> l(m_lease->m);
        if (m_lease->state != Lease::State::Held) {
            // Taken back: the keeper passes it on; its fence may still use
            // what this turn's holder owns.
            m_lease->cv.wait(l, [this] { return m_lease->state == Lease::State::Revoked; });
            return;
        }
        m_lease->state = Lease::State::Ended;
    }
    letGo();
}

bool WriteTurns::Turn::endBackend(int pid, const QByteArray& started) {
    if (!m_shared || pid <= 0 || !isEpoch(started)) return false;
    Shared& s = *m_shared;
    const QDeadlineTimer until(kEndBackendWaitMs);
    // The process by its pid and its start: once it has gone (the next
    // holder ended it while this server was stopped) its pid may be a later
    // process's, which is not touched.
    const QByteArray it = "pid = " + QByteArray::number(pid) + " AND extract(epoch FROM backend_start) = " + started;
    // Only a process still there: one the next holder ended already is not
    // looked for in the database's log.
    const QByteArray end = "SELECT pg_stat_clear_snapshot(); SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " + it;
    // The turn's transaction keeps what it read of pg_stat_activity till it ends.
    const QByteArray gone = "SELECT pg_stat_clear_snapshot(); SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE " + it + ")";
    bool asked = false;
    while (!until.hasExpired()) {
        QString error;
        if ((!s.conn || PQstatus(s.conn) != CONNECTION_OK) && !s.connect(&error, until)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        bool isGone = false;
        if (!asked) asked = s.ask(end, nullptr, nullptr);
        if (s.ask(gone, &isGone, nullptr) && isGone) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    qWarning("qvhost: a database process past its turn's deadline has not ended yet; its connection is shut");
    return false;
}

QString WriteTurns::transactionFate(const DbSettings& settings, const QByteArray& txid, QString* error) {
    Turn::Shared s;
    s.settings = settings;
    if (!s.connect(error, QDeadlineTimer(10000))) return QString();
    const char* values[] = {txid.constData()};
    PGresult* r = PQexecParams(s.conn, "SELECT txid_status($1::bigint)", 1, nullptr, values, nullptr, nullptr, 0);
    QString fate;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) fate = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return fate;
}
