#pragma once
// Warehouse stock: one row per warehouse (its row ID, C_CangKuID) and
// product code (C_BianHao), the quantity I_KunShuLiang kept as whole-number
// text, "库存数量" when told. Every slip changes it here, one line at a
// time, through money::addToCount: the stored count read as the kit reads
// a count (a sign allowed: stock may go below zero), the new count written
// by the row's ID while the row still holds what was read; so two
// workstations changing one row at once never lose an update, and a stored
// text that is no count stops the slip in words (money::Refused) with the
// row unchanged. Nothing here begins a transaction: the statements run on
// the caller's dataset and take part in its session transaction, so that a
// slip's stock moves with its header and lines, or not at all.
#include <QString>
#include <QVector>

#include <algorithm>

class ClientDataSet;

namespace sales::Stock {

// The whole-number quantity of a typed or stored text (digits only, blanks
// around ignored); false for any other text.
bool quantity(const QString& text, qint64* n);

// A typed or stored price as the stock row keeps it after a stock-in into
// an existing row: "%10.2f" trimmed, rounded half up, counted exactly
// ("12.5" -> "12.50", "3" -> "3.00"). Throws for a text that is no number.
QString priceText(const QString& typed);

// One line of a slip against the stock row of warehouse and code.
struct Line {
    QString warehouse;  // the warehouse's row ID (a slip's I_CKID)
    QString code;       // the product code (a slip's I_CPBH)
    qint64 quantity = 0;
};

// A line of a stock-in, as the purchase order line carries it.
struct StockInLine {
    QString warehouse;  // C_CangKuID
    QString category;   // the line's C_CPLB, the product's row ID
    QString code;       // I_CPBH
    QString name;       // C_CPMC
    QString spec;       // C_CPGG
    QString unit;       // C_CPDW
    QString price;      // M_CPJJ as stored
    QString quantity;   // I_JHSL as stored: a whole number
};

struct Change {
    enum Outcome {
        Changed,   // the row's quantity changed
        Inserted,  // a stock-in made the row
        Missing,   // no row for warehouse and code: nothing changed
        TooFew     // the row holds less than asked (guarded take, stock-in void): nothing changed
    } outcome = Changed;
    QString held;  // what the row holds now (TooFew)
};

// Stock-in: an existing row gains the quantity and takes the line's price
// ("%10.2f"); otherwise the row is made from the line (price and quantity
// as stored, today's date). A line quantity that is no whole number is
// money::Refused ("入库数量").
Change stockIn(ClientDataSet* q, const StockInLine& line);

// Sale, sales order, line added to an order, pick-up: the row loses the
// quantity; a missing row changes nothing. Below zero is allowed unless
// refuseBelowZero, which leaves a row holding less untouched (TooFew).
Change take(ClientDataSet* q, const Line& line, bool refuseBelowZero = false);

// Void of a sales order: the row gets the quantity back; a missing row
// changes nothing.
Change giveBack(ClientDataSet* q, const Line& line);

// Void of a stock-in: the row loses the quantity and takes price
// ("%10.2f") only when it holds at least the quantity; otherwise (TooFew,
// Missing) the line leaves the stock alone.
Change voidStockIn(ClientDataSet* q, const Line& line, const QString& price);

// Every write that changes several stock rows changes them in this one
// order, warehouse then code, on every workstation: two slips over the same
// rows then wait for each other in turn, never crosswise.
inline bool before(const QString& warehouseA, const QString& codeA, const QString& warehouseB, const QString& codeB) {
    const QString wa = warehouseA.trimmed(), wb = warehouseB.trimmed();
    return wa != wb ? wa < wb : codeA.trimmed() < codeB.trimmed();
}

// The positions of lines (anything with warehouse and code) in that order;
// lines of one row keep their slip order.
template <class L>
QVector<int> stockOrder(const QVector<L>& lines) {
    QVector<int> at(lines.size());
    for (int i = 0; i < at.size(); ++i) at[i] = i;
    std::stable_sort(at.begin(), at.end(), [&lines](int a, int b) {
        return before(lines.at(a).warehouse, lines.at(a).code, lines.at(b).warehouse, lines.at(b).code);
    });
    return at;
}

// The whole slip's lines, in stock order; the changes come back in the
// lines' own order.
QVector<Change> stockIn(ClientDataSet* q, const QVector<StockInLine>& lines);
QVector<Change> take(ClientDataSet* q, const QVector<Line>& lines, bool refuseBelowZero = false);
QVector<Change> giveBack(ClientDataSet* q, const QVector<Line>& lines);

}  // namespace sales::Stock
