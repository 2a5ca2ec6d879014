#include "server/SessionDb.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/ui/AppError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>

namespace {

QAtomicInteger<quint64> g_counter;

// A statement outside a session transaction is serializable too: every
// transaction of the shop's data behaves as if it ran alone.
const char* const kSerializable = "SET default_transaction_isolation TO 'serializable'";

// Pragmas a session may use: reading a setting, and the catalog readers.
bool pragmaAllowed(const char* name, const char* value) {
    if (!name) return false;
    static const char* const readers[] = {"table_info",        "table_xinfo",  "index_info",   "index_xinfo",
                                          "index_list",        "foreign_key_list", "foreign_key_check",
                                          "integrity_check",   "quick_check"};
    for (const char* r : readers)
        if (sqlite3_stricmp(name, r) == 0) return true;
    if (value) return false;  // setting a value
    // Reading these does work on the files.
    static const char* const busy[] = {"wal_checkpoint", "optimize", "shrink_memory", "incremental_vacuum"};
    for (const char* b : busy)
        if (sqlite3_stricmp(name, b) == 0) return false;
    return true;
}

int authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return SQLITE_DENY;
    case SQLITE_PRAGMA: return pragmaAllowed(a, b) ? SQLITE_OK : SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

QAtomicInteger<quint64> g_lockWaits;

// SQLite's own busy wait of 10 s (its steps), counting each wait begun.
int busyWait(void*, int tries) {
    static const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = int(sizeof steps / sizeof steps[0]);
    constexpr int kTotalMs = 10000;
    if (tries == 0) ++g_lockWaits;
    int delay, before;
    if (tries < kSteps) {
        delay = steps[tries];
        before = 0;
        for (int i = 0; i < tries; ++i) before += steps[i];
    } else {
        delay = steps[kSteps - 1];
        before = 228 + delay * (tries - (kSteps - 1));  // 228: the steps before the last
    }
    if (before + delay > kTotalMs) {
        delay = kTotalMs - before;
        if (delay <= 0) return 0;
    }
    sqlite3_sleep(delay);
    return 1;
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

PGconn* pgHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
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

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

StatementCache::Entry* StatementCache::find(const QString& sql) const {
    auto it = m_entries.constFind(sql);
    return it == m_entries.constEnd() ? nullptr : it->get();
}

StatementCache::Entry* StatementCache::insert(const QString& sql, std::unique_ptr<QSqlQuery> query, int placeholders) {
    if (m_entries.size() >= kMaxStatements) m_entries.remove(m_order.takeFirst());
    auto e = std::make_shared<Entry>();
    e->query = std::move(query);
    e->placeholders = placeholders;
    m_entries.insert(sql, e);
    m_order.append(sql);
    return e.get();
}

void StatementCache::finishAll() {
    for (const auto& e : std::as_const(m_entries)) e->query->finish();
}

void StatementCache::clear() {
    m_entries.clear();
    m_order.clear();
}

struct SessionDb::Handles {
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    PGcancel* cancel = nullptr;
    FileId file;
};

bool guardSqliteConnection(QSqlDatabase& db, QString* error) {
    sqlite3* h = sqliteHandle(db);
    if (!h) {
        *error = QStringLiteral("无法取得数据库连接");
        return false;
    }
    int on = 0;
    if (sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) != SQLITE_OK || !on ||
        sqlite3_set_authorizer(h, authorize, nullptr) != SQLITE_OK || sqlite3_busy_handler(h, busyWait, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("数据库设置失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(h)));
        return false;
    }
    return true;
}

quint64 sqliteLockWaits() { return g_lockWaits.loadRelaxed(); }

SessionDb::SessionDb() : h(std::make_unique<Handles>()), m_name(QStringLiteral("qvsession-%1").arg(++g_counter)) {}

SessionDb::~SessionDb() { close(); }

bool SessionDb::run(const QString& sql, QString* error) {
    QSqlQuery q(m_db);
    if (q.exec(sql)) return true;
    if (error) *error = sqlErrorText(q.lastError());
    return false;
}

bool SessionDb::acquire(const QString& dir, int statementTimeoutMs, QString* error) {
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
        if (same && m_pg) same = PQstatus(h->pg) == CONNECTION_OK;
        if (!same) close();
    }
    if (!m_open) {
        m_cancelled = false;
        if (!openDatabase(s, dir, m_name, error)) return false;
        m_db = QSqlDatabase::database(m_name, false);
        m_pg = ::isPostgres(s);
        m_open = true;
        m_settings = s;
        m_timeoutMs = -1;
        if (!setUp(error)) {
            close();
            return false;
        }
        if (!m_pg) h->file = fileId(sqliteFile(dir, s));
    }
    if (m_pg && m_timeoutMs != statementTimeoutMs) {
        QString err;
        if (!run(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, statementTimeoutMs)), &err)) {
            *error = QStringLiteral("数据库设置失败（statement_timeout）：%1").arg(err);
            close();
            return false;
        }
        m_timeoutMs = statementTimeoutMs;
    }
    return true;
}

bool SessionDb::setUp(QString* error) {
    if (m_pg) {
        h->pg = pgHandle(m_db);
        h->cancel = h->pg ? PQgetCancel(h->pg) : nullptr;
        if (!h->cancel) {
            *error = QStringLiteral("无法取得数据库连接");
            return false;
        }
        QString err;
        if (!run(QString::fromLatin1(kSerializable), &err)) {
            *error = QStringLiteral("数据库设置失败：%1").arg(err);
            return false;
        }
        return true;
    }
    h->lite = sqliteHandle(m_db);
    return guardSqliteConnection(m_db, error);
}

void SessionDb::release() {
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
        ok = ok && run(QString::fromLatin1(kSerializable));
        ok = ok && (m_timeoutMs < 0 || run(QStringLiteral("SET statement_timeout = %1").arg(m_timeoutMs)));
    } else if (ok) {
        // A statement left unfinished would keep its read snapshot.
        m_statements.finishAll();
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
    m_statements.clear();
    if (h->cancel) PQfreeCancel(h->cancel);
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

bool SessionDb::transactionFailed() const {
    return m_open && m_pg && PQtransactionStatus(h->pg) == PQTRANS_INERROR;
}

void SessionDb::interrupt() {
    if (!m_open) return;
    if (m_pg) {
        // A cancel may arrive late and hit a later statement: the connection
        // is not handed to another session after it.
        m_cancelled = true;
        char err[256];
        PQcancel(h->cancel, err, sizeof err);
    } else {
        sqlite3_interrupt(h->lite);
    }
}
