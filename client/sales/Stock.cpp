/*
 * Changes the stock counts kept per warehouse and product code. Existing rows are changed by
 * adding a signed quantity through money::addToCount, negative for sales and voided stock-ins,
 * positive for stock-ins and returns. Only a stock-in makes a missing row; the other changes
 * report it as Missing. The list forms call the single forms line by line in the order stockOrder
 * gives.
 */
#include "client/sales/Stock.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"
#include "platform/wire/WireClient.h"

#include <QRegularExpression>

#include <stdexcept>

namespace sales::Stock {

namespace {

// The stock row of warehouse and code: its count may go below zero.
money::StoredCount stockRow(const QString& warehouse, const QString& code) {
    // Column names and key values pair by position. Trimming here lets take, giveBack and
    // voidStockIn pass their texts as they come.
    return {kStock, QStringLiteral("I_KunShuLiang"), QStringLiteral("库存数量"),
            {QStringLiteral("C_CangKuID"), QStringLiteral("C_BianHao")}, {warehouse.trimmed(), code.trimmed()}, true};
}

Change changeOf(const money::CountChange& c) {
    switch (c.outcome) {
    case money::CountChange::Changed: return Change();
    case money::CountChange::Missing: return Change{Change::Missing, QString()};
    case money::CountChange::TooFew: break;
    }
    // The one outcome that carries a text: the count still held, for the caller to show.
    return Change{Change::TooFew, QString::number(c.held)};
}

// Adds n to the row and sets its price ("%10.2f").
money::CountChange addToRow(ClientDataSet* q, const QString& warehouse, const QString& code, qint64 n,
                            const QString& price) {
    return money::addToCount(q, stockRow(warehouse, code), n, false, {QStringLiteral("M_jinhuoJia")}, {price});
}

}  // namespace

bool quantity(const QString& text, qint64* n) { return money::quantity(text, n); }

// Works in whole cents without floating point. At most 13 digits before the point are accepted, so
// the product with 100 stays well inside qint64.
QString priceText(const QString& typed) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d{0,13})(?:\\.(\\d*))?$"));
    const QString t = typed.trimmed();
    const auto m = number.match(t);
    const QString whole = m.captured(2), part = m.captured(3);
    // The pattern alone would let "", "+" and "." through, since each of its parts may be empty.
    if (!m.hasMatch() || (whole.isEmpty() && part.isEmpty()))
        throw std::runtime_error(QStringLiteral("“%1”不是有效的价格").arg(money::quoted(t)).toStdString());
    // The added zeros fill up short decimals: ".5" becomes "500", cut to "50", which is 50 cents.
    qint64 cents = whole.toLongLong() * 100 + (part + QStringLiteral("00")).left(2).toLongLong();
    // The third decimal alone decides the rounding, and the sign comes afterwards, so halves go
    // away from zero: "1.005" gives 1.01, "-1.005" gives -1.01, "1.0049" gives 1.00.
    if (part.size() > 2 && part.at(2) >= QLatin1Char('5')) ++cents;
    return money::format(m.captured(1) == QLatin1String("-") ? -cents : cents);
}

Change stockIn(ClientDataSet* q, const StockInLine& l) {
    qint64 n = 0;
    // A bad quantity, like a bad price just below, is thrown before any statement is sent.
    const QString refused = money::refusal(QStringLiteral("入库数量"), l.quantity, money::Kind::Quantity, &n);
    if (!refused.isEmpty()) throw money::Refused(refused);
    const QString warehouse = l.warehouse.trimmed(), code = l.code.trimmed();
    const QString price = priceText(l.price);
    Change c;
    if (addToRow(q, warehouse, code, n, price).outcome == money::CountChange::Changed) return c;
    // The first stock-in of this product here makes its row. Another
    // workstation making it at the same moment is held off by the unique
    // pair; its row then takes this quantity instead. On PostgreSQL a
    // refused insert spoils the transaction unless undone to a savepoint.
    const bool inside = q->remoteServer()->sqlConnection()->inTransaction();
    // PostgreSQL accepts a savepoint only inside a transaction; outside one, a failed insert
    // spoils nothing that follows.
    if (inside) q->exec(QStringLiteral("SAVEPOINT qv_stock"));
    try {
        q->exec(QStringLiteral("INSERT INTO ") + kStock +
                    QStringLiteral(" (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, M_jinhuoJia, "
                                   "I_KunShuLiang, T_GengXinRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {warehouse, l.category.trimmed(), code, l.name.trimmed(), l.spec.trimmed(), l.unit.trimmed(),
                 l.price.trimmed(), l.quantity.trimmed(), todayText()});
    } catch (const wire::TransportError&) {
        // This handler and the next must stay ahead of the general one, which would otherwise try
        // the addition again on these errors too.
        throw;
    } catch (const wire::ConflictError&) {
        throw;  // the whole transaction runs again
    } catch (const std::exception&) {
        // The order matters: until the savepoint is restored, the spoiled transaction would refuse
        // the addition as well.
        if (inside) q->exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_stock"));
        if (addToRow(q, warehouse, code, n, price).outcome == money::CountChange::Changed) return c;
        // The row is still not there, so the insert failed for some other reason, and its own
        // error is what the caller gets.
        throw;
    }
    // Released at once, so that a slip with many new products does not pile up savepoints of the
    // same name.
    if (inside) q->exec(QStringLiteral("RELEASE SAVEPOINT qv_stock"));
    c.outcome = Change::Inserted;
    return c;
}

// With refuseBelowZero a sale larger than the count comes back as TooFew; without it the count may
// turn negative.
Change take(ClientDataSet* q, const Line& l, bool refuseBelowZero) {
    return changeOf(money::addToCount(q, stockRow(l.warehouse, l.code), -l.quantity, refuseBelowZero));
}

Change giveBack(ClientDataSet* q, const Line& l) {
    return changeOf(money::addToCount(q, stockRow(l.warehouse, l.code), l.quantity, false));
}

// Refuses to go below zero, since goods already sold on cannot be taken out again. The price given
// replaces the one in the row in the same change.
Change voidStockIn(ClientDataSet* q, const Line& l, const QString& price) {
    return changeOf(money::addToCount(q, stockRow(l.warehouse, l.code), -l.quantity, true,
                                      {QStringLiteral("M_jinhuoJia")}, {priceText(price)}));
}

QVector<Change> stockIn(ClientDataSet* q, const QVector<StockInLine>& lines) {
    // Results are stored at the line's own index, so out matches lines whatever order the rows are
    // changed in.
    QVector<Change> out(lines.size());
    for (int i : stockOrder(lines)) out[i] = stockIn(q, lines.at(i));
    return out;
}

QVector<Change> take(ClientDataSet* q, const QVector<Line>& lines, bool refuseBelowZero) {
    QVector<Change> out(lines.size());
    for (int i : stockOrder(lines)) out[i] = take(q, lines.at(i), refuseBelowZero);
    return out;
}

QVector<Change> giveBack(ClientDataSet* q, const QVector<Line>& lines) {
    QVector<Change> out(lines.size());
    for (int i : stockOrder(lines)) out[i] = giveBack(q, lines.at(i));
    return out;
}

}  // namespace sales::Stock
