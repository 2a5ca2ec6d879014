#pragma once
// SQLite's guard on a session's connection: what a client's statement may
// do, the server's own functions that look at the statement's deadline,
// the progress handler, the limits on values, texts and SQLite's heap, and
// what one row of a statement's program may cost.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <atomic>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// What SQLite's pre-update hook finds in the rows a connection's writes
// are about to store: a value longer than kMaxStoredText that the row did
// not hold before, a text or a blob. A value a statement makes (`||`,
// strftime, group_concat, a CAST to BLOB) is only known as its row is
// written, and the server undoes the statement (the hook looks, it cannot
// refuse). A picture column stores a blob whole: a blob over the bound in
// a table that has one is noted by its column's place, named after the
// statement by picturesOnly() (the hook may not read the schema).
struct StoredValues {
    quint64 tooLong = 0;                      // rows with such a value
    QList<QPair<QByteArray, int>> inPictureTables;  // (table, column), each once
};
// Every blob noted in storedValues->inPictureTables is in one of the
// shop's picture columns; the notes are cleared.
bool picturesOnly(sqlite3* h, StoredValues* storedValues);

// Limits SQLite on a session's connection to the shop's data: reading and
// writing rows, transactions and savepoints only (no making, dropping or
// altering anything, no attaching files), no pragma that changes files, the
// journal or the schema; defensive mode on; no extensions or functions
// beyond the plain ones; bounded values, texts and memory. With deadline,
// a statement ends once that (steady clock, ns; 0: none) has passed. With
// storedValues, the pre-update hook weighs every row a write is about to
// store (see StoredValues).
bool guardSqliteConnection(QSqlDatabase& db, QString* error, std::atomic<qint64>* deadline = nullptr,
                           StoredValues* storedValues = nullptr);
// The extended result code of the server's own functions' refusals in its
// words (LIKE's pattern, TRIM of a set): SQLITE_ERROR with an extension
// SQLite gives none of its own, so that they, and only they, are told as
// they are.
constexpr int kOwnFunctionRefused = 1 | (0xC8 << 8);
// What SQLite's authorizer met on this thread since the caller cleared
// it (before a prepare): a savepoint set, and the first thing it refused
// (the action, and the function's or table's name).
struct AuthorizerSeen {
    bool setsSavepoint = false;
    int refused = 0;
    QByteArray refusedName;
};
AuthorizerSeen& sqliteAuthorizerSeen();
// A statement the authorizer refused, in the words PostgreSQL's check gives.
QString authorizerRefusal(const AuthorizerSeen& seen);
// The connection's SQLite handle; null for another driver.
sqlite3* sqliteHandle(const QSqlDatabase& db);
// The deadline given to guardSqliteConnection has passed.
bool sqliteDeadlinePassed(const std::atomic<qint64>& deadline);
// How often an SQLite session of this process has started waiting for
// another one's lock so far (tests see a workstation held by a lock).
quint64 sqliteLockWaits();
// Gives the connection its busy wait back (10 s, counted in sqliteLockWaits).
void restoreSqliteBusyWait(sqlite3* h);

// What one row of an SQLite statement may cost where SQLite looks at no
// stop: its program's every instruction, in 1/kWorkUnit of the costliest
// call over a value (replace, strftime, hex, ||: up to 23 ns a byte on the
// reference machine), times the longest value one may take. A run's
// SQLITE_LIMIT_LENGTH is lowered to kWorkBudget / that, so that one row's
// straight-line program stays within about 0.4 s there, well inside the
// transaction limit's second; a longer value is refused by SQLite itself.
constexpr qint64 kWorkUnit = 128;
constexpr qint64 kWorkBudget = qint64(16) << 20;
// The instructions of sql as SQLite compiles it on h (EXPLAIN of the same
// text), weighted by what each costs a byte of the values it takes; -1 when
// it cannot be prepared or read (SQLite's result code in *failure: its
// heap full, as a statement's). Kept for the process by the text, the
// database file and its schema's version, so that a new session does not
// read the program again.
qint64 programWork(sqlite3* h, const QString& sql, int* failure = nullptr);
// The longest value a run of a program of that work may take (0: any).
int valueBoundForWork(qint64 work);
// A read holding no room for its reply makes no value past what needs
// none, or past the longest value the request sent (it is here already,
// within its frame's room); 0 for a statement that writes.
int unmeteredValueBound(sqlite3_stmt* stmt, const QVariantList& params);

// SQLite makes a row's values in its own memory as it steps to the row, a
// value longer than the connection's SQLITE_LIMIT_LENGTH refused before it
// is made. A run is bounded twice: by what its program may cost a row
// (valueBoundForWork), for the whole run, and, below that, by what a read
// holding no room may make (unmeteredValueBound), until room is held. The
// step that would make a longer value fails with SQLITE_TOOBIG and holds
// nothing of it; past the program's bound (or SQLite's own) that is told
// with the bound in force, sqlite3_limit(SQLITE_LIMIT_LENGTH) then.
class SqliteValueBound {
public:
    // stmt's connection, with a bound of 0: unbounded; work: programWork().
    SqliteValueBound(sqlite3_stmt* stmt, int readBound, qint64 work);
    ~SqliteValueBound();
    SqliteValueBound(const SqliteValueBound&) = delete;
    SqliteValueBound& operator=(const SqliteValueBound&) = delete;
    // Room is held: the read's bound goes, the program's stays.
    void lift();
    // rc is the read's bound's refusal (or one of the others, which the
    // step run again with room held tells).
    bool refused(int rc) const;

private:
    sqlite3* m_h;
    int m_limit = 0;
    int m_program = 0;
    int m_read = 0;
};
