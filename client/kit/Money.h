#pragma once
// Money kept as text ("%10.2f" trimmed) in the database, counted exactly in
// integer cents in the client and in SQL.
#include "platform/ui/AppError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <initializer_list>

class ClientDataSet;
class QLineEdit;
struct GridColumn;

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
    SignedQuantity,  // a whole count that may go below zero (warehouse stock)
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

// Adds cents to *total in checked integers; false, *total left as it was,
// when the sum leaves the amounts (beyond kMaxCents either way).
bool addTo(qint64* total, qint64 cents);

// Adds one sum of stored amounts (or counts) to another: exact, past the
// largest amount too (a status shows such a sum); Refused in the words of
// outOfRange(name), *sum left as it was, when the sum leaves what 64-bit
// cents hold. Groups a window folds into one are summed so, never wrapped
// round.
void addSum(qint64* sum, qint64 value, const QString& name);

// a - b as addSum adds: exact, past the largest amount too; Refused in the
// words of outOfRange(name) when the difference leaves what 64-bit cents
// hold. What is left, owed or kept of amounts is taken so.
qint64 difference(qint64 a, qint64 b, const QString& name);

// Amounts (or counts) added and taken away in full before the figure is
// told: exact whenever 64-bit cents hold the whole, whatever a part of it
// passes on the way (the lines of a status, what is left of several sums).
class Sum {
public:
    Sum& add(qint64 value) {
        m_value += value;
        return *this;
    }
    Sum& take(qint64 value) {
        m_value -= value;
        return *this;
    }
    // Below zero, held in cents or not.
    bool belowZero() const { return m_value < 0; }
    // The figure; Refused in the words of outOfRange(name) where 64-bit
    // cents cannot hold it.
    qint64 cents(const QString& name) const;

private:
    __int128 m_value = 0;  // room for 2^64 figures
};

// A total a booking computes and stores (lines, parts, items and fees
// added up), told as `name`: the sum of the figures, or Refused in the
// words of outOfRange(name) when it leaves the amounts, before anything is
// written, so that every stored total reads back as an amount.
qint64 total(const QString& name, std::initializer_list<qint64> figures);

// "%10.2f" trimmed: 1250 -> "12.50", -5 -> "-0.05", 0 -> "0.00".
QString format(qint64 cents);

// A stored text read as an amount (or a count) that holds none, told in
// the words refusal() gives naming what it holds ("合计金额“12元”不是有效的
// 金额"): a row some workstation stored before the windows read their boxes
// so, or that a hostile client stored.
class Refused : public AppError {
public:
    explicit Refused(const QString& words);
};

// The cents a stored amount holds, read as parse() reads a box (blanks
// around it ignored, a sign allowed); an empty text or NULL counts 0.
// Refused, naming it as `name`, for any other text.
qint64 storedCents(const QString& name, const QVariant& stored);
// The same for a stored count (a whole number; empty or NULL counts 0).
qint64 storedQuantity(const QString& name, const QVariant& stored);
// The same for a stored count that may go below zero ("-3").
qint64 storedSignedQuantity(const QString& name, const QVariant& stored);

// A stored text as a condition `COALESCE(column, '') = ?` holds it: NULL
// as the empty text. A write by the row's ID under that condition changes
// the row only while it still holds the text read.
QString heldText(const QVariant& stored);

// A stored amount to be summed: a column of the table (or an expression
// of one row's columns) and the name it is told by; with `when`, a
// condition on the row, only the rows meeting it are summed and read.
struct Summed {
    QString column;
    QString name;
    QString when = QString();
};

// A sum shown in a read-only box: the sum of the stored amount over the
// rows of table meeting where (through GOSQL), its text in box, or "0"
// when there are no rows (rows = 0). A stored amount that is no amount is
// told, as an error, and the box left empty (0 returned), so that nothing
// is booked from it.
qint64 showSum(QLineEdit* box, int rows, const QString& table, const Summed& amount, const QString& where,
               const QVariantList& params);

// The amount columns of a list, each told by its title in the list's
// grid (by the column's own name when the grid does not show it).
QVector<Summed> summedOf(const QStringList& columns, const QVector<GridColumn>& grid);

// The rows of one group (one value of the keys) and their sums.
struct SumGroup {
    QVariantList keys;     // as stored
    qint64 rows = 0;
    QVector<qint64> cents;  // one for each Summed, in their order
};

// The exact sums of stored amounts over the rows of table meeting where
// (every row when it is empty), one group for each value of keys that has
// rows (no keys: one group, also when there are no rows). Every text
// counts as storedCents reads it, and the answer is the same on both
// engines: the sums, or Refused for the first text (by the rows' ID, then
// in the order of amounts) that holds no amount, else for a sum out of
// range (decided once every row is added).
// A sum may pass the largest amount (a list's status shows it): a window
// that stores one passes it through total() first.
// The database counts and adds the texts written as amounts are written
// (an optional "-", digits, "." and at most two decimals, or none; an
// empty one); only when a text is not so written are the rows read here,
// page by page, each text by storedCents. Inside a session transaction the
// rows are always read here: PostgreSQL ends the transaction at a text it
// cannot cast.
QVector<SumGroup> groupedSums(ClientDataSet* q, const QString& table, const QStringList& keys,
                              const QVector<Summed>& amounts, const QString& where, const QVariantList& params);
// The same without keys: the sums alone (0 for no rows).
QVector<qint64> sums(ClientDataSet* q, const QString& table, const QVector<Summed>& amounts, const QString& where,
                     const QVariantList& params);

// The integer cents of a stored money text column (empty or NULL counts
// 0), as SQL that a cast of PostgreSQL refuses and SQLite reads leniently
// when the text is no number: no window sends it over stored texts
// (groupedSums, storedCents and addToBalance read them); the server's
// tests check its shape.
QString centsSql(const QString& column);

// The money text ("%10.2f" trimmed) of an integer-cents SQL expression, in
// SQL, the same on both engines. The expression stands in it four times
// (its parameters are bound four times over).
QString textSql(const QString& centsExpression);

// Adds deltaCents to the stored amount `column` (told as `name`) of the
// row(s) of table where keyColumn = key, through ds: each row's text is
// read and read as storedCents reads it, and the new text written by the
// row's ID while the row still holds the text read (read again and tried
// anew when another workstation changed it meanwhile, so no change is
// lost). With refuseBelowZero a row whose balance would go below zero is
// left as it was. Returns the number of rows changed (0: no such row, or
// the balance was too low). Refused when a row's text holds no amount or
// the new balance leaves the amounts, before that row is changed.
qint64 addToBalance(ClientDataSet* ds, const QString& table, const QString& column, const QString& name,
                    const QString& keyColumn, const QVariant& key, qint64 deltaCents, bool refuseBelowZero);

// A stored count (stock held, parts held) and the row that keeps it: the
// row of table whose keyColumns hold keys, told as `name`. Only a count
// that may go below zero is read with its sign.
struct StoredCount {
    QString table;
    QString column;
    QString name;
    QStringList keyColumns;
    QVariantList keys;
    bool mayGoBelowZero = false;
};

struct CountChange {
    enum Outcome {
        Changed,  // the count is what it held plus the change
        Missing,  // no such row: nothing changed
        TooFew    // the count would go below zero where it may not (or refuseBelowZero): nothing changed
    } outcome = Changed;
    qint64 held = 0;  // the count read (what the row holds, for TooFew)
};

// Adds delta to the stored count of the row as addToBalance adds to a
// balance: the count read as storedQuantity (storedSignedQuantity) reads it
// and the new count written by the row's ID while the row still holds the
// text read, read again when another workstation changed it meanwhile;
// `also` columns take their values in the same write. Refused when the
// text holds no count or the new count leaves what a count holds (12
// digits either way), before the row is changed. Runs on ds inside the
// caller's transaction.
CountChange addToCount(ClientDataSet* ds, const StoredCount& count, qint64 delta, bool refuseBelowZero,
                       const QStringList& also = {}, const QVariantList& alsoValues = {});

}  // namespace money
