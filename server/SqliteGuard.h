#pragma once
// SQLite's guard on a session's connection: what a client's statement may
// do, the server's own functions that look at the statement's deadline,
// the progress handler, the limits on values, texts and SQLite's heap, and
// what one row of a statement's program may cost.
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <atomic>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Limits SQLite on a session's connection to the shop's data: reading and
// writing rows, transactions and savepoints only (no making, dropping or
// altering anything, no attaching files), no pragma that changes files, the
// journal or the schema; defensive mode on; no extensions or functions
// beyond the plain ones; bounded values, texts and memory. With deadline,
// a statement ends once that (steady clock, ns; 0: none) has passed. With
// textsTooLong, every row a write is about to store with a text longer
// than kMaxStoredText (a value it did not have before) adds one to it: a
// text a statement makes (`||`, strftime, group_concat) is only known as
// its row is written, and the server undoes the statement (SQLite's
// pre-update hook looks, it cannot refuse).
bool guardSqliteConnection(QSqlDatabase& db, QString* error, std::atomic<qint64>* deadline = nullptr,
                           quint64* textsTooLong = nullptr);
// The connection's SQLite handle; null for another driver.
sqlite3* sqliteHandle(const QSqlDatabase& db);
// The deadline given to guardSqliteConnection has passed.
bool sqliteDeadlinePassed(const std::atomic<qint64>& deadline);
// How often an SQLite session of this process has started waiting for
// another one's lock so far (tests see a workstation held by a lock).
quint64 sqliteLockWaits();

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
// it cannot be prepared. Kept for the process by the text, the database
// file and its schema's version, so that a new session does not read the
// program again.
qint64 programWork(sqlite3* h, const QString& sql);
// The longest value a run of a program of that work may take (0: any).
int valueBoundForWork(qint64 work);
QString valueTooLongForStatement(int bound);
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
// nothing of it.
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
    // rc is the program's bound's refusal: the text, or empty.
    QString tooLong(int rc) const;

private:
    sqlite3* m_h;
    int m_limit = 0;
    int m_program = 0;
    int m_read = 0;
};
