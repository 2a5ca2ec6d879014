#pragma once
// The save of a front-desk order: the master row, its detail row, the
// customer and the appliance archive behind it, the log rows and a
// prepayment, all in one session transaction. The order number is unique
// in the database; a number taken meanwhile moves on to the next, and
// everything written carries the number stored. The intake window calls
// it; so may anything else that takes orders (the benchmark, tests).
#include "client/finance/CashBook.h"

#include <QString>

#include <optional>

class ClientDataSet;

namespace intake {

// The caption of the intake window and the log category of its rows:
// "前台接单管理----" + the order number.
QString captionFor(const QString& number);

// The name with its form of address, the form added only when the name does
// not already end in it ("张先生" + "先生" stays "张先生").
QString withAddress(const QString& name, const QString& address);

struct CustomerPane {
    QString number;    // 编号
    QString name;      // the name box, without the form of address
    QString address;   // form of address: "", 先生, 小姐
    QString category;  // 类别
    QString phone, mobile, qq, email;
    QString region;    // the region's name
    QString street;    // 地址
    QString remark;    // 备注
    QString created;   // 创建日期 as date text
    bool autoAdd = true;  // 自动添加客户
    // The ID of the customer row the window found and shows (empty: none);
    // only that row is ever changed.
    QString id;
    // The number is the window's proposal for a new customer: it follows
    // the order number and moves on when another customer has it.
    bool proposed = false;
};

struct AppliancePane {
    QString number;  // 电器编号
    QString category, kind, model, machineCode;
    // As the customer's: the archive row found, and a proposed number.
    QString id;
    bool proposed = false;
};

struct CarryInPane {
    QString fault, accessories, priority, quote, completion, remark, orderKind;
    QString pickupDate;  // date text
    QString pickupTime;  // "hh:mm"
    QString prepayment = QStringLiteral("0");  // 预收款 when none is booked with the order
};

struct AppointmentPane {
    QString job, date /* date text */, period, hour, limit, quote, manner, route, remark, orderKind;
};

struct Order {
    QString kind;    // C_YWLB: 送修维修业务, 预约维修业务, 预约安装业务, 预约拆机业务
    QString number;  // proposed
    QString key;     // the window's DocumentKey of the order: stored once, however often tried
    CustomerPane customer;
    AppliancePane appliance;
    CarryInPane carryIn;
    AppointmentPane appointment;
    // A prepayment booked with the order (its invoice number becomes the
    // number stored); its amount is the detail's M_YSK.
    std::optional<cashbook::Entry> prepayment;
};

struct Saved {
    bool saved = false;
    // An earlier try stored the order (its key found): nothing stored now;
    // number is the one it holds, message says so.
    bool storedBefore = false;
    QString number;      // the number stored under
    // What held the proposed number when it moved on: an order, the
    // customer or the archive whose proposal followed it.
    struct HeldBy {
        bool order = false, customer = false, archive = false;
    } heldBy;
    // The customer and appliance numbers stored: a proposed number that
    // stood for the proposed order number follows the number stored, and
    // moves on when another customer or archive has it.
    QString customerNumber, applianceNumber;
    QString prepayment;  // the prepayment booked ("0" when none)
    // A refusal of the cash book (the prepayment could not be booked).
    QString message;
    ui::Icon icon = ui::Icon::None;
};

// The region ID of a region name: the first row of that name; empty for an
// empty name or none.
QString regionId(ClientDataSet* q, const QString& name);

// Adds the customer row of a customer pane (no order), with its log row, in
// one transaction: the number stored (a proposed one moves on when another
// customer holds it), empty when it was not stored. A proposed one goes
// with key (the window's DocumentKey of the customer): a customer an
// earlier try stored under it is StoredBefore, thrown after the rollback.
QString addCustomer(const CustomerPane& c, const QString& logCategory, const QString& key);

class OrderIntake {
public:
    // Through the data module's connection.
    OrderIntake();
    // Through q and its connection (a workstation of its own).
    explicit OrderIntake(ClientDataSet* q);
    ~OrderIntake();
    OrderIntake(const OrderIntake&) = delete;
    OrderIntake& operator=(const OrderIntake&) = delete;

    // Whether an order of this number is stored.
    bool numberTaken(const QString& number);

    // Stores the order whole or not at all. A refusal of the prepayment
    // comes back in the result after the rollback; a server or database
    // error is thrown after the rollback.
    Saved save(const Order& o, const cashbook::Operator& op = cashbook::Operator::current(),
               const QString& czyId = QString());

private:
    // Each returns the number stored under (a proposal taken by another
    // row moves on).
    QString storeCustomer(const Order& o);
    QString storeArchive(const Order& o);

    ClientDataSet* m_q;
    bool m_own = false;
    // The order's number when it was found free for its customer and
    // archive too (inside the save's bracket).
    QString m_freeNumber;
    // The save's log rows, written together at its end.
    QList<cashbook::LogLine> m_logs;
};

}  // namespace intake
