#pragma once
// What a client's statement text may be on SQLite before the server runs
// it: one statement, of the kinds the shop's windows send (reading and
// changing rows, savepoints inside a transaction). SQLite prepares exactly
// this text, under the connection's authorizer. PostgreSQL's texts are
// read by its own parser instead (PgCheck.h). The server's own statements
// are not checked.
#include <QString>

namespace statementcheck {

// Empty when the text may run; otherwise the text to answer with.
// inTransaction: a transaction of the session is open (savepoints may be
// set, released and rolled back to).
QString refusal(const QString& sql, bool inTransaction);

// The text's effects are all undone by a rollback, so it may run again
// after a conflict: nothing inserted (a key moves on anyway).
bool repeatable(const QString& sql);

// The table named after the FROM of the outer statement, as written
// (parenthesised parts, such as subqueries, are skipped); empty when none.
QString tableOfCommand(const QString& sql);

}  // namespace statementcheck
