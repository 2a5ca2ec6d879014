#pragma once
// A client's statement on PostgreSQL, read by PostgreSQL's own parser: it
// may run when it is one statement of the kinds the shop's windows send and
// every part of it is of a kind the shop's statements use (the node types,
// functions, operators, types and tables listed in PgCheck.cpp, and the
// columns of the shop's tables and those the statement names itself). What
// runs is the text the parser's deparser makes of the checked tree, read
// again and found the same tree, never the client's own text. The server's
// own statements are not checked.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace pgcost {
struct Plan;
}

namespace pgcheck {

struct Checked {
    QString refusal;          // not empty: the text may not run, and this is the answer
    QString text;             // what runs: the checked tree as text, $1.. for the values
    int values = 0;           // how many values it takes
    bool rows = false;        // a read returning rows, to be checked row by row
    bool writes = false;      // writes or locks rows (waits for the write turn)
    bool repeatable = true;   // a rollback undoes all it did: nothing inserted
    bool savepoint = false;   // sets, releases or rolls back to a savepoint
    bool setsSavepoint = false;  // sets one: a subtransaction, whose writes hold a lock until the transaction ends
    QString table;            // the table after the outer FROM (of a DELETE: its table); empty when none
    QVector<int> patternValues;  // the values (1 for $1) a LIKE takes as its pattern
    char32_t patternEscape = U'\\';  // that LIKE's escape (PostgreSQL's own when none is written)
    std::shared_ptr<const pgcost::Plan> cost;  // what one row may cost (PgCost.h), by the values sent
    double planned = 0;       // the nodes PostgreSQL's planner makes of it (a merged sub-select's outputs copied)
    double subPlans = 0;      // the sub-plans PostgreSQL makes of it, every copy its own
    double held = 0;          // the bytes its plan may hold in one database process until it ends (planning too)
    int joinKeys = 0;         // the most equalities between the relations of one join problem
    QVector<double> valueCopies;  // each value ($1 first): its copies in the plan, when more than one
};

// The answer to the values sent for a checked text: empty when they may
// run it (the plan with the values folded into it, each LIKE pattern short
// enough, one row's cost within bounds).
QString valuesRefusal(const Checked& c, const QVariantList& values);
// The bytes the plan holds of the values sent besides Checked::held: each
// copy of a value but the first, as PostgreSQL keeps it.
double foldedValues(const Checked& c, const QVariantList& values);

// The answer to a value given as a LIKE's pattern: empty when it may be one
// (null, or a text of at most kMaxLikePattern characters as it is matched,
// an escape and the character after it one, SessionDb.h).
QString patternRefusal(const QVariant& value, char32_t escape = U'\\');

// The client's text, with ? for its values in order. Each text is read once
// for the whole server and kept.
std::shared_ptr<const Checked> check(const QString& sql);

// What runs for a checked text: a read that returns rows made to fail on a
// row whose text passes maxBytes before the row is sent (libpq takes a row
// whole before it can be measured). The error carries the row's size.
QString runText(const Checked& c, quint32 maxBytes);
// What runs for a checked read whose rows nobody takes (executed, not
// queried): the rows made and counted, none sent.
QString countText(const Checked& c);

// The error PostgreSQL gives for such a row; *rowBytes: the row's size as
// text, told apart from the bound it passed.
bool rowTooLarge(const QString& code, const QString& message, qint64* rowBytes = nullptr);

// Whether two texts, each read as a client's (? for its values), are one
// statement tree, wherever their parts stand in them.
bool sameTree(const QByteArray& a, const QByteArray& b);

// The shop's tables, as PostgreSQL's catalog names them.
const QSet<QByteArray>& shopTables();

// The texts kept, and the parser's work so far (for the benchmarks).
struct CacheStats {
    qint64 entries = 0, parses = 0, parseNs = 0;
};
CacheStats cacheStats();

}  // namespace pgcheck
