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

// What the row of warehouse and code holds now, trimmed; empty when there
// is no row.
QString heldNow(ClientDataSet* q, const Line& l, bool* found) {
    q->query(QStringLiteral("SELECT I_KunShuLiang FROM ") + kStock + QStringLiteral(" WHERE C_CangKuID = ? AND C_BianHao = ?"),
             {l.warehouse.trimmed(), l.code.trimmed()});
    *found = q->recordCount() > 0;
    const QString held = *found ? q->fieldByName(QStringLiteral("I_KunShuLiang")).asString().trimmed() : QString();
    q->close();
    return held;
}

// Why a conditional change left the row alone.
Change notChanged(ClientDataSet* q, const Line& l) {
    Change c;
    bool found = false;
    c.held = heldNow(q, l, &found);
    c.outcome = found ? Change::TooFew : Change::Missing;
    return c;
}

qint64 addToRow(ClientDataSet* q, const QString& warehouse, const QString& code, qint64 n, const QString& price) {
    q->exec(QStringLiteral("UPDATE ") + kStock +
                QStringLiteral(" SET I_KunShuLiang = CAST(CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) "
                               "+ CAST(? AS BIGINT) AS TEXT), M_jinhuoJia = ? WHERE C_CangKuID = ? AND C_BianHao = ?"),
            {n, price, warehouse, code});
    return q->rowsAffected();
}

}  // namespace

bool quantity(const QString& text, qint64* n) { return money::quantity(text, n); }

QString priceText(const QString& typed) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d{0,13})(?:\\.(\\d*))?$"));
    const QString t = typed.trimmed();
    const auto m = number.match(t);
    const QString whole = m.captured(2), part = m.captured(3);
    if (!m.hasMatch() || (whole.isEmpty() && part.isEmpty()))
        throw std::runtime_error(QStringLiteral("“%1”不是有效的价格").arg(money::quoted(t)).toStdString());
    qint64 cents = whole.toLongLong() * 100 + (part + QStringLiteral("00")).left(2).toLongLong();
    if (part.size() > 2 && part.at(2) >= QLatin1Char('5')) ++cents;
    return money::format(m.captured(1) == QLatin1String("-") ? -cents : cents);
}

Change stockIn(ClientDataSet* q, const StockInLine& l) {
    qint64 n = 0;
    if (!quantity(l.quantity, &n))
        throw std::runtime_error(QStringLiteral("入库数量“%1”不是整数").arg(money::quoted(l.quantity)).toStdString());
    const QString warehouse = l.warehouse.trimmed(), code = l.code.trimmed();
    const QString price = priceText(l.price);
    Change c;
    if (addToRow(q, warehouse, code, n, price) > 0) return c;
    // The first stock-in of this product here makes its row. Another
    // workstation making it at the same moment is held off by the unique
    // pair; its row then takes this quantity instead. On PostgreSQL a
    // refused insert spoils the transaction unless undone to a savepoint.
    const bool inside = q->remoteServer()->sqlConnection()->inTransaction();
    if (inside) q->exec(QStringLiteral("SAVEPOINT qv_stock"));
    try {
        q->exec(QStringLiteral("INSERT INTO ") + kStock +
                    QStringLiteral(" (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, M_jinhuoJia, "
                                   "I_KunShuLiang, T_GengXinRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {warehouse, l.category.trimmed(), code, l.name.trimmed(), l.spec.trimmed(), l.unit.trimmed(),
                 l.price.trimmed(), l.quantity.trimmed(), todayText()});
    } catch (const wire::TransportError&) {
        throw;
    } catch (const wire::ConflictError&) {
        throw;  // the whole transaction runs again
    } catch (const std::exception&) {
        if (inside) q->exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_stock"));
        if (addToRow(q, warehouse, code, n, price) > 0) return c;
        throw;
    }
    if (inside) q->exec(QStringLiteral("RELEASE SAVEPOINT qv_stock"));
    c.outcome = Change::Inserted;
    return c;
}

Change take(ClientDataSet* q, const Line& l, bool refuseBelowZero) {
    const QString warehouse = l.warehouse.trimmed(), code = l.code.trimmed();
    if (refuseBelowZero)
        q->exec(QStringLiteral("UPDATE ") + kStock +
                    QStringLiteral(" SET I_KunShuLiang = CAST(CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) "
                                   "- CAST(? AS BIGINT) AS TEXT) WHERE C_CangKuID = ? AND C_BianHao = ? "
                                   "AND CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) >= CAST(? AS BIGINT)"),
                {l.quantity, warehouse, code, l.quantity});
    else
        q->exec(QStringLiteral("UPDATE ") + kStock +
                    QStringLiteral(" SET I_KunShuLiang = CAST(CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) "
                                   "- CAST(? AS BIGINT) AS TEXT) WHERE C_CangKuID = ? AND C_BianHao = ?"),
                {l.quantity, warehouse, code});
    if (q->rowsAffected() > 0) return Change();
    if (!refuseBelowZero) return Change{Change::Missing, QString()};
    return notChanged(q, l);
}

Change giveBack(ClientDataSet* q, const Line& l) {
    q->exec(QStringLiteral("UPDATE ") + kStock +
                QStringLiteral(" SET I_KunShuLiang = CAST(CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) "
                               "+ CAST(? AS BIGINT) AS TEXT) WHERE C_CangKuID = ? AND C_BianHao = ?"),
            {l.quantity, l.warehouse.trimmed(), l.code.trimmed()});
    if (q->rowsAffected() > 0) return Change();
    return Change{Change::Missing, QString()};
}

Change voidStockIn(ClientDataSet* q, const Line& l, const QString& price) {
    q->exec(QStringLiteral("UPDATE ") + kStock +
                QStringLiteral(" SET I_KunShuLiang = CAST(CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) "
                               "- CAST(? AS BIGINT) AS TEXT), M_jinhuoJia = ? WHERE C_CangKuID = ? AND C_BianHao = ? "
                               "AND CAST(COALESCE(NULLIF(TRIM(I_KunShuLiang),''),'0') AS BIGINT) >= CAST(? AS BIGINT)"),
            {l.quantity, priceText(price), l.warehouse.trimmed(), l.code.trimmed(), l.quantity});
    if (q->rowsAffected() > 0) return Change();
    return notChanged(q, l);
}

QVector<Change> stockIn(ClientDataSet* q, const QVector<StockInLine>& lines) {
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
