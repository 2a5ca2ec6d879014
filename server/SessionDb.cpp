#include "server/SessionDb.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/ui/AppError.h"
#include "platform/wire/Protocol.h"
#include "server/LogLines.h"
#include "server/SqliteGuard.h"
#include "server/TestStall.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <poll.h>
#include <sys/socket.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// PostgreSQL's own statement_timeout stands a second behind the server's
// watch, which stops a statement at its limit and tells its client: the
// database's own ends only one the watch could not.
int behindTheWatch(int statementTimeoutMs) { return statementTimeoutMs > 0 ? statementTimeoutMs + 1000 : 0; }

QAtomicInteger<quint64> g_counter;

PGconn* pgHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// The database process at the other end of pg, when it runs on this
// machine: the connection's peer is a local socket, a loopback address or
// this machine's own address on it, and the process of that pid carries
// the connection in its title ("[local]", or this end's port), so that a
// pid of another machine or of a container is never read as ours. 0 when
// it is not ours to read.
qint64 localBackendPid(PGconn* pg, const QSqlDatabase& db) {
    const int fd = PQsocket(pg);
    sockaddr_storage peer{}, self{};
    socklen_t peerLen = sizeof peer, selfLen = sizeof self;
    if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLen) != 0)
        return 0;
    QByteArray mark;
    if (peer.ss_family == AF_UNIX) {
        mark = "[local]";
    } else if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
        const QHostAddress there(reinterpret_cast<const sockaddr*>(&peer));
        const QHostAddress here(reinterpret_cast<const sockaddr*>(&self));
        if (!there.isLoopback() && !there.isEqual(here)) return 0;
        const quint16 port = ntohs(self.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(&self)->sin_port
                                                              : reinterpret_cast<const sockaddr_in6*>(&self)->sin6_port);
        mark = "(" + QByteArray::number(port) + ")";
    } else {
        return 0;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next()) return 0;
    const qint64 pid = q.value(0).toLongLong();
    QFile title(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (pid <= 0 || !title.open(QIODevice::ReadOnly)) return 0;
    const QByteArray t = title.read(4096);
    return t.startsWith("postgres: ") && t.contains(mark) ? pid : 0;
}

// The soft limit on the address space of process pid: -1 unlimited, 0 not
// read.
qint64 addressSpaceLimit(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith("Max address space")) continue;
        const QByteArray soft = line.mid(int(qstrlen("Max address space"))).simplified().split(' ').value(0);
        if (soft == "unlimited") return -1;
        bool ok = false;
        const qint64 bytes = soft.toLongLong(&ok);
        return ok ? bytes : 0;
    }
    return 0;
}

}  // namespace

// Not file-local: SessionDb::Handles holds one.
struct FileId {
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId& o) const { return valid && o.valid && dev == o.dev && ino == o.ino; }
};

namespace {

FileId fileId(const QString& path) {
    FileId id;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        id.valid = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    return id;
}

QString sqliteFile(const QString& dir, const DbSettings& s) { return QDir(dir).absoluteFilePath(s.catalog.trimmed()); }

}  // namespace

namespace {
// An apply makes one statement per table and set of changed columns, a
// window a handful.
constexpr int kMaxStatements = 64;
}  // namespace

namespace {
QAtomicInteger<qint64> g_keptChars;
}  // namespace

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() { clear(); }

qint64 StatementCache::keptChars() { return g_keptChars.loadRelaxed(); }

StatementCache::Entry* StatementCache::find(const QString& sql) const {
    auto it = m_entries.constFind(sql);
    return it == m_entries.constEnd() ? nullptr : it->get();
}

StatementCache::Entry* StatementCache::insert(const QString& sql, std::unique_ptr<QSqlQuery> query, int placeholders,
                                              qint64 bytes, qint64 work) {
    while (!m_order.isEmpty() && (m_entries.size() >= kMaxStatements || m_bytes + bytes > kMaxBytes)) {
        const QString oldest = m_order.takeFirst();
        g_keptChars -= oldest.size();
        m_bytes -= m_entries.value(oldest)->bytes;
        m_entries.remove(oldest);
    }
    g_keptChars += sql.size();
    m_bytes += bytes;
    auto e = std::make_shared<Entry>();
    e->query = std::move(query);
    e->placeholders = placeholders;
    e->bytes = bytes;
    e->work = work;
    m_entries.insert(sql, e);
    m_order.append(sql);
    return e.get();
}

void StatementCache::finishAll() {
    for (const auto& e : std::as_const(m_entries)) e->query->finish();
}

void StatementCache::clear() {
    for (const QString& sql : std::as_const(m_order)) g_keptChars -= sql.size();
    m_entries.clear();
    m_order.clear();
    m_bytes = 0;
}

struct SessionDb::Handles {
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    // Shared with a cancel on its way, which may outlive the connection.
    std::shared_ptr<PGcancel> cancel;
    QByteArray started;  // PostgreSQL: the backend's start (backendStart)
    FileId file;
};



QString storedTextRefusal(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return QString();
    return wire::storedTextFits(*static_cast<const QString*>(value.constData())) ? QString() : wire::storedTextTooLong();
}

namespace {
struct PictureColumn {
    const char* table;
    const char* column;
};
const PictureColumn kPictureColumns[] = {{"YGJBZL_YuanGongJibenXinXi_SJB", "V_XiangPian"}};
}  // namespace

bool isPictureColumn(const QString& table, const QString& column) {
    for (const PictureColumn& p : kPictureColumns)
        if (table.compare(QLatin1String(p.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(p.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool hasPictureColumn(const char* table) {
    for (const PictureColumn& p : kPictureColumns)
        if (qstricmp(table, p.table) == 0) return true;
    return false;
}

QString storedValueRefusal(const QString& table, const QString& column, const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray &&
        storedBytesWeight(static_cast<const QByteArray*>(value.constData())->size()) > kMaxStoredText &&
        !isPictureColumn(table, column))
        return wire::storedTextTooLong();
    return storedTextRefusal(value);
}

QString trimOfASetRefused() { return QStringLiteral("不允许在语句中使用 TRIM 去掉空格以外的字符"); }

QString likePatternTooLong() { return wire::searchTextTooLong(); }

namespace {
// The engine's own default: a checkpoint once the log passes 1,000 pages.
constexpr int kCheckpointFrames = 1000;
int walFrames(void* frames, sqlite3*, const char*, int n) {
    static_cast<std::atomic<int>*>(frames)->store(n);
    return SQLITE_OK;
}
}  // namespace

SessionDb::SessionDb() : h(std::make_unique<Handles>()), m_name(QStringLiteral("qvsession-%1").arg(++g_counter)) {}

SessionDb::~SessionDb() { close(); }

bool SessionDb::run(const QString& sql, QString* error) {
    QSqlQuery q(m_db);
    if (q.exec(sql)) return true;
    if (error) *error = sqlErrorText(q.lastError());
    return false;
}

bool SessionDb::acquire(const QString& dir, int statementTimeoutMs, QString* error, int idleInTransactionMs) {
    InEngine use(this);
    const QString iniPath = QDir(dir).filePath(QStringLiteral("IP.ini"));
    if (!m_ini || m_ini->path() != iniPath) {
        m_ini = std::make_unique<IniFile>(iniPath);
        m_known = false;
    }
    // Read again only when the file or the key to unscramble it changed.
    const QByteArray key = InstallSettings::serverKey();
    if (!m_known || key != m_knownKey || m_ini->changedSinceLastRead()) {
        m_known = false;
        try {
            m_read = readDbSettings(*m_ini);
        } catch (const AppError& e) {
            close();
            *error = e.message();
            return false;
        }
        m_known = m_read.fileFound;
        m_knownKey = key;
    }
    const DbSettings s = m_read;
    if (m_open) {
        bool same = s == m_settings;
        if (same && !m_pg) same = fileId(sqliteFile(dir, s)) == h->file;
        // A kept connection the database ended meanwhile (a restart, an
        // administrator) is found before the session opens on it, so that
        // a session refused a new one is told at its start.
        if (same && m_pg) same = PQstatus(h->pg) == CONNECTION_OK && !endedWhileIdle();
        if (!same) close();
    }
    if (!m_open) {
        m_cancelled = false;
        m_shutHere = false;
        if (!openDatabase(s, dir, m_name, error)) {
            // The database's own words (libpq's, in English) go to the log.
            if (::isPostgres(s) && !s.login.isEmpty() && !isPgRefusalText(*error)) {
                qWarning("qvhost: cannot connect to the database: %s", qPrintable(*error));
                *error = QStringLiteral("无法连接数据库，请稍后重试；如一再出现，请通知管理员检查数据库服务");
            }
            return false;
        }
        m_db = QSqlDatabase::database(m_name, false);
        m_pg = ::isPostgres(s);
        m_open = true;
        m_settings = s;
        m_timeoutMs = -1;
        m_idleMs = -1;
        if (!setUp(error)) {
            close();
            return false;
        }
        if (!m_pg) {
            h->file = fileId(sqliteFile(dir, s));
            listReader(true);
        }
    }
    if (m_pg && m_timeoutMs != statementTimeoutMs) {
        QString err;
        if (!run(QStringLiteral("SET statement_timeout = %1").arg(behindTheWatch(statementTimeoutMs)), &err)) {
            *error = QStringLiteral("数据库设置失败（statement_timeout）：%1").arg(err);
            close();
            return false;
        }
        m_timeoutMs = statementTimeoutMs;
    }
    if (m_pg && m_idleMs != idleInTransactionMs) {
        QString err;
        if (!run(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(qMax(0, idleInTransactionMs)), &err)) {
            *error = QStringLiteral("数据库设置失败（idle_in_transaction_session_timeout）：%1").arg(err);
            close();
            return false;
        }
        m_idleMs = idleInTransactionMs;
    }
    return true;
}

bool SessionDb::setUp(QString* error) {
    if (m_pg) {
        // Only a superuser sets the limit of a statement's temporary files;
        // the first connection says when it is missing, once.
        static std::once_flag tempFiles;
        std::call_once(tempFiles, [this] {
            QSqlQuery q(m_db);
            if (q.exec(QStringLiteral("SHOW temp_file_limit")) && q.next() && q.value(0).toString() == QLatin1String("-1"))
                qWarning("qvhost: PostgreSQL's temp_file_limit is not set: a statement's temporary files are not bounded "
                         "(as the postgres superuser: ALTER ROLE <login> SET temp_file_limit = '1GB')");
        });
        h->pg = pgHandle(m_db);
        // PostgreSQL's own bound on what one process holds is the address
        // space its service gives it: a statement past it is answered "out
        // of memory" alone, where the system's memory limit ends the
        // process and every session with it. Read where the process is ours
        // to read.
        static std::once_flag addressSpace;
        if (h->pg)
            std::call_once(addressSpace, [this] {
                const qint64 pid = localBackendPid(h->pg, m_db);
                if (pid > 0 && addressSpaceLimit(pid) < 0)
                    qWarning("qvhost: PostgreSQL's processes have no address-space limit: one statement may take the "
                             "machine's memory (the database service's LimitAS=, see README)");
            });
        if (h->pg) h->cancel = std::shared_ptr<PGcancel>(PQgetCancel(h->pg), [](PGcancel* c) { PQfreeCancel(c); });
        // With its pid, what names the process once its pid may be a later
        // one's (the keeper's fence may come long after, its server stopped).
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT extract(epoch FROM backend_start)::text FROM pg_stat_activity "
                                  "WHERE pid = pg_backend_pid()")) &&
            q.next())
            h->started = q.value(0).toString().toLatin1();
        q.finish();
        if (!h->cancel || h->started.isEmpty()) {
            *error = QStringLiteral("无法取得数据库连接");
            return false;
        }
        return true;
    }
    h->lite = sqliteHandle(m_db);
    if (!guardSqliteConnection(m_db, error, &m_deadline, &m_storedValues)) return false;
    // Setting a hook of its own turns the engine's checkpoint at commit off:
    // the session checkpoints once its turn is over (checkpointIfLong).
    sqlite3_wal_hook(h->lite, walFrames, &m_walFrames);
    // In place of the guard's handler, which looks at the deadline alone.
    sqlite3_progress_handler(h->lite, 100, progress, this);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h->lite, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m_pageSize = qMax<qint64>(512, sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return true;
}

SessionDb::InEngine::InEngine(SessionDb* db) : m_db(db) {
    if (!m_db || m_db->m_engineOwner.load() == std::this_thread::get_id()) return;
    m_db->m_engine.lock();
    m_db->m_engineOwner = std::this_thread::get_id();
    m_took = true;
}

SessionDb::InEngine::~InEngine() {
    if (!m_took) return;
    m_db->m_engineOwner = std::thread::id();
    m_db->m_engine.unlock();
}

SessionDb::Outside::Outside(SessionDb* db) : m_db(db) {
    if (!m_db || m_db->m_engineOwner.load() != std::this_thread::get_id()) return;
    m_db->m_engineOwner = std::thread::id();
    m_db->m_engine.unlock();
    m_gave = true;
}

SessionDb::Outside::~Outside() {
    if (!m_gave) return;
    m_db->m_engine.lock();
    m_db->m_engineOwner = std::this_thread::get_id();
}

void SessionDb::fenceSqlite() {
    // Without the connection: a statement running now ends at its next step.
    if (sqlite3* lite = h->lite) sqlite3_interrupt(lite);
    InEngine use(this);
    if (!m_open || m_pg || !h->lite) return;
    // Any write from here on is refused by the engine itself, whatever the
    // session's thread still runs; then the transaction goes.
    sqlite3_exec(h->lite, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    m_fenced = true;
    if (sqlite3_get_autocommit(h->lite)) return;
    if (sqlite3_exec(h->lite, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    for (sqlite3_stmt* st = sqlite3_next_stmt(h->lite, nullptr); st; st = sqlite3_next_stmt(h->lite, st))
        if (sqlite3_stmt_busy(st)) sqlite3_reset(st);
    if (sqlite3_exec(h->lite, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(h->lite))
        qWarning("qvhost: a transaction past its deadline could not be rolled back: %s", sqlite3_errmsg(h->lite));
}

void SessionDb::unfence() {
    if (!m_fenced.exchange(false) || !m_open || m_pg || !h->lite) return;
    sqlite3_exec(h->lite, "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
}

int SessionDb::backendPid() const { return m_open && m_pg && h->pg ? PQbackendPID(h->pg) : 0; }

QByteArray SessionDb::backendStart() const { return m_open && m_pg ? h->started : QByteArray(); }

int SessionDb::pagesWritten() const {
    int pages = 0, highest = 0;
    sqlite3_db_status(h->lite, SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highest, 0);
    return pages;
}

void SessionDb::boundWrites(qint64 bytes) {
    m_writeStopped = false;
    if (!m_open || m_pg || !h->lite || bytes <= 0) {
        m_writeMostPages = -1;
        return;
    }
    m_writeBase = pagesWritten();
    m_writeMostPages = bytes / m_pageSize;
}

bool SessionDb::writesPastBound() const {
    if (m_writeStopped) return true;
    const qint64 most = m_writeMostPages;
    return most >= 0 && m_open && !m_pg && h->lite && pagesWritten() - m_writeBase > most;
}

// The statement's deadline, as the guard's own handler has it, and what
// the turn may write.
int SessionDb::progress(void* p) {
    auto* self = static_cast<SessionDb*>(p);
    if (sqliteDeadlinePassed(self->m_deadline)) return 1;
    const qint64 most = self->m_writeMostPages.load(std::memory_order_relaxed);
    if (most >= 0 && self->pagesWritten() - self->m_writeBase > most) {
        self->m_writeStopped = true;
        return 1;
    }
    return 0;
}

namespace {
// The SQLite connections of the process, by their session, for a log's
// restart to find the readers of its file.
struct LogReaders {
    std::mutex mutex;
    QSet<SessionDb*> dbs;
    std::vector<FileId> restarting;  // the files whose log a session restarts now
    std::condition_variable restarted;
};
LogReaders& logReaders() {
    static LogReaders r;
    return r;
}
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
std::atomic<qint64> g_logBoundForTests{0};
std::atomic<qint64> g_diskFreeForTests{-1};
qint64 logBound() {
    const qint64 b = g_logBoundForTests.load();
    return b > 0 ? b : SessionDb::kLogBoundBytes;
}
// What the disk of path has free for the server's process (-1: unknown).
qint64 diskFree(const char* path) {
    const qint64 given = g_diskFreeForTests.load();
    if (given >= 0) return given;
    struct statvfs st;
    if (!path || !*path || ::statvfs(path, &st) != 0) return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}
}  // namespace

void SessionDb::setLogBoundForTests(qint64 bytes) { g_logBoundForTests = qMax<qint64>(0, bytes); }

void SessionDb::setDiskFreeForTests(qint64 bytes) { g_diskFreeForTests = bytes; }

void SessionDb::listReader(bool open) {
    std::lock_guard<std::mutex> lock(logReaders().mutex);
    if (open)
        logReaders().dbs.insert(this);
    else
        logReaders().dbs.remove(this);
}

SessionDb::LogRead::LogRead(SessionDb* db, bool readOnly, int holdMs) {
    if (!db || !readOnly || !db->m_open || db->m_pg || !db->h->lite || !sqlite3_get_autocommit(db->h->lite)) return;
    if (db->m_logStopped) teststall::at("read again");
    std::unique_lock<std::mutex> lock(logReaders().mutex);
    // A read the restart stopped begins again once it is over: at once, it
    // would take again the read mark the restart waits for. From then on it
    // holds the log until its request ends (however often it runs again
    // for room), or holdMs has passed: a restart begun meanwhile finds it
    // running, and it never begins under one.
    const auto& restarting = logReaders().restarting;
    if (db->m_logStopped || db->m_logHeld)
        logReaders().restarted.wait(lock, [&] { return std::find(restarting.begin(), restarting.end(), db->h->file) == restarting.end(); });
    m_db = db;
    if (db->m_logStopped) {
        db->m_logHeld = true;
        db->m_logHeldUntilMs = holdMs > 0 ? steadyMs() + holdMs : 0;
    }
    db->m_logStopped = false;
    db->m_logReading = true;
}

SessionDb::LogRead::~LogRead() {
    if (!m_db) return;
    std::lock_guard<std::mutex> lock(logReaders().mutex);
    m_db->m_logReading = false;
}

void SessionDb::logReadsOver() {
    std::lock_guard<std::mutex> lock(logReaders().mutex);
    m_logHeld = false;
    m_logHeldUntilMs = 0;
}

int SessionDb::logReadsNow() {
    std::lock_guard<std::mutex> lock(logReaders().mutex);
    int n = 0;
    for (SessionDb* db : std::as_const(logReaders().dbs)) n += db->m_logReading ? 1 : 0;
    return n;
}

void SessionDb::stopLogReaders() {
    std::lock_guard<std::mutex> lock(logReaders().mutex);
    for (SessionDb* db : std::as_const(logReaders().dbs)) {
        if (db == this || !db->m_logReading || !(db->h->file == h->file)) continue;
        // Again at each look: an interrupt that came before its statement
        // began is forgotten when it begins.
        db->m_logStopped = true;
        sqlite3_interrupt(db->h->lite);
    }
}

int SessionDb::logBusy(void* p, int) {
    // What counts is the time waited for readers, not the checkpoint's own
    // copying between its waits.
    auto* self = static_cast<SessionDb*>(p);
    if (self->m_logWaitedMs >= kLogWaitMs) return 0;
    if (self->m_logWaitedMs >= kLogGraceMs) self->stopLogReaders();
    const qint64 before = steadyMs();
    sqlite3_sleep(2);
    self->m_logWaitedMs += qMax<qint64>(1, steadyMs() - before);
    return 1;
}

// With logReaders().mutex. A read already stopped once for the log runs to
// its end, the log growing by the writers' work meanwhile, while its time
// is promised and the disk has room: once the log is to be emptied, its
// pages are copied into the database before its file is cut, which takes
// up to the log's size again (pages the database did not have), and the
// next turn may write turnBytes to the log first and as much again to
// copy; the third turn's worth is for what else the disk takes meanwhile
// (the server's log, SQLite's temporary files, other files).
bool SessionDb::logHeldHere(qint64 turnBytes) const {
    const qint64 now = steadyMs();
    bool held = false;
    for (SessionDb* db : std::as_const(logReaders().dbs))
        if (db != this && db->m_logHeld && db->m_logReading && db->h->file == h->file &&
            (db->m_logHeldUntilMs == 0 || now < db->m_logHeldUntilMs))
            held = true;
    if (!held) return false;
    // In the log's file each page has a header of its own.
    const qint64 framed = m_pageSize + 24;
    const qint64 logFile = 32 + qint64(m_walFrames.load()) * framed;
    const qint64 turnFile = (qMax<qint64>(0, turnBytes) / m_pageSize + 1) * framed;
    const qint64 free = diskFree(sqlite3_db_filename(h->lite, "main"));
    // Unknown, the read's time is the bound.
    return free < 0 || free >= logFile + kLogDiskTurns * turnFile;
}

void SessionDb::restartLogIfLong(qint64 turnBytes) {
    const qint64 logBytes = qint64(m_walFrames.load()) * m_pageSize;
    if (!m_open || m_pg || !h->lite || !h->file.valid || logBytes < logBound() || !sqlite3_get_autocommit(h->lite))
        return;
    m_logWaitedMs = 0;
    {
        std::lock_guard<std::mutex> lock(logReaders().mutex);
        if (logHeldHere(turnBytes)) return;
        logReaders().restarting.push_back(h->file);
    }
    sqlite3_busy_handler(h->lite, logBusy, this);
    const int rc = sqlite3_wal_checkpoint_v2(h->lite, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    restoreSqliteBusyWait(h->lite);
    {
        std::lock_guard<std::mutex> lock(logReaders().mutex);
        auto& restarting = logReaders().restarting;
        restarting.erase(std::find(restarting.begin(), restarting.end(), h->file));
    }
    logReaders().restarted.notify_all();
    if (rc == SQLITE_OK) m_walFrames = 0;
}

void SessionDb::checkpointIfLong() {
    if (!m_open || m_pg || !h->lite || m_walFrames.load() < kCheckpointFrames) return;
    // Passive: it waits for no reader and no writer, and holds no turn.
    int logged = 0, done = 0;
    if (sqlite3_wal_checkpoint_v2(h->lite, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &done) == SQLITE_OK &&
        done >= logged)
        m_walFrames = 0;
}

void SessionDb::release() {
    InEngine use(this);
    unfence();
    if (!m_open) return;
    bool ok = !m_cancelled;
    if (ok && m_pg) {
        // DISCARD ALL drops temporary tables, prepared statements, locks and
        // every setting of the session; the settings a fresh connection has
        // from its driver and from acquire() are made again.
        if (PQtransactionStatus(h->pg) != PQTRANS_IDLE) ok = run(QStringLiteral("ROLLBACK"));
        m_statements.clear();
        ok = ok && run(QStringLiteral("DISCARD ALL"));
        for (const char* set : {"SET DATESTYLE TO 'ISO'", "SET bytea_output TO escape", "SET CLIENT_ENCODING TO 'UNICODE'"})
            ok = ok && run(QString::fromLatin1(set));
        ok = ok && (m_timeoutMs < 0 || run(QStringLiteral("SET statement_timeout = %1").arg(behindTheWatch(m_timeoutMs))));
        ok = ok && (m_idleMs < 0 || run(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(m_idleMs)));
    } else if (ok) {
        // A statement left unfinished would keep its read snapshot; and
        // nothing of the session is kept for the next.
        m_statements.finishAll();
        m_statements.clear();
        if (!sqlite3_get_autocommit(h->lite)) ok = run(QStringLiteral("ROLLBACK"));
        if (ok) {
            // Temporary objects of the session would outlive it: start afresh.
            QSqlQuery q(m_db);
            ok = q.exec(QStringLiteral("SELECT 1 FROM temp.sqlite_master LIMIT 1")) && !q.next();
        }
    }
    if (!ok) close();
}

void SessionDb::close() {
    InEngine use(this);
    listReader(false);
    m_fenced = false;
    m_statements.clear();
    *h = Handles();
    if (m_open) {
        m_db.close();
        m_db = QSqlDatabase();
        m_open = false;
    }
    if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

bool SessionDb::inTransaction() const {
    if (!m_open) return false;
    if (m_pg) return PQtransactionStatus(h->pg) != PQTRANS_IDLE;
    return !sqlite3_get_autocommit(h->lite);
}

// Qt's driver leaves a kept statement's result open after its last row
// until the statement runs again; libpq then counts a command in progress
// (PQTRANS_ACTIVE), which inTransaction() would read as a transaction left
// open: the session's idle limit would end it, and its next write would
// run without its write turn. Only the end of the result is left to read.
void SessionDb::endResults() {
    if (!m_open || !m_pg || !h->pg || PQtransactionStatus(h->pg) != PQTRANS_ACTIVE) return;
    while (PGresult* r = PQgetResult(h->pg)) PQclear(r);
}

bool SessionDb::transactionFailed() const {
    return m_open && m_pg && PQtransactionStatus(h->pg) == PQTRANS_INERROR;
}

bool SessionDb::lost() const { return m_open && m_pg && PQstatus(h->pg) != CONNECTION_OK; }

bool SessionDb::endedWhileIdle() {
    if (!m_open || !m_pg || !h->pg) return false;
    // Nothing comes on an idle connection but a backend's last words before
    // it closes its side (or a rare notice): what came is read, and the end
    // of the stream after it is waited for a moment; libpq then marks the
    // connection bad.
    int waitMs = 0;
    for (int i = 0; i < 4 && PQstatus(h->pg) == CONNECTION_OK; ++i) {
        pollfd p{PQsocket(h->pg), POLLIN, 0};
        if (p.fd < 0 || ::poll(&p, 1, waitMs) <= 0) break;
        PQconsumeInput(h->pg);
        waitMs = 100;
    }
    return PQstatus(h->pg) != CONNECTION_OK;
}

bool SessionDb::deadlinePassed() const { return sqliteDeadlinePassed(m_deadline); }

SessionDb::Deadline::Deadline(SessionDb* db, int timeoutMs) : m_db(db) { tighten(timeoutMs); }

void SessionDb::Deadline::tighten(int timeoutMs) {
    if (timeoutMs <= 0) return;
    const qint64 at =
        (std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)).time_since_epoch().count();
    if (!m_set) {
        m_set = true;
        m_before = m_db->m_deadline.exchange(at, std::memory_order_relaxed);
    } else if (at < m_db->m_deadline.load(std::memory_order_relaxed)) {
        m_db->m_deadline.store(at, std::memory_order_relaxed);
    }
}

SessionDb::Deadline::~Deadline() {
    if (m_set) m_db->m_deadline.store(m_before, std::memory_order_relaxed);
}

void SessionDb::interrupt() {
    if (!m_open) return;
    if (m_pg) {
        // A cancel may arrive late and hit a later statement: the connection
        // is not handed to another session after it.
        m_cancelled = true;
        // The session's thread outside the engine waits (its text to be
        // read, a turn, room): no statement of it is on the connection.
        m_cancelledWaiting = m_engineOwner.load() == std::thread::id();
        // Sent from a thread of its own: a database that does not answer
        // would otherwise hold up the watch of every other session.
        auto sent = std::make_shared<std::promise<void>>();
        {
            std::lock_guard<std::mutex> lock(m_cancelMutex);
            m_cancelSent = sent->get_future().share();
        }
        // PQcancel returns once the database has taken the cancel in.
        auto send = [c = h->cancel, sent] {
            char err[256];
            PQcancel(c.get(), err, sizeof err);
            sent->set_value();
        };
        try {
            std::thread(send).detach();
        } catch (const std::system_error&) {
            send();
        }
    } else {
        sqlite3_interrupt(h->lite);
    }
}

void SessionDb::settleCancel(int waitMs) {
    std::shared_future<void> sent;
    {
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        sent = std::move(m_cancelSent);
        m_cancelSent = std::shared_future<void>();
    }
    if (!sent.valid() || sent.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready) return;
    if (!m_open || !m_pg || !h->pg) return;
    shut();
    droppedLine("PostgreSQL did not take a statement's cancel in time");
}

void SessionDb::shut() {
    if (!m_open || !m_pg || !h->pg) return;
    m_shutHere = true;
    const int fd = PQsocket(h->pg);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void SessionDb::drop() {
    if (!m_open || !m_pg || !h->pg) return;
    // The descriptor stays the connection's until the session closes it, so
    // only the waiting ends here: libpq then finds the connection broken.
    shut();
    droppedLine(m_cancelledWaiting ? nullptr : "PostgreSQL did not end a statement after its cancel");
}

void SessionDb::droppedLine(const char* why) const {
    // Clients that go away make these: a few lines a period.
    static loglines::Rate rate("dropped connections");
    if (!rate.allow()) return;
    if (m_cancelledWaiting)
        qWarning("qvhost: a client went away while its statement waited to run; its database connection is closed");
    else
        qWarning("qvhost: %s; its connection is dropped", why);
}
