/*
 * Seeds one repair order per call: addOrder writes the master row, then the detail row in the
 * table repair::orderKind names for o.kind, and reads the new ID back by order number. Each order
 * therefore needs a number of its own, or the lookup could match more than one row.
 */
#include "support/RepairOrders.h"

#include "client/kit/Data.h"
#include "client/repair/OrderKinds.h"
#include "support/DbFixture.h"

#include <QDate>

qint64 addOrder(DbFixture& fx, const OrderRow& o) {
    const QString day = dateText(QDate::currentDate().addDays(-o.daysAgo));
    fx.exec(QStringLiteral("INSERT INTO ") + repair::kOrders +
                QStringLiteral(" (I_YWBH, C_YWLB, C_GDLB, C_CLQK, C_CLSM, I_KHBH, C_KHXM, C_KHLB, I_KHDH, I_KHSJ, C_KHDZ, "
                               "I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM, I_YGID, C_CZYG, T_FSSJ, T_DJSJ, D_CJRQ, CTQX) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, '流动客户', ?, ?, '解放路1号', ?, ?, '滚筒', 'XQG70', 'JX1', '1', "
                               "'admin', ?, ?, ?, ?)"),
            {o.number, o.kind, o.orderKind, o.state, QStringLiteral("说明") + o.number, QStringLiteral("C") + o.number,
             o.customer, o.phone, o.mobile, QStringLiteral("D") + o.number, o.category, day + QStringLiteral(" 09:00:00"),
             day, day, o.open ? repair::kOpen : repair::kClosed});
    // A kind that orderKind does not know gives null, and then just the master row is written.
    // Table and column names cannot be bound as parameters, so they are joined into the SQL, while
    // the values are bound.
    if (const repair::OrderKind* k = repair::orderKind(o.kind))
        fx.exec(QStringLiteral("INSERT INTO ") + k->detailTable + QStringLiteral(" (I_YWBH, ") + k->jobColumn +
                    QStringLiteral(", M_YBJ, C_BZ, D_CJRQ) VALUES (?, ?, '50', '备注', ?)"),
                {o.number, o.job, day});
    return fx.scalar(QStringLiteral("SELECT ID FROM ") + repair::kOrders + QStringLiteral(" WHERE I_YWBH = ?"), {o.number})
        .toLongLong();
}
