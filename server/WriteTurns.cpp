#include "server/WriteTurns.h"

#include "server/EngineWords.h"

#include "server/Database.h"

#include <QElapsedTimer>
#include <QHash>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {
// The advisory lock key of the write turn on PostgreSQL.
constexpr qint64 kPgWriteTurnKey = 0x5156574954;
}  // namespace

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

    bool connect(QString* error) {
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
                                "10",
                                "qvhost",
                                nullptr};
        for (int tried = 0; tried < 2; ++tried) {
            QElapsedTimer t;
            t.start();
            conn = PQconnectdbParams(keys, values, 0);
            if (conn && PQstatus(conn) == CONNECTION_OK) return true;
            const QString said = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
            *error = QStringLiteral("无法连接数据库以取得写入顺序：%1").arg(said);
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
            if (why == PgRefusal::SlotsFull)
                *error = QStringLiteral("无法取得写入顺序，本次修改没有保存：") + pgConnectionsFullText();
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

    bool lock(int timeoutMs, QString* error) {
        const QByteArray key = QByteArray::number(kPgWriteTurnKey);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if ((!conn || PQstatus(conn) != CONNECTION_OK) && !connect(error)) return false;
            bool free = false;
            QByteArray state;
            if (ask("SELECT pg_try_advisory_lock(" + key + ")", &free, &state)) {
                if (free) return true;
                if (ask("SET lock_timeout = " + QByteArray::number(qMax(1, timeoutMs)), nullptr, &state) &&
                    ask("SELECT pg_advisory_lock(" + key + ")", nullptr, &state))
                    return true;
                if (state == "55P03") {  // lock_not_available: the wait ran out
                    *error = busyText(timeoutMs);
                    return false;
                }
                if (const QString setting = lockTableSetting(QString::fromLatin1(state), QString::fromUtf8(PQerrorMessage(conn)));
                    !setting.isEmpty()) {
                    *error = QStringLiteral("无法取得写入顺序：") + lockTableFullText(setting, false);
                    return false;
                }
            }
            // A connection the database ended (a restart, an administrator): once more on a new one.
            *error = QStringLiteral("无法取得写入顺序：%1").arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
            close();
        }
        return false;
    }

    void unlock() {
        bool freed = false;
        // Closing the connection lets go of the lock as well.
        if (!conn || !ask("SELECT pg_advisory_unlock(" + QByteArray::number(kPgWriteTurnKey) + ")", &freed, nullptr) ||
            !freed)
            close();
    }
};

struct WriteTurns::Turn::Queue {
    std::mutex m;
    std::condition_variable cv;
    quint64 next = 0;     // the ticket the next writer draws
    quint64 serving = 0;  // the ticket whose turn it is
    std::set<quint64> gaveUp;
    std::shared_ptr<Shared> shared;  // PostgreSQL

    // Past the ticket just served and every one whose writer stopped waiting.
    void advance() {
        ++serving;
        while (gaveUp.erase(serving)) ++serving;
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
    return QStringLiteral("database is locked (other writers kept it longer than %1 s)").arg(timeoutMs / 1000);
}

std::unique_ptr<WriteTurns::Turn> WriteTurns::take(const QString& databaseFile, int timeoutMs) {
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
    const bool atOnce = q->serving == ticket;
    if (!atOnce) {
        ++g_waits;
        ++g_waiting;
    }
    const bool served =
        atOnce || q->cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return q->serving == ticket; });
    if (!atOnce) --g_waiting;
    if (!served) {
        // Its turn may have come meanwhile; otherwise it is skipped when it does.
        if (q->serving == ticket)
            q->advance();
        else
            q->gaveUp.insert(ticket);
        return nullptr;
    }
    return std::unique_ptr<Turn>(new Turn(q, ticket));
}

std::unique_ptr<WriteTurns::Turn> WriteTurns::takeShared(const DbSettings& s, int timeoutMs, QString* error) {
    QElapsedTimer waited;
    waited.start();
    const QString key = QStringLiteral("postgresql\x1f%1\x1f%2\x1f%3").arg(s.data, s.catalog, s.login);
    std::unique_ptr<Turn> turn = take(key, timeoutMs);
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
    if (!shared->lock(int(qMax<qint64>(1, timeoutMs - waited.elapsed())), error)) return nullptr;
    turn->m_shared = std::move(shared);
    return turn;
}

WriteTurns::Turn::~Turn() {
    if (m_shared) m_shared->unlock();
    std::lock_guard<std::mutex> l(m_q->m);
    m_q->advance();
}
