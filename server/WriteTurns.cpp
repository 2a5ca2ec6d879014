#include "server/WriteTurns.h"

#include "server/EngineWords.h"

#include "server/Database.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <algorithm>
#include <vector>

// The connection of this process that holds the database's advisory lock
// for the session whose turn it is: only that session uses it.
struct WriteTurns::Turn::Shared {
    DbSettings settings;
    PGconn* conn = nullptr;
    ~Shared() { close(); }

    void close() {
        if (conn) PQfinish(conn);
        conn = nullptr;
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
        const char* keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", "application_name", nullptr};
        const char* values[] = {h.isEmpty() ? nullptr : h.constData(),
                                p.isEmpty() ? nullptr : p.constData(),
                                d.constData(),
                                u.constData(),
                                pw.constData(),
                                nullptr,
                                "qvhost",
                                nullptr};
        for (int tried = 0; tried < 2; ++tried) {
            const qint64 left = until.remainingTime();
            if (tried > 0 && left < 2000) break;
            const QByteArray seconds = QByteArray::number(qBound(qint64(2), left / 1000, qint64(10)));
            values[5] = seconds.constData();
            QElapsedTimer t;
            t.start();
            conn = PQconnectdbParams(keys, values, 0);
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

    // One statement whose answer is a single true or false; false with
    // *state set when it failed.
    bool ask(const QByteArray& sql, bool* answer, QByteArray* state) {
        PGresult* r = PQexec(conn, sql.constData());
        const ExecStatusType st = PQresultStatus(r);
        const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
        if (ok && answer) *answer = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
        if (!ok && state) *state = QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        return ok;
    }

    // Asks once, in one message: a process that first tried the lock, found
    // it held and then asked to wait for it could find it taken again in
    // between by the process whose turn just ended.
    // *busy when the wait ran out, else *error.
    bool lock(int timeoutMs, bool* busy, QString* error) {
        const QDeadlineTimer until(timeoutMs);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if ((!conn || PQstatus(conn) != CONNECTION_OK) && !connect(error, until)) return false;
            const QByteArray wait = "SET lock_timeout = " + QByteArray::number(qMax<qint64>(1, until.remainingTime())) +
                                    "; SELECT pg_advisory_lock(" + QByteArray::number(WriteTurns::kPgKey) + ")";
            QByteArray state;
            if (ask(wait, nullptr, &state)) return true;
            if (state == "55P03") {  // lock_not_available: the wait ran out
                *busy = true;
                return false;
            }
            if (const QString setting = lockTableSetting(QString::fromLatin1(state), QString::fromUtf8(PQerrorMessage(conn)));
                !setting.isEmpty()) {
                *error = QStringLiteral("无法取得写入顺序：") + lockTableFullText(setting, false);
                return false;
            }
            // A connection the database ended (a restart, an administrator): once more on a new one.
            qWarning("qvhost: the write turn's lock: %s", PQerrorMessage(conn));
            *error = QStringLiteral("无法取得写入顺序，本次修改没有保存，请稍后重试");
            close();
        }
        return false;
    }

    void unlock() {
        bool freed = false;
        // Closing the connection lets go of the lock as well.
        if (!conn || !ask("SELECT pg_advisory_unlock(" + QByteArray::number(WriteTurns::kPgKey) + ")", &freed, nullptr) ||
            !freed)
            close();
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
    quint64 turns = 0;        // turns given so far
    std::vector<Waiter> waiting;  // in the order they asked
    // The turn each workstation last had (turns then); one that had none,
    // or none since every waiting one had theirs, is 0.
    QHash<QString, quint64> lastTurn;
    std::shared_ptr<Shared> shared;  // PostgreSQL

    void give(quint64 ticket, const QString& workstation) {
        held = true;
        holder = ticket;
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
}  // namespace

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
    if (!q->held) {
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
                                                         QString* error) {
    QElapsedTimer waited;
    waited.start();
    const QString key = QStringLiteral("postgresql\x1f%1\x1f%2\x1f%3").arg(s.data, s.catalog, s.login);
    std::unique_ptr<Turn> turn = take(key, workstation, timeoutMs);
    if (!turn) {
        *error = busyText(timeoutMs);
        return nullptr;
    }
    std::shared_ptr<Turn::Shared> shared;
    {
        std::lock_guard<std::mutex> l(turn->m_q->m);
        if (!turn->m_q->shared) turn->m_q->shared = std::make_shared<Turn::Shared>();
        shared = turn->m_q->shared;
    }
    // Only the session whose turn it is gets here.
    if (shared->settings != s) {
        shared->close();
        shared->settings = s;
    }
    bool busy = false;
    if (!shared->lock(int(qMax<qint64>(1, timeoutMs - waited.elapsed())), &busy, error)) {
        if (busy) *error = busyText(timeoutMs);
        return nullptr;
    }
    turn->m_shared = std::move(shared);
    return turn;
}

WriteTurns::Turn::~Turn() {
    if (m_shared) m_shared->unlock();
    std::lock_guard<std::mutex> l(m_q->m);
    m_q->handOn();
}
