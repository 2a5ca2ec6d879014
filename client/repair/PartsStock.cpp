#include "client/repair/PartsStock.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"
#include "platform/wire/WireClient.h"

#include <QRegularExpression>

namespace repair::PartsStock {

namespace {

struct Refused {};

// A part row: order, part number, name, price, quantity, total, holder,
// source; stored only while its order is open (an order settled meanwhile
// elsewhere takes no part it would never charge). Whether it was stored.
bool insertPart(ClientDataSet* q, const QVariantList& values) {
    q->exec(QStringLiteral("INSERT INTO ") + kParts +
                QStringLiteral(" (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) "
                               "SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM ") +
                kOrders + QStringLiteral(" WHERE I_YWBH = ? AND CTQX = ?)"),
            values + QVariantList{values.value(0), kOpen});
    return q->rowsAffected() == 1;
}

QString text(ClientDataSet* q, const char* column) { return q->fieldByName(QLatin1String(column)).asString(); }

// A holder's row of a code: its count never goes below zero.
money::StoredCount heldRow(const QString& holder, const QString& code) {
    return {kPartsStock, QStringLiteral("I_SL"), QStringLiteral("员工库存数量"), {QStringLiteral("C_CKID"), QStringLiteral("C_BH")},
            {holder.trimmed(), code.trimmed()}};
}

}  // namespace

bool quantity(const QString& s, qint64* n) { return money::quantity(s, n); }

Taken take(ClientDataSet* q, const Part& p) {
    Taken r;
    try {
        inTransaction(q->remoteServer()->sqlConnection(), [&] {
            r = Taken();  // a try run again starts afresh
            const auto work = [&] {
                const money::CountChange c = money::addToCount(q, heldRow(p.holder, p.code), -p.quantity, true);
                if (c.outcome != money::CountChange::Changed) {
                    r.outcome = c.outcome == money::CountChange::Missing ? Taken::Missing : Taken::TooFew;
                    r.held = QString::number(c.held);
                    throw Refused();
                }
                if (!insertPart(q, {p.order, p.code, p.name, p.price, QString::number(p.quantity), p.total, p.holder, kFromStock})) {
                    r.outcome = Taken::OrderClosed;
                    throw Refused();
                }
                return true;
            };
            // The key looked for before the stock is counted: a part taken
            // by a try whose end was never heard is not taken again.
            if (p.key.isEmpty())
                work();
            else
                storeRowOnce(q, p.key, kParts, work);
        });
    } catch (const Refused&) {
    }
    return r;
}

bool addRemoved(ClientDataSet* q, const QString& order, const QString& name, const QString& price,
                const QString& quantity, const QString& total, const QString& holder) {
    q->close();
    return insertPart(q, {order, QStringLiteral("无"), name, price, quantity, total, holder, kFromRemoved});
}

void give(ClientDataSet* q, const Held& h, qint64 n) {
    const QString holder = h.holder.trimmed(), code = h.code.trimmed();
    if (money::addToCount(q, heldRow(holder, code), n, false).outcome == money::CountChange::Changed) return;
    // On PostgreSQL a refused insert spoils the transaction unless undone
    // to a savepoint.
    const bool inside = q->remoteServer()->sqlConnection()->inTransaction();
    if (inside) q->exec(QStringLiteral("SAVEPOINT qv_held"));
    try {
        q->exec(QStringLiteral("INSERT INTO ") + kPartsStock +
                    QStringLiteral(" (C_CKID, I_PZID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, M_HJ, C_BZ) "
                                   "VALUES (?, '', ?, ?, ?, ?, ?, ?, '', ?)"),
                {holder, code, h.name.trimmed(), h.spec.trimmed(), h.unit.trimmed(), h.price.trimmed(), QString::number(n),
                 h.remark.trimmed()});
    } catch (const wire::TransportError&) {
        throw;
    } catch (const wire::ConflictError&) {
        throw;  // the whole transaction runs again
    } catch (const std::exception&) {
        if (inside) q->exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_held"));
        if (money::addToCount(q, heldRow(holder, code), n, false).outcome == money::CountChange::Changed) return;
        throw;
    }
    if (inside) q->exec(QStringLiteral("RELEASE SAVEPOINT qv_held"));
}

Voided voidPart(const QVariant& id) {
    Voided r;
    ClientDataSet* q = Tdata->GOSQL;
    try {
        inTransaction([&] {
            r = Voided();  // a try run again starts afresh
            q->close();
            q->query(QStringLiteral("SELECT * FROM ") + kParts + QStringLiteral(" WHERE ID = ?"), {id});
            if (q->recordCount() == 0) throw Refused();
            const QString source = text(q, "C_PJLY");
            if (source != kFromStock && source != kFromRemoved) {
                r.outcome = Voided::Ignored;
                return;
            }
            const QString code = text(q, "I_PJBH"), name = text(q, "C_PJMC"), price = text(q, "M_XGSM");
            const QVariant count = q->fieldByName(QStringLiteral("I_PJSL")).value();
            // The supplier of the part; rows without one go to the operator.
            QString holder = text(q, "I_CKBH").trimmed();
            if (holder.isEmpty()) holder = session::czyId();
            q->close();
            // Only while its order is open: a part of an order settled
            // meanwhile elsewhere has been charged and stays.
            q->exec(QStringLiteral("DELETE FROM ") + kParts + QStringLiteral(" WHERE ID = ? AND EXISTS (SELECT 1 FROM ") + kOrders +
                        QStringLiteral(" o WHERE o.I_YWBH = ") + kParts + QStringLiteral(".I_YWBH AND o.CTQX = ?)"),
                    {id, kOpen});
            if (q->rowsAffected() == 0) {
                q->query(QStringLiteral("SELECT ID FROM ") + kParts + QStringLiteral(" WHERE ID = ?"), {id});
                // Voided meanwhile elsewhere: its quantity went back there.
                if (q->recordCount() == 0) throw Refused();
                r.outcome = Voided::OrderClosed;
                return;
            }
            if (source == kFromRemoved) {
                r.outcome = Voided::Deleted;
                return;
            }
            const qint64 n = money::storedQuantity(QStringLiteral("配件数量"), count);
            give(q, {holder, code, name, QString(), QString(), price, QString()}, n);
            r.outcome = Voided::ToStock;
            r.holder = holder;
            q->query(QStringLiteral("SELECT C_XingMing FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CAST(ID AS TEXT) = ?"), {holder});
            if (q->recordCount() > 0) r.holderName = text(q, "C_XingMing").trimmed();
        });
    } catch (const Refused&) {
        r.outcome = Voided::Gone;
    }
    return r;
}

}  // namespace repair::PartsStock
