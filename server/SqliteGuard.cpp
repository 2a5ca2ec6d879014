#include "server/SqliteGuard.h"

#include "server/MemoryBudget.h"
#include "server/SessionDb.h"
#include "platform/wire/Protocol.h"

#include <QAtomicInteger>
#include <QHash>
#include <QList>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <mutex>
#include <utility>

namespace {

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
thread_local AuthorizerSeen t_seen;

int decide(int action, const char* a, const char* b) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION: return SQLITE_OK;
    case SQLITE_SAVEPOINT:
        if (a && sqlite3_stricmp(a, "BEGIN") == 0) t_seen.setsSavepoint = true;
        return SQLITE_OK;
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

int authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
    const int rc = decide(action, a, b);
    if (rc == SQLITE_DENY && !t_seen.refused) {
        t_seen.refused = action;
        t_seen.refusedName = QByteArray(action == SQLITE_FUNCTION ? b : a);
    }
    return rc;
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

// A refusal in the server's words, marked by its code: the message stays
// as given (SQLite puts its own only where none was).
static_assert((kOwnFunctionRefused & 0xff) == SQLITE_ERROR);
void ownRefusal(sqlite3_context* ctx, const QString& words) {
    sqlite3_result_error(ctx, words.toUtf8().constData(), -1);
    sqlite3_result_error_code(ctx, kOwnFunctionRefused);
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
            ownRefusal(ctx, likePatternTooLong());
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

void trimOfASet(sqlite3_context* ctx, int, sqlite3_value**) { ownRefusal(ctx, trimOfASetRefused()); }


// The row held this value before: an update of other columns keeps what
// the row has.
bool heldBefore(sqlite3* h, int i, sqlite3_value* v, int type, int bytes) {
    sqlite3_value* old = nullptr;
    if (sqlite3_preupdate_old(h, i, &old) != SQLITE_OK || !old || sqlite3_value_type(old) != type ||
        sqlite3_value_bytes(old) != bytes)
        return false;
    const void* was = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(old)) : sqlite3_value_blob(old);
    const void* is = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
    return was && is && std::memcmp(was, is, size_t(bytes)) == 0;
}

// A row about to be inserted, or updated, with a value longer than a
// workstation may store as a text that the row did not hold before,
// whatever its type: a blob (a CAST, x'...', a value sent as bytes) is as
// long in a text column. Only a picture column keeps a longer blob.
void storedValues(void* seen, sqlite3* h, int op, const char*, const char* table, sqlite3_int64, sqlite3_int64) {
    if (op != SQLITE_INSERT && op != SQLITE_UPDATE) return;
    auto* stored = static_cast<StoredValues*>(seen);
    const int n = sqlite3_preupdate_count(h);
    for (int i = 0; i < n; ++i) {
        sqlite3_value* v = nullptr;
        if (sqlite3_preupdate_new(h, i, &v) != SQLITE_OK || !v) continue;
        const int type = sqlite3_value_type(v);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) continue;
        const int bytes = sqlite3_value_bytes(v);
        if ((type == SQLITE_BLOB ? storedBytesWeight(bytes) : bytes) <= kMaxStoredText) continue;
        if (op == SQLITE_UPDATE && heldBefore(h, i, v, type, bytes)) continue;
        if (type == SQLITE_BLOB && table && hasPictureColumn(table)) {
            const QPair<QByteArray, int> at(QByteArray(table), i);
            if (!stored->inPictureTables.contains(at)) stored->inPictureTables.append(at);
            continue;
        }
        ++stored->tooLong;
        return;
    }
}

// Ends a statement once *deadline (steady clock, ns; 0: none) has passed,
// between the steps of the statement as well as within one, so that the
// rows a caller fetches one by one are bounded too.
int pastDeadline(void* p) {
    const qint64 deadline = static_cast<std::atomic<qint64>*>(p)->load(std::memory_order_relaxed);
    if (!deadline) return 0;
    return coarseNowNs() >= deadline ? 1 : 0;
}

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

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

bool sqliteDeadlinePassed(const std::atomic<qint64>& deadline) {
    return pastDeadline(const_cast<std::atomic<qint64>*>(&deadline)) != 0;
}

namespace {

// The work of the program EXPLAIN shows for sql on h; -1 when it cannot be
// prepared or read, with SQLite's code in *failure.
qint64 explainedWork(sqlite3* h, const QString& sql, int* failure) {
    const QByteArray text = "EXPLAIN " + sql.toUtf8();
    sqlite3_stmt* explain = nullptr;
    int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &explain, nullptr);
    if (rc != SQLITE_OK || !explain) {
        sqlite3_finalize(explain);
        *failure = rc == SQLITE_OK ? SQLITE_ERROR : rc;
        return -1;
    }
    qint64 work = 0;
    // Columns: addr, opcode, p1, p2, p3, p4, p5, comment.
    while ((rc = sqlite3_step(explain)) == SQLITE_ROW)
        work += instructionWork(reinterpret_cast<const char*>(sqlite3_column_text(explain, 1)),
                                reinterpret_cast<const char*>(sqlite3_column_text(explain, 5)));
    if (rc != SQLITE_DONE) *failure = rc;
    sqlite3_finalize(explain);
    return rc == SQLITE_DONE ? work : -1;
}

// The database a program was compiled against: its file and its schema's
// version (a program follows the tables and indexes it names). Empty when
// the version cannot be read.
QByteArray schemaStamp(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    QByteArray stamp;
    if (sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK && st &&
        sqlite3_step(st) == SQLITE_ROW) {
        const char* file = sqlite3_db_filename(h, "main");
        stamp = QByteArray::number(sqlite3_column_int64(st, 0)) + ' ' + QByteArray(file ? file : "");
    }
    sqlite3_finalize(st);
    return stamp;
}

// The programs' work by their text, for every session of the process: the
// texts are a client's, so the kept ones are bounded in count and in bytes,
// the least lately used going first. A text longer than a kept statement's
// is measured every time.
class WorkKept {
public:
    static constexpr int kMaxEntries = 4096;
    static constexpr qint64 kMaxBytes = qint64(8) << 20;
    static constexpr int kMaxChars = StatementCache::kMaxChars;

    static WorkKept& instance() {
        static WorkKept kept;
        return kept;
    }
    // -1 when sql is not kept for stamp.
    qint64 find(const QString& sql, const QByteArray& stamp) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_index.constFind(sql);
        if (it == m_index.constEnd() || (*it)->stamp != stamp) return -1;
        m_order.splice(m_order.end(), m_order, *it);
        return (*it)->work;
    }
    void keep(const QString& sql, const QByteArray& stamp, qint64 work) {
        if (sql.size() > kMaxChars || stamp.isEmpty()) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto it = m_index.constFind(sql); it != m_index.constEnd()) drop(*it);
        const qint64 bytes = entryBytes(sql, stamp);
        while (!m_order.empty() && (int(m_order.size()) >= kMaxEntries || m_bytes + bytes > kMaxBytes))
            drop(m_order.begin());
        m_order.push_back({sql, stamp, work});
        m_index.insert(sql, std::prev(m_order.end()));
        m_bytes += bytes;
    }

private:
    struct Entry {
        QString sql;
        QByteArray stamp;
        qint64 work;
    };
    using Order = std::list<Entry>;
    // The text held twice (the entry and the index's key share it) counted
    // once, with what the list node, the index and the stamp take.
    static qint64 entryBytes(const QString& sql, const QByteArray& stamp) {
        return qint64(sql.size()) * 2 + stamp.size() + 128;
    }
    void drop(Order::iterator it) {
        m_bytes -= entryBytes(it->sql, it->stamp);
        m_index.remove(it->sql);
        m_order.erase(it);
    }
    std::mutex m_mutex;
    Order m_order;  // the least lately used first
    QHash<QString, Order::iterator> m_index;
    qint64 m_bytes = 0;
};

}  // namespace

qint64 programWork(sqlite3* h, const QString& sql, int* failure) {
    const QByteArray stamp = schemaStamp(h);
    if (!stamp.isEmpty())
        if (const qint64 kept = WorkKept::instance().find(sql, stamp); kept >= 0) return kept;
    int code = 0;
    const qint64 work = explainedWork(h, sql, &code);
    if (failure) *failure = code;
    if (work >= 0) WorkKept::instance().keep(sql, stamp, work);
    return work;
}

int valueBoundForWork(qint64 work) {
    if (work <= 0) return 0;
    return int(qMin<qint64>(kWorkBudget * kWorkUnit / work, std::numeric_limits<int>::max()));
}

bool guardSqliteConnection(QSqlDatabase& db, QString* error, std::atomic<qint64>* deadline, StoredValues* stored) {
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
        *error = sqliteHeapRefusal(sqlite3_errcode(h));
        if (error->isEmpty()) *error = QStringLiteral("数据库设置失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(h)));
        return false;
    }
    if (deadline) sqlite3_progress_handler(h, kProgressSteps, pastDeadline, deadline);
    if (stored) sqlite3_preupdate_hook(h, storedValues, stored);
    return true;
}

quint64 sqliteLockWaits() { return g_lockWaits.loadRelaxed(); }

void restoreSqliteBusyWait(sqlite3* h) { sqlite3_busy_handler(h, busyWait, nullptr); }

AuthorizerSeen& sqliteAuthorizerSeen() { return t_seen; }

// The words PostgreSQL's check gives for the same statement (PgCheck), so
// that both engines answer alike; SQLite's own are English.
QString authorizerRefusal(const AuthorizerSeen& seen) {
    const QString name = QString::fromUtf8(seen.refusedName);
    switch (seen.refused) {
    case SQLITE_FUNCTION: return QStringLiteral("不允许在语句中调用函数 %1").arg(name);
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: return QStringLiteral("不允许在语句中使用表 %1").arg(name);
    default: return QStringLiteral("不允许执行此类语句");
    }
}

bool picturesOnly(sqlite3* h, StoredValues* storedValues) {
    const QList<QPair<QByteArray, int>> noted = std::exchange(storedValues->inPictureTables, {});
    for (const auto& [table, column] : noted) {
        QByteArray quoted = table;
        quoted.replace('"', "\"\"");
        const QByteArray sql = "PRAGMA main.table_info(\"" + quoted + "\")";
        sqlite3_stmt* st = nullptr;
        QString name;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st)
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_int(st, 0) == column)
                    name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        if (name.isEmpty() || !isPictureColumn(QString::fromUtf8(table), name)) return false;
    }
    return true;
}

int unmeteredValueBound(sqlite3_stmt* stmt, const QVariantList& params) {
    if (!sqlite3_stmt_readonly(stmt)) return 0;
    qint64 bound = MemoryBudget::kUnmetered;
    for (const QVariant& v : params) {
        qint64 bytes = 0;
        if (v.typeId() == QMetaType::QByteArray) bytes = static_cast<const QByteArray*>(v.constData())->size();
        // Bound as UTF-16; as UTF-8 at most three bytes a unit.
        if (v.typeId() == QMetaType::QString) bytes = 3 * static_cast<const QString*>(v.constData())->size();
        bound = qMax(bound, bytes);
    }
    return int(qMin<qint64>(bound, std::numeric_limits<int>::max()));
}

SqliteValueBound::SqliteValueBound(sqlite3_stmt* stmt, int readBound, qint64 work)
    : m_h(stmt ? sqlite3_db_handle(stmt) : nullptr) {
    if (!m_h) return;
    const int programBound = valueBoundForWork(work);
    m_limit = sqlite3_limit(m_h, SQLITE_LIMIT_LENGTH, -1);
    m_program = programBound > 0 && programBound < m_limit ? programBound : m_limit;
    m_read = readBound > 0 && readBound < m_program ? readBound : 0;
    if (m_read || m_program < m_limit) sqlite3_limit(m_h, SQLITE_LIMIT_LENGTH, m_read ? m_read : m_program);
}

SqliteValueBound::~SqliteValueBound() {
    if (m_h && (m_read || m_program < m_limit)) sqlite3_limit(m_h, SQLITE_LIMIT_LENGTH, m_limit);
}

void SqliteValueBound::lift() {
    if (!m_read) return;
    sqlite3_limit(m_h, SQLITE_LIMIT_LENGTH, m_program);
    m_read = 0;
}

bool SqliteValueBound::refused(int rc) const { return m_read && (rc & 0xff) == SQLITE_TOOBIG; }

