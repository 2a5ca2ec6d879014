#pragma once
// What one row of a client's statement may cost PostgreSQL, bounded before
// it runs. PostgreSQL looks for a cancel between rows, never inside one
// row's expression, so a LIKE, a division of long numbers or a long chain
// of || runs to its end after the server gave the statement up, holding its
// locks and the database's memory. From the checked tree the plan knows the
// largest value every part can make (a stored column: what a workstation
// may store; a value sent: its own size, on either side of any operator; a
// literal: its size, a number written with an exponent at its full size; a
// star: each column behind it), what each operation makes of those sizes
// and costs, and how often each part runs (a sub-select's or a WITH query's
// output once more at every reference), with what taking the values in and
// sending a read's row costs. A statement whose row
// may cost more than kMaxRowWork or kMaxRowMemory is refused, and so is a
// write that may store a text over kMaxStoredText.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <vector>

struct PgQuery__Node;
struct PgQuery__ColumnRef;

namespace pgcost {

// What one row may take: about a second of this machine's work (the units
// are roughly nanoseconds), and memory in the database.
constexpr double kMaxRowWork = 1e9;
constexpr double kMaxRowMemory = 64.0 * 1024 * 1024;

enum class Kind : unsigned char { Unknown, Int, Number, Text, Bytes };

// What a column name of the statement stands for, as the check resolved it:
// a stored column of that kind, or the expressions that make a sub-select's
// or WITH query's output (the largest of them: a union's branches).
struct Source {
    Source() = default;
    Source(Kind kind, QVector<const PgQuery__Node*> made, bool every, bool self)
        : kind(kind), made(std::move(made)), every(every), self(self) {}
    Kind kind = Kind::Unknown;
    QVector<const PgQuery__Node*> made;
    bool every = false;  // a star: each of columns is taken, as a column of its own
    bool self = false;   // a recursive WITH query's own column, within it
    int item = -1;       // a stored column: the FROM item of the check's walk it is read from
    std::vector<Source> columns;  // a star: what each column behind it stands for
};
using Sources = QHash<const PgQuery__ColumnRef*, Source>;

struct Plan;

// The plan of a checked statement (the node of a RawStmt's stmt) whose
// column names resolve as given. *refusal is set when even the smallest
// values make a row cost too much, or the tree holds what has no bound.
// again: the nodes PostgreSQL evaluates more than once, by how many times
// more (parse analysis and the planner copy them: pgcheck).
std::shared_ptr<const Plan> plan(const PgQuery__Node* statement, const Sources& columns, QString* refusal,
                                 const QHash<const void*, int>& again = {});

// Whether the values sent may change the answer: false when values of the
// sizes an ordinary request sends (texts of up to kOrdinaryValue bytes) were
// found within bounds when the plan was made.
bool valuesMatter(const Plan& plan, const QVariantList& values);
constexpr int kOrdinaryValue = 256;

// Empty when one row, with these values, stays within bounds.
QString refusal(const Plan& plan, const QVariantList& values);

// One row's work and memory with these values, for the tests and the notes.
struct RowCost {
    double work = 0, memory = 0;
};
RowCost rowCost(const Plan& plan, const QVariantList& values);

}  // namespace pgcost
