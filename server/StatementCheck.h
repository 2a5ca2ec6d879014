#pragma once
// What a client's statement text may be before the server runs it: one
// statement, of the kinds the shop's windows send (reading and changing
// rows, savepoints inside a transaction), and on PostgreSQL none of the
// functions that reach past the statement (locks held beyond it, other
// sessions, settings, files). The server's own statements are not checked.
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

}  // namespace statementcheck
