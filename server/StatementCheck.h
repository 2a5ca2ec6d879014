#pragma once
// What a client's statement text may be before the server runs it: one
// statement, of the kinds the shop's windows send (reading and changing
// rows, savepoints inside a transaction), and on PostgreSQL calling only the
// functions the shop's statements call (SQLite's connection has its own
// list). The server's own statements are not checked.
#include <QString>

namespace statementcheck {

// Empty when the text may run; otherwise the text to answer with.
// inTransaction: a transaction of the session is open (savepoints may be
// set, released and rolled back to).
QString refusal(const QString& sql, bool postgres, bool inTransaction);

// The text's effects are all undone by a rollback, so it may run again
// after a conflict: nothing inserted (a serial key's sequence moves on
// anyway) and no sequence advanced by hand.
bool repeatable(const QString& sql, bool postgres);

// PostgreSQL: whether a statement may write (anything but a plain SELECT or
// WITH ... SELECT read, or SHOW; a text not read for sure counts as one).
bool mayWrite(const QString& sql);

// The table named after the FROM of the outer statement, as written
// (parenthesised parts, such as subqueries and EXTRACT(... FROM ...), are
// skipped); empty when none.
QString tableOfCommand(const QString& sql, bool postgres);

// PostgreSQL: a text that returns rows, made to fail on a row whose text
// passes maxBytes before the row is sent (libpq takes a row whole before
// it can be measured). Other texts come back as they are. The text has
// been let through by refusal().
QString rowsChecked(const QString& sql, quint32 maxBytes);
// The error PostgreSQL gives for such a row.
bool rowTooLarge(const QString& code, const QString& message);
constexpr const char* kRowTooLarge = "qv_row_too_large_";

}  // namespace statementcheck
