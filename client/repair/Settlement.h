#pragma once
// The settlement of a repair order: its close, the completion and warranty
// of its detail row, one amount row per employee, the customer's (and a
// merchant job's merchant) statement row, the cash income booked for it and
// the log row, all in one session transaction. The close is conditional
// (only an open order closes), so a settlement that failed stored nothing
// and a retry books its money once. The settlement forms call it; so may
// anything else that settles orders (tests).
#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/repair/OrderKinds.h"

#include <QString>

#include <optional>

class ClientDataSet;

namespace settle {

// The tables the settlement writes beside the order's.
extern const QString kStaffAmounts;         // CWGL_YuanGongYeWuJinExiangXi_SJB
extern const QString kCustomerStatements;   // CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB
extern const QString kMerchantStatements;   // CWGL_ShangJiaWeiXiuAnZhuangYeWuDuiZhang_SJB
extern const QString kCustomers;            // KHZL_KeHuZiLiaoXiangXi_SJB
extern const QString kCustomerLoans;        // CWGL_KeHuXianJinJieZhi_SJB

// The shortest exact text of an amount: "150", "123.45", "0.5", "-2".
QString generalForm(qint64 cents);
// "%10.2f" untrimmed: ten characters, the number right-aligned.
QString paddedForm(qint64 cents);
// The cents of an amount box's text; throws money::refusal naming the box
// for text that is not an amount (an empty box counts 0).
qint64 centsOf(const QString& boxName, const QString& text);

// The prepayment stored with the order (its detail row's M_YSK; none, or an
// empty one, counts 0), through q: its text in *text, its cents returned.
// Throws the refusal naming 预收款 when the stored text is no amount.
qint64 storedPrepayment(ClientDataSet* q, const repair::OrderKind& k, const QString& number, QString* text = nullptr);

// How the money of a settlement was registered, as the dialogs handed it
// back. Cash and a debt are booked here, with the settlement, and only for
// exactly what the order owes: the collected amount less the prepayment
// stored with the order, read in the settlement's transaction.
struct Money {
    enum class Way {
        None,      // nothing owed
        Cash,      // the payment dialog's entry
        Debt,      // the customer's debt as the loans dialog confirmed it
        Merchant,  // a merchant job: the merchant chosen, whatever the amounts
    };
    Way way = Way::None;
    std::optional<cashbook::Entry> cash;
    std::optional<LoanDebt> debt;
    QString merchantId;  // the merchant's row ID
};

// What the form holds at the commit (texts as shown, trimmed here). The
// prepayment is not among them: it is read from the order's detail row.
struct Order {
    const repair::OrderKind* kind = nullptr;
    QString number;                                  // Edit1
    QString customerNumber, applianceNumber;         // the order row's I_KHBH, I_DQBH
    QString category, applianceKind, model, machineCode;  // Edit2..Edit5
    QString job;                                     // Memo2
    QString remark;                                  // Memo6
    QString parts, items, service, other;            // Edit11..Edit14
    QString collected;                               // Edit15
    QString warrantyStart, warrantyEnd;              // date texts
    QString warrantyNote;                            // Memo3
    bool merchantStatement = false;                  // 商家保修 / 商家结算
    QString caption;                                 // the form's caption: the log category
};

struct Result {
    bool settled = false;
    QString message;  // why not, to tell after the rollback
    ui::Icon icon = ui::Icon::None;
    QString cashNumber;  // the cash income's document number
    QString debtNumber;  // the debt's document number
};

class Settlement {
public:
    // Through the data module's connection.
    Settlement();
    // Through q and its connection (a workstation of its own).
    explicit Settlement(ClientDataSet* q);
    ~Settlement();
    Settlement(const Settlement&) = delete;
    Settlement& operator=(const Settlement&) = delete;

    // Settles the order whole or not at all, its cash or debt included. An
    // order no longer open, money that is not what the order owes and a
    // refusal of the cash book come back in the result after the rollback;
    // a server or database error is thrown after the rollback.
    Result commit(const Order& o, const Money& m, const cashbook::Operator& op = cashbook::Operator::current());

private:
    ClientDataSet* m_q;
    bool m_own = false;
};

}  // namespace settle
