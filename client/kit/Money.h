#pragma once
// Money kept as text ("%10.2f" trimmed) in the database, counted exactly in
// integer cents in the client and in SQL.
#include <QString>
#include <QVariant>

class ClientDataSet;
class QLineEdit;

namespace money {

// The largest amount: 13 whole digits and two decimals. SQLite reads money
// text as a double on its way to cents, exact only below 2^53 cents.
constexpr qint64 kMaxCents = 999999999999999LL;
// The largest count of a quantity box.
constexpr qint64 kMaxQuantity = 999999999999LL;

// An amount as typed or stored: optional sign, at most 13 whole digits, at
// most one '.' and at most two decimals; blanks around it are ignored.
// False for anything else (empty text, "1.2.3", "1.005", "abc",
// "99999999999999").
bool parse(const QString& text, qint64* cents);

// The same without a sign: what every amount box holds unless it is a
// refund or a correction.
bool parseUnsigned(const QString& text, qint64* cents);

// A whole count (stock, parts, lines): digits only, at most 12, blanks
// around ignored; false for "1.5", "-2", "" and the like.
bool quantity(const QString& text, qint64* n);

// price x count in checked integers; false when the product leaves the
// amounts (beyond kMaxCents either way).
bool lineTotal(qint64 priceCents, qint64 count, qint64* cents);

// A rate (commission per yuan or per unit) as an exact decimal of
// kRateDecimals places: no sign, at most 9 whole digits, at most
// kRateDecimals decimals.
constexpr int kRateDecimals = 8;
bool parseRate(const QString& text, qint64* scaled);

// What a box holds.
enum class Kind {
    Amount,        // money, no sign
    SignedAmount,  // money where a sign is meant (refund, correction)
    Quantity,      // a whole count
    Rate,          // a rate as parseRate reads it
};

// The refusal of a box's text, naming the box ("服务费“1.2.3”不是有效的金额");
// empty when the text reads, with its value in *value (cents, count or
// scaled rate). A blank text is refused as empty. What was typed is quoted
// as quoted() gives it.
QString refusal(const QString& boxName, const QString& text, Kind kind, qint64* value);

// What was typed, trimmed, as a refusal quotes it: at most kQuotedChars
// characters (more than any amount or count has), then "…" when there was
// more, so that a page pasted into a box is not read back to the person.
constexpr int kQuotedChars = 20;
QString quoted(const QString& typed);

// Whether the text reads as the kind, with its value in *value.
inline bool reads(const QString& text, Kind kind, qint64* value) {
    return refusal(QString(), text, kind, value).isEmpty();
}

// Reads the box; a refused text is told (the refusal above, as an error)
// and the box takes the focus. Every window reads its money and quantity
// boxes so, before anything is written.
bool readBox(QLineEdit* box, const QString& boxName, Kind kind, qint64* value);

// The refusal of a line total out of range: "<box>超出范围".
QString outOfRange(const QString& boxName);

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
