#include "server/SessionDb.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/ui/AppError.h"
#include "platform/wire/Protocol.h"

#include <limits>

#include <QAtomicInteger>
#include <QHash>
#include <QList>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

QAtomicInteger<quint64> g_counter;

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

// SQL functions the shop's statements use, and the plain ones of their
// kind; nothing that reaches into the library, the files or the process
// (fts3_tokenizer, load_extension, readfile, ...), nothing that makes
// large values out of a short text (zeroblob, printf, randomblob), and
// nothing whose one call costs a text's length times another's (instr,
// replace, glob; a trim of a set is refused below), since SQLite looks for
// no interrupt within a call. LIKE, lower, upper, length, substr and the
// trims are the server's own (below), which look at the deadline.
bool functionAllowed(const char* name) {
    if (!name) return false;
    static const char* const allowed[] = {
        "count",     "sum",        "total",       "min",         "max",          "avg",        "group_concat",
        "coalesce",  "ifnull",     "nullif",      "iif",         "lower",        "upper",      "substr",
        "substring", "length",     "trim",        "ltrim",       "rtrim",
        "abs",       "round",      "sign",        "date",        "time",         "datetime",   "julianday",
        "strftime",  "unixepoch",  "typeof",      "like",        "unicode",      "char",
        "changes",   "last_insert_rowid", "total_changes", "row_number", "rank", "dense_rank", "lag",
        "lead",      "first_value", "last_value", "ntile"};
    for (const char* f : allowed)
        if (sqlite3_stricmp(name, f) == 0) return true;
    return false;
}

// What a client's statement may do: read, write rows, and use transactions
// and savepoints. The server's own statements on a session's connection are
// of these kinds as well; its settings are made before the authorizer is set.
int authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_OK;
    case SQLITE_INSERT:  // REPLACE INTO as well
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // SQLite's own tables (the key counters, the statistics) are its.
        return a && sqlite3_strnicmp(a, "sqlite_", 7) == 0 ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA: return pragmaAllowed(a, b) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION: return functionAllowed(b) ? SQLITE_OK : SQLITE_DENY;
    // Making, dropping or altering anything (virtual tables' modules parse
    // what they are given), ANALYZE, REINDEX, attaching files (VACUUM INTO
    // attaches its target), and whatever a later SQLite adds.
    default: return SQLITE_DENY;
    }
}

// What one statement may be and make. SQL text 1 MiB: the shop's longest
// (an apply of a table's every column) is a few KiB, and the parse of a
// text costs a large multiple of it. A value 16 MiB: the largest the shop
// stores is a photo of a few MiB. The others are SQLite's defaults or just
// above what the shop's statements use; 4096 values: an update of the
// widest table (2000 columns) with its key.
struct Limit {
    int id;
    int value;
};
const Limit kLimits[] = {
    {SQLITE_LIMIT_LENGTH, 16 << 20},        {SQLITE_LIMIT_SQL_LENGTH, kMaxStatementBytes},
    {SQLITE_LIMIT_COLUMN, 2000},            {SQLITE_LIMIT_EXPR_DEPTH, 1000},
    {SQLITE_LIMIT_COMPOUND_SELECT, 500},    {SQLITE_LIMIT_FUNCTION_ARG, 100},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 4 * kMaxLikePattern}, {SQLITE_LIMIT_VARIABLE_NUMBER, kMaxStatementValues},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 100},
};
static_assert((1 << 20) <= int(wire::kDefaultMaxFrame), "a statement fits a frame");
static_assert(4096 <= int(wire::kMaxParams), "values fit a request");

// All of SQLite's memory in this process, whatever the sessions: past the
// soft limit it gives back caches, past the hard one a statement fails
// with "out of memory" instead of the process growing. With what the
// server copies of a reply (within the reply's limit), one request stays
// under 512 MB.
constexpr sqlite3_int64 kSoftHeapLimit = sqlite3_int64(192) << 20;
constexpr sqlite3_int64 kHardHeapLimit = sqlite3_int64(384) << 20;

// Looked at every this many virtual machine steps where a loop goes round,
// so about once a row of a search: one look costs a read of the coarse
// clock, a few per cent of the cheapest loop's steps (a WITH RECURSIVE
// count), nothing to be seen on a search.
constexpr int kProgressSteps = 100;

// The steady clock as the deadlines are set (CLOCK_MONOTONIC), read at its
// tick of a few ms, at a fraction of the cost.
static_assert(std::is_same_v<std::chrono::steady_clock::period, std::nano>, "deadlines in ns");
qint64 coarseNowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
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

// SQLite looks at its progress handler and its interrupt only where a
// loop goes round, never between the calls of one row's expression, nor
// within a call. So the functions whose call costs a text's length, or
// more, are the server's own, with SQLite's results: each looks at the
// statement's deadline (the progress handler's, given as the function's
// data) when called, and LIKE as it goes, and ends the statement once it
// has passed, as the progress handler does.
bool stopped(sqlite3_context* ctx) {
    const auto* deadline = static_cast<const std::atomic<qint64>*>(sqlite3_user_data(ctx));
    if (!deadline) return false;
    const qint64 at = deadline->load(std::memory_order_relaxed);
    if (!at || coarseNowNs() < at) return false;
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    return true;
}

// SQLite's reading of UTF-8 (sqlite3Utf8Read): a lead byte takes every
// continuation byte after it; what is not a character reads as U+FFFD.
uint readUtf8(const unsigned char** z) {
    uint c = *(*z)++;
    if (c < 0xC0) return c;
    c = c < 0xE0 ? c - 0xC0 : c < 0xF0 ? c - 0xE0 : c < 0xF8 ? c - 0xF0 : c < 0xFC ? c - 0xF8 : c < 0xFE ? c - 0xFC : 0;
    while ((**z & 0xC0) == 0x80) c = (c << 6) + (0x3F & *(*z)++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
    return c;
}

// SQLite's skipping of one character of UTF-8 (SQLITE_SKIP_UTF8).
void skipUtf8(const unsigned char** z) {
    if (*(*z)++ >= 0xC0)
        while ((**z & 0xC0) == 0x80) ++*z;
}

uint asciiLower(uint c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// LIKE as SQLite's own (ASCII letters in either case, '%', '_', an escape
// character that also turns off the wildcard it is), its pattern no longer
// than kMaxLikePattern characters as it is matched (an escape and the
// character after it one: a search box escapes its wildcards). Matched with one step back to the last
// '%' at a mismatch, as many steps as the text's characters times the
// pattern's at most; the deadline is looked at every few thousand.
void boundedLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (stopped(ctx)) return;
    // As this build of SQLite does.
    static const bool blobsMatchNothing = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS");
    if (blobsMatchNothing && (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    uint esc = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        if (!e) return;  // NULL
        const unsigned char* after = e;
        if (*after) skipUtf8(&after);
        if (!*e || *after) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = readUtf8(&e);
    }
    if (!pattern || !text) return;  // NULL
    const uint all = esc == '%' ? 0 : '%', one = esc == '_' ? 0 : '_';
    // The pattern as items: a character (ASCII letters folded), '_' or '%'.
    enum Kind : char { kChar, kOne, kAll };
    struct Item {
        Kind kind;
        uint c;
    } items[kMaxLikePattern];
    int n = 0;
    for (const unsigned char* p = pattern; *p;) {
        if (n == kMaxLikePattern) {
            sqlite3_result_error(ctx, likePatternTooLong().toUtf8().constData(), -1);
            return;
        }
        uint c = readUtf8(&p);
        Kind kind = kChar;
        if (c == all) {
            kind = kAll;
        } else if (c == one) {
            kind = kOne;
        } else if (esc && c == esc) {
            if (!*p) {  // an escape that ends the pattern matches nothing
                sqlite3_result_int(ctx, 0);
                return;
            }
            c = asciiLower(readUtf8(&p));
        } else {
            c = asciiLower(c);
        }
        items[n++] = {kind, c};
    }
    const unsigned char* t = text;
    int i = 0;
    int star = -1;                        // the last '%' met
    const unsigned char* starAt = nullptr;  // where the text after it starts
    for (unsigned steps = 1;; ++steps) {
        if ((steps & 0x3FFF) == 0 && stopped(ctx)) return;
        if (i < n && items[i].kind == kAll) {
            star = i++;
            starAt = t;
            continue;
        }
        if (!*t) break;
        const unsigned char* next = t;
        const uint c = asciiLower(readUtf8(&next));
        if (i < n && (items[i].kind == kOne || (items[i].kind == kChar && items[i].c == c))) {
            t = next;
            ++i;
            continue;
        }
        if (star < 0) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        // The last '%' takes one character more.
        readUtf8(&starAt);
        t = starAt;
        i = star + 1;
    }
    while (i < n && items[i].kind == kAll) ++i;
    sqlite3_result_int(ctx, i == n);
}

// lower() and upper() as SQLite's: ASCII letters only.
template <bool upper>
void caseOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (stopped(ctx)) return;
    const unsigned char* z = sqlite3_value_text(argv[0]);
    if (!z) return;
    const int n = sqlite3_value_bytes(argv[0]);
    char* out = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(n) + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const unsigned char c = z[i];
        out[i] = char(upper ? (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) : (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    }
    out[n] = 0;
    sqlite3_result_text64(ctx, out, sqlite3_uint64(n), sqlite3_free, SQLITE_UTF8);
}

// length() as SQLite's: a text's characters, a blob's bytes, a number's
// text's bytes.
void lengthOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (stopped(ctx)) return;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_BLOB:
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0])); return;
    case SQLITE_TEXT: {
        const unsigned char* z = sqlite3_value_text(argv[0]);
        if (!z) return;
        sqlite3_int64 chars = 0;
        while (*z) {
            skipUtf8(&z);
            ++chars;
        }
        sqlite3_result_int64(ctx, chars);
        return;
    }
    default: return;  // NULL
    }
}

// substr(X, Y [, Z]) as SQLite's: characters of a text, bytes of a blob,
// from 1 (0 taken as before the first), Y < 0 from the end, Z < 0 before Y.
void substrOf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (stopped(ctx)) return;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) return;
    const int type = sqlite3_value_type(argv[0]);
    sqlite3_int64 p1 = sqlite3_value_int(argv[1]), p2, len = 0;
    const unsigned char* z;
    if (type == SQLITE_BLOB) {
        len = sqlite3_value_bytes(argv[0]);
        z = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
        if (!z) return;
    } else {
        z = sqlite3_value_text(argv[0]);
        if (!z) return;
        if (p1 < 0)
            for (const unsigned char* z2 = z; *z2; ++len) skipUtf8(&z2);
    }
    bool negative = false;
    if (argc == 3) {
        p2 = sqlite3_value_int(argv[2]);
        if (p2 < 0) {
            p2 = -p2;
            negative = true;
        }
    } else {
        p2 = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
    }
    if (p1 < 0) {
        p1 += len;
        if (p1 < 0) {
            p2 += p1;
            if (p2 < 0) p2 = 0;
            p1 = 0;
        }
    } else if (p1 > 0) {
        --p1;
    } else if (p2 > 0) {
        --p2;
    }
    if (negative) {
        p1 -= p2;
        if (p1 < 0) {
            p2 += p1;
            p1 = 0;
        }
    }
    if (type != SQLITE_BLOB) {
        while (*z && p1) {
            skipUtf8(&z);
            --p1;
        }
        const unsigned char* z2 = z;
        for (; *z2 && p2; --p2) skipUtf8(&z2);
        sqlite3_result_text64(ctx, reinterpret_cast<const char*>(z), sqlite3_uint64(z2 - z), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        if (p1 + p2 > len) {
            p2 = len - p1;
            if (p2 < 0) p2 = 0;
        }
        sqlite3_result_blob64(ctx, z + p1, sqlite3_uint64(p2), SQLITE_TRANSIENT);
    }
}

// trim(X), ltrim(X), rtrim(X) as SQLite's: spaces off either end, the left
// (1), the right (2).
template <int ends>
void spacesOff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (stopped(ctx)) return;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const unsigned char* z = sqlite3_value_text(argv[0]);
    if (!z) return;
    sqlite3_int64 n = sqlite3_value_bytes(argv[0]);
    if (ends & 1)
        while (n > 0 && *z == ' ') {
            ++z;
            --n;
        }
    if (ends & 2)
        while (n > 0 && z[n - 1] == ' ') --n;
    sqlite3_result_text64(ctx, reinterpret_cast<const char*>(z), sqlite3_uint64(n), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void trimOfASet(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_error(ctx, trimOfASetRefused().toUtf8().constData(), -1);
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
    FileId file;
};

namespace {

// Ends a statement once *deadline (steady clock, ns; 0: none) has passed,
// between the steps of the statement as well as within one, so that the
// rows a caller fetches one by one are bounded too.
int pastDeadline(void* p) {
    const qint64 deadline = static_cast<std::atomic<qint64>*>(p)->load(std::memory_order_relaxed);
    if (!deadline) return 0;
    return coarseNowNs() >= deadline ? 1 : 0;
}

}  // namespace

namespace {

// The server's own functions in place of SQLite's, each given the deadline.
bool ownFunctions(sqlite3* h, std::atomic<qint64>* deadline) {
    using Call = void (*)(sqlite3_context*, int, sqlite3_value**);
    const struct {
        const char* name;
        int args;
        Call call;
    } own[] = {{"like", 2, boundedLike},       {"like", 3, boundedLike},          {"lower", 1, caseOf<false>},
               {"upper", 1, caseOf<true>},     {"length", 1, lengthOf},           {"substr", 2, substrOf},
               {"substr", 3, substrOf},        {"substring", 2, substrOf},        {"substring", 3, substrOf},
               {"trim", 1, spacesOff<3>},      {"ltrim", 1, spacesOff<1>},        {"rtrim", 1, spacesOff<2>}};
    for (const auto& f : own)
        if (sqlite3_create_function_v2(h, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, deadline,
                                       f.call, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

}  // namespace

namespace {

// What an instruction costs a byte of the values it takes, in 1/kWorkUnit
// of the costliest call. Instructions that cost the same whatever the
// values (jumps, cursors, a value's reference moved) cost nothing; those
// not listed, and every function not listed, cost the most.
int instructionWork(const char* op, const char* p4) {
    static const QHash<QByteArray, int> kWork = [] {
        QHash<QByteArray, int> w;
        for (const char* o :
             {"Init", "Goto", "Halt", "Transaction", "OpenRead", "OpenWrite", "OpenEphemeral", "OpenAutoindex", "OpenDup",
              "OpenPseudo", "SorterOpen", "Close", "Variable", "Integer", "Int64", "Real", "Null", "SoftNull", "BeginSubrtn",
              "String8", "String", "Blob", "Yield", "InitCoroutine", "EndCoroutine", "Once", "ResultRow", "NewRowid",
              "Rewind", "Last", "Next", "Prev", "SorterSort", "Sort", "SorterNext", "SeekRowid", "NotExists", "Rowid",
              "IdxRowid", "DeferredSeek", "NullRow", "IfNullRow", "If", "IfNot", "IfPos", "IfNotZero", "DecrJumpZero",
              "IsNull", "NotNull", "IsTrue", "Or", "And", "Not", "ZeroOrNull", "SCopy", "IntCopy", "Move", "Gosub",
              "Return", "Jump", "Noop", "Explain", "CursorHint", "ColumnsUsed", "TableLock", "ReadCookie", "Sequence",
              "SequenceTest", "Count", "Delete", "ResetCount", "ElseEq", "SeekHit", "MemMax", "OffsetLimit", "CollSeq",
              "ResetSorter", "AggFinal", "HaltIfNull", "FkIfZero", "FkCounter", "Program", "Param", "RowSetAdd",
              "RowSetRead", "RowSetTest", "Savepoint", "AutoCommit"})
            w.insert(o, 0);
        // A copy of the value's bytes.
        for (const char* o : {"Copy", "Column", "RowData", "SorterData", "Insert", "IdxInsert", "SorterInsert", "IdxDelete"})
            w.insert(o, 1);
        // A comparison, or text read as a number: up to 1/16 of the costliest.
        for (const char* o : {"Eq", "Ne", "Lt", "Le", "Gt", "Ge", "Compare", "IdxGE", "IdxGT", "IdxLE", "IdxLT", "SeekGE",
                              "SeekGT", "SeekLE", "SeekLT", "SeekScan", "Found", "NotFound", "NoConflict", "IfNoHope",
                              "SorterCompare", "Add", "Subtract", "Multiply", "Divide", "Remainder", "BitAnd", "BitOr",
                              "BitNot", "ShiftLeft", "ShiftRight", "AddImm", "MustBeInt", "RealAffinity", "Cast",
                              "Affinity", "TypeCheck", "MakeRecord", "Filter", "FilterAdd"})
            w.insert(o, int(kWorkUnit / 16));
        return w;
    }();
    const QByteArray name(op);
    if (name == "Function" || name == "PureFunc" || name.startsWith("Agg")) {
        const QByteArray f(p4 ? p4 : "");
        // The server's own functions look at the deadline as they go.
        static const QList<QByteArray> kOwn = {"like(2)",   "like(3)",      "lower(1)",     "upper(1)",
                                               "length(1)", "substr(2)",    "substr(3)",    "substring(2)",
                                               "substring(3)", "trim(1)",  "ltrim(1)",     "rtrim(1)",
                                               "count(0)",  "count(1)",     "typeof(1)"};
        static const QList<QByteArray> kCompare = {"min(1)", "max(1)", "sum(1)", "total(1)", "avg(1)", "abs(1)",
                                                   "round(1)", "round(2)", "min(-1)", "max(-1)"};
        if (kOwn.contains(f)) return 0;
        if (kCompare.contains(f)) return int(kWorkUnit / 16);
        return int(kWorkUnit);
    }
    return kWork.value(name, int(kWorkUnit));
}

}  // namespace

qint64 programWork(sqlite3* h, const QString& sql) {
    const QByteArray text = "EXPLAIN " + sql.toUtf8();
    sqlite3_stmt* explain = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &explain, nullptr) != SQLITE_OK || !explain) {
        sqlite3_finalize(explain);
        return -1;
    }
    qint64 work = 0;
    int rc;
    // Columns: addr, opcode, p1, p2, p3, p4, p5, comment.
    while ((rc = sqlite3_step(explain)) == SQLITE_ROW)
        work += instructionWork(reinterpret_cast<const char*>(sqlite3_column_text(explain, 1)),
                                reinterpret_cast<const char*>(sqlite3_column_text(explain, 5)));
    sqlite3_finalize(explain);
    return rc == SQLITE_DONE ? work : -1;
}

int valueBoundForWork(qint64 work) {
    if (work <= 0) return 0;
    return int(qMin<qint64>(kWorkBudget * kWorkUnit / work, std::numeric_limits<int>::max()));
}

QString valueTooLongForStatement(int bound) {
    return QStringLiteral("语句涉及的值过大（超过 %1 字节），请改写或分开查询").arg(bound);
}

bool guardSqliteConnection(QSqlDatabase& db, QString* error, std::atomic<qint64>* deadline) {
    sqlite3* h = sqliteHandle(db);
    if (!h) {
        *error = QStringLiteral("无法取得数据库连接");
        return false;
    }
    static std::once_flag heapLimits;
    std::call_once(heapLimits, [] {
        sqlite3_soft_heap_limit64(kSoftHeapLimit);
        sqlite3_hard_heap_limit64(kHardHeapLimit);
    });
    int on = 0, tokenizer = 1, extensions = 1;
    // A statement's temporary tables and sorts stay in SQLite's memory, and
    // so within its heap limit, rather than filling the disk. Set before the
    // authorizer, which refuses setting a pragma.
    bool ok = sqlite3_exec(h, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) == SQLITE_OK && on &&
              sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &tokenizer) == SQLITE_OK && !tokenizer &&
              sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &extensions) == SQLITE_OK && !extensions &&
              ownFunctions(h, deadline) &&
              sqlite3_create_function_v2(h, "trim", 2, SQLITE_UTF8, nullptr, trimOfASet, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_create_function_v2(h, "ltrim", 2, SQLITE_UTF8, nullptr, trimOfASet, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_create_function_v2(h, "rtrim", 2, SQLITE_UTF8, nullptr, trimOfASet, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_set_authorizer(h, authorize, nullptr) == SQLITE_OK &&
              sqlite3_busy_handler(h, busyWait, nullptr) == SQLITE_OK;
    for (const Limit& l : kLimits) {
        if (!ok) break;
        sqlite3_limit(h, l.id, l.value);
        ok = sqlite3_limit(h, l.id, -1) <= l.value;
    }
    if (!ok) {
        *error = QStringLiteral("数据库设置失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(h)));
        return false;
    }
    if (deadline) sqlite3_progress_handler(h, kProgressSteps, pastDeadline, deadline);
    return true;
}

quint64 sqliteLockWaits() { return g_lockWaits.loadRelaxed(); }

QString storedTextRefusal(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return QString();
    return wire::storedTextFits(*static_cast<const QString*>(value.constData())) ? QString() : wire::storedTextTooLong();
}

QString trimOfASetRefused() { return QStringLiteral("不允许在语句中使用 TRIM 去掉空格以外的字符"); }

QString likePatternTooLong() { return wire::searchTextTooLong(); }

SessionDb::SessionDb() : h(std::make_unique<Handles>()), m_name(QStringLiteral("qvsession-%1").arg(++g_counter)) {}

SessionDb::~SessionDb() { close(); }

bool SessionDb::run(const QString& sql, QString* error) {
    QSqlQuery q(m_db);
    if (q.exec(sql)) return true;
    if (error) *error = sqlErrorText(q.lastError());
    return false;
}

bool SessionDb::acquire(const QString& dir, int statementTimeoutMs, QString* error, int idleInTransactionMs) {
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
        m_idleMs = -1;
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
        if (h->pg) h->cancel = std::shared_ptr<PGcancel>(PQgetCancel(h->pg), [](PGcancel* c) { PQfreeCancel(c); });
        if (!h->cancel) {
            *error = QStringLiteral("无法取得数据库连接");
            return false;
        }
        return true;
    }
    h->lite = sqliteHandle(m_db);
    return guardSqliteConnection(m_db, error, &m_deadline);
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
        ok = ok && (m_timeoutMs < 0 || run(QStringLiteral("SET statement_timeout = %1").arg(m_timeoutMs)));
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

bool SessionDb::deadlinePassed() const { return pastDeadline(const_cast<std::atomic<qint64>*>(&m_deadline)) != 0; }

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
    if (sent.valid() && sent.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready) drop();
}

void SessionDb::drop() {
    if (!m_open || !m_pg || !h->pg) return;
    // The descriptor stays the connection's until the session closes it, so
    // only the waiting ends here: libpq then finds the connection broken.
    const int fd = PQsocket(h->pg);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    qWarning("qvhost: PostgreSQL did not end a statement after its cancel; its connection is dropped");
}
