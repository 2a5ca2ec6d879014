#pragma once
// The operation log: one row for every change a user made.
#include <QString>

class ClientDataSet;

// Writes one log row through GOSQL: the operator's employee number, the
// category (the caption of the window that made the change), operator name
// + action, the result word, the date-time and the date. Call it only after
// the change succeeded; an error of the write travels on to the caller's guard.
// Each text is stored as logText gives it.
void CL_CaoZuoJiLu(const QString& category, const QString& action, const QString& result);

// A text of a log row as it is stored: trimmed, and cut to the start that
// fits a stored column when it quotes a longer one, so that the log row
// never makes its change fail. The same for any sentence the program makes
// up from stored texts (the cash book's remarks).
QString logText(const QString& text);

// Applies the edited or appended rows of ds (tolerance 0) and, when they
// were stored, writes their log row, both in one session transaction: the
// change is not stored without its log row. Returns whether it was stored;
// a refusal is told with applyFailure (Data.h), the server's reason below.
bool applyLogged(ClientDataSet* ds, const QString& category, const QString& action, const QString& result);
// The same for a row ds appends to table without a number of its own, with
// the key of the window's add (DocumentKey, storeRowOnce in Data.h): a row
// an earlier try stored under key is StoredBefore, thrown after the
// rollback, and nothing is stored again. ds must not be GOSQL.
bool applyLoggedOnce(ClientDataSet* ds, const QString& table, const QString& key, const QString& category,
                     const QString& action, const QString& result);
