#pragma once
// What the database engine said of a statement it refused, in the words a
// workstation is told: the engine's own text is English (PostgreSQL's in
// its server's language), and goes to the server's log instead.
#include <QString>

class QSqlError;

// The words for an error of either engine, by its code (PostgreSQL's
// SQLSTATE, SQLite's extended result code), whatever its text quotes; the
// engine's text is logged. Only a shop trigger's raise (P0001,
// SQLITE_CONSTRAINT_TRIGGER) is told in its own words, and the server's own
// SQLite functions' refusals (kOwnFunctionRefused) in theirs.
QString engineWords(const QSqlError& e, bool postgres);

// The shared lock table's setting PostgreSQL's hint names when the table
// is full ("out of shared memory", SQLSTATE 53200, the code of a process's
// own memory too): max_locks_per_transaction, or
// max_pred_locks_per_transaction for the predicate locks of SERIALIZABLE
// transactions; empty for another error. The name stands in every
// language's hint.
QString lockTableSetting(const QString& sqlstate, const QString& text);
// What a statement that met the full table is told: inTransaction, the
// session transaction PostgreSQL ended with it; otherwise nothing of it is
// kept. Other sessions' locks fill the table: nothing in the statement is at
// fault, and a later try may find room.
QString lockTableFullText(const QString& setting, bool inTransaction);
