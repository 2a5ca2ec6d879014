#pragma once
// Money kept as text ("%10.2f" trimmed) in the database, counted exactly in
// integer cents in the client and in SQL.
#include <QString>
#include <QVariant>

class ClientDataSet;

namespace money {

// An amount as typed or stored: optional sign, digits, at most one '.' and
// at most two decimals; blanks around it are ignored. False for anything
// else (empty text, "1.2.3", "1.234", "abc").
bool parse(const QString& text, qint64* cents);

// "%10.2f" trimmed: 1250 -> "12.50", -5 -> "-0.05", 0 -> "0.00".
QString format(qint64 cents);

// The integer cents of a stored money text column (empty or NULL counts
// 0), the same on both engines; for sums and comparisons in SQL.
QString centsSql(const QString& column);

// The money text ("%10.2f" trimmed) of an integer-cents SQL expression, in
// SQL, the same on both engines. The expression stands in it four times
// (its parameters are bound four times over).
QString textSql(const QString& centsExpression);

// Adds deltaCents to the money text column of the row(s) where keyColumn =
// key, by one statement, through ds. With refuseBelowZero the statement
// changes nothing when the balance would go below zero. Returns the number
// of rows changed (0: no such row, or the balance was too low).
qint64 addToBalance(ClientDataSet* ds, const QString& table, const QString& column, const QString& keyColumn,
                    const QVariant& key, qint64 deltaCents, bool refuseBelowZero);

}  // namespace money
