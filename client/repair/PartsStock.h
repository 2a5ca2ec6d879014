#pragma once
// The technicians' personal parts stock (one row per holder, the employee's
// row ID in C_CKID, and product code C_BH) and the parts used on orders
// that come out of it. A quantity changes by one conditional statement
// whose affected rows are checked, in the same transaction as the part
// row: a take never leaves the stock below zero, and a part is never taken
// without its row nor voided without its quantity going back.
#include <QString>
#include <QVariant>

class ClientDataSet;

namespace repair {

inline const QString kPartsStock = QStringLiteral("WXYW_YuanGongChanPinKuCunXiangXi_SJB");
// C_PJLY of a part: from a personal stock, or from a removed appliance.
inline const QString kFromStock = QStringLiteral("员工库存");
inline const QString kFromRemoved = QStringLiteral("拆机配件");

namespace PartsStock {

// The whole-number quantity of a typed or stored text; false for any other.
bool quantity(const QString& text, qint64* n);

// A part taken from a holder's stock for an order.
struct Part {
    QString order;     // I_YWBH
    QString holder;    // C_CKID of the stock, I_CKBH of the part row
    QString code;      // C_BH
    QString name;      // C_PJMC
    QString price;     // M_XGSM, as typed
    qint64 quantity = 0;
    QString total;     // M_HJJE
    QString key;       // the dialog's DocumentKey of the part (empty: none): taken once, however often tried
};

// Told when a part is taken or voided on an order that is no longer open.
inline const QString kOrderClosed = QStringLiteral("当前工单不存在或已处理完成");

struct Taken {
    enum Outcome { Done, Missing, TooFew, OrderClosed } outcome = Done;
    QString held;  // the quantity held now (TooFew)
};

// Takes the part out of the holder's stock and adds its row to the order,
// both or neither, through q (a workstation's dataset and its session);
// nothing while the order is not open. With a key, a part an earlier try
// took under it is StoredBefore, thrown after the rollback.
Taken take(ClientDataSet* q, const Part& p);

// A part from a removed appliance: the order's row only, part number "无";
// false (nothing stored) when the order is not open.
bool addRemoved(ClientDataSet* q, const QString& order, const QString& name, const QString& price,
                const QString& quantity, const QString& total, const QString& holder);

// What a row of the personal stock is made from when a quantity arrives for
// a product the holder has no row of (the first pick-up, a void).
struct Held {
    QString holder;  // C_CKID
    QString code;    // C_BH
    QString name, spec, unit, price, remark;
};

// Adds n to the holder's row of the code by one statement; without a row,
// makes it from h with I_SL = n. Another session making the same row at
// the same moment is held off by the unique pair, and its row then takes
// this quantity. Runs on q inside the caller's transaction.
void give(ClientDataSet* q, const Held& h, qint64 n);

struct Voided {
    enum Outcome { Gone, ToStock, Deleted, Ignored, OrderClosed } outcome = Gone;
    QString holder;      // who got the quantity back (ToStock)
    QString holderName;  // that employee's name, when found
};

// Voids the part row id through GOSQL: a part from a personal stock goes
// back to the stock of the employee who supplied it (its I_CKBH), in the
// same transaction as the delete; a removed appliance's part is deleted;
// a part of any other source is left alone. A part voided meanwhile by
// another workstation gives nothing back (Gone); a part of an order that is
// no longer open stays where it is (OrderClosed).
Voided voidPart(const QVariant& id);

}  // namespace PartsStock
}  // namespace repair
