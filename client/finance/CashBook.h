#pragma once
// The cash book: the one place that books a cash movement. A booking writes
// the cash in hand of the employee who handles the money, the party's
// settlement row, the ledger row, the history row and the log row, all in one
// session transaction: everything is stored or nothing. A refusal (an amount
// that is not one, a missing employee row, not enough cash in hand, an audit
// entry gone) comes back in the result after the rollback, with the text to
// show; a server or database error is thrown after the rollback for the
// caller's guard to show.
//
// The pieces (row writers, the balance move, the log row) are public for the
// other writers of these tables (loans, sales): call them inside run().
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class ClientDataSet;

namespace cashbook {

// The tables.
extern const QString kLedger;      // CWGL_GongSiXianJinShouZhiQing_SJB
extern const QString kAudit;       // CWGL_GongSiShouZhiShenHeQingKuang_SJB
extern const QString kHistory;     // CXZX_GongSiShouZhiJiLuXiangXi_SJB
extern const QString kEmployees;   // YGJBZL_YuanGongJibenXinXi_SJB
// What an employee's cash in hand (M_YeWuJinE) is told by: "业务金额".
extern const QString kCashInHandName;
// The loan tables of the parties (inline: other files' constants use them).
inline const QString kCustomerLoans = QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB");
inline const QString kMerchantLoans = QStringLiteral("CWGL_ShangJiaJinEJieHuanXiangXi_SJB");
inline const QString kEmployeeLoans = QStringLiteral("CWGL_YuanGongXianJinJieZhi_SJB");

enum class Direction { Income, Expense };
// 客户结算, 商家结算, 内部结算, 其它结算.
enum class Party { Customer, Merchant, Employee, Other };

// "客户", "商家", "员工", "其它".
QString partyWord(Party p);
// The party of a word, or of an audit row's settlement way ("客户审核结算").
bool partyFromWord(const QString& word, Party* p);
// The settlement table of a party kind and its key column; empty for Other.
QString settlementTable(Party p);
QString settlementKeyColumn(Party p);

// The employee who books: number (session panel 4) and name (panel 2).
struct Operator {
    QString employeeNo;
    QString name;
    static Operator current();
};

// One log row's action (after the operator's name) and result.
struct LogLine {
    QString action;
    QString result;
};

// One entry as the payment dialog holds it. Amounts are the texts as typed.
struct Entry {
    QString number;  // "ZJ" + time as proposed; a number taken meanwhile moves on
    QString key;     // the window's DocumentKey of the entry: booked once, however often tried
    Direction direction = Direction::Income;
    Party party = Party::Customer;
    QString partyKey;   // row ID of the customer, merchant or employee
    QString partyName;
    QDate date;         // 日期
    QString item;       // 项目
    QString category;   // 收支类别 (name)
    QString amount;     // 金额
    QString summary;    // 摘要
    QDate invoiceDate;
    QString invoiceAmount;
    QString invoiceNumber;
    QString handler;    // 经手人
    QString logCategory;  // the caption of the window booking it
};

// An audit entry approved: the amounts the approver confirmed.
struct Approval {
    qint64 auditId = 0;
    QString amount;         // 收支金额
    QString invoiceAmount;  // 开票金额
    QString logCategory;
};

enum class Outcome {
    Booked,
    BadAmount,          // the amount is not an amount
    BadInvoiceAmount,   // the invoice amount is not an amount
    NoOperator,         // no employee row for the one whose cash moves
    Overdraft,          // not enough cash in hand for the expense
    BalanceNotWritten,  // the balance row was not changed
    NotPending,         // the audit entry is gone (approved or voided)
    NotApprovable,      // an audit row that is neither income nor expense
    StoredBefore,       // an earlier try booked the entry (its key found): number is its own
};

struct Result {
    Outcome outcome = Outcome::Booked;
    bool booked() const { return outcome == Outcome::Booked; }
    QString number;   // the document number stored under
    qint64 cents = 0; // the amount booked
    QString amount;   // the amount text as stored
    // What to tell the person when not booked, and its icon.
    QString message;
    ui::Icon icon = ui::Icon::None;
};

// A refusal inside a caller's transaction (bookInside): thrown so that the
// caller's transaction rolls back; result.message is what to tell.
struct Refusal {
    Result result;
};

// The amount checks of a booking, before anything is written: Booked when
// both amounts are amounts, else the refusal to tell.
Result checkAmounts(const Entry& e);

// The rows, column by column. An empty written (T_CZSJ) is filled with now.
struct LedgerRow {
    QString number, operatorNo, date, item, categoryId, category, income, expense, summary, written, way,
        partyKey, partyName, invoiceDate, invoiceAmount, invoiceNumber, handler, bookingWay, year, month, day,
        incomeFlag;
    // categoryId is left to the insert: the ID of the category named
    // category ("" when there is none).
    bool categoryByName = false;
    QString key;  // the entry's DocumentKey, stored with its number (none: not looked for)
};
struct HistoryRow {
    QString number, operatorNo, date, item, income, expense, summary, written, way, invoiceDate, invoiceAmount,
        invoiceNumber, handler, remark;
};
// In the party's view: received = M_SRJE, paid = M_ZCJE.
struct SettlementRow {
    QString partyKey, number, operatorNo, date, item, received, paid, summary, written, way, invoiceDate,
        invoiceAmount, invoiceNumber, handler, remark;
};

class CashBook {
public:
    // Through the data module's connection.
    CashBook();
    // Through q and its connection (a workstation of its own: another thread).
    explicit CashBook(ClientDataSet* q);
    ~CashBook();
    CashBook(const CashBook&) = delete;
    CashBook& operator=(const CashBook&) = delete;

    // Direct booking: cash in hand, party row, ledger, history, log.
    Result book(const Entry& e, const Operator& op = Operator::current());
    // The same direct booking as one part of the caller's session
    // transaction on this book's connection (a document whose money must be
    // stored with it, or not at all): a refusal throws Refusal.
    Result bookInside(const Entry& e, const Operator& op = Operator::current());
    // Booking for audit: the audit row and the log row; no money moves.
    Result bookForAudit(const Entry& e, const Operator& op = Operator::current());
    // Approval of an audit row: removes it first (exactly one row, so it is
    // booked once), then the cash in hand of the one who booked it, party
    // row, ledger, history, log. approver writes the log row.
    Result approve(const Approval& a, const Operator& approver = Operator::current());
    // Void of an audit row: the delete, checked, and its log row. Booked when
    // the row is gone.
    Result voidAudit(qint64 auditId, const QString& logCategory, const Operator& op = Operator::current());

    // Pieces for other writers; inside run() they hold together.
    // One session transaction on this book's connection.
    void run(const std::function<void()>& work);
    // The cash in hand of an employee (by number); false when no row.
    bool cashInHand(const QString& employeeNo, qint64* cents);
    // Moves it as money::addToBalance does; rows changed (0: no row, or
    // refused below zero). A stored text that holds no amount is
    // money::Refused, by this and by cashInHand (with cents).
    qint64 moveCashInHand(const QString& employeeNo, qint64 deltaCents, bool refuseBelowZero);
    // The ID of the income/expense category of that name; empty when none.
    // Stores a ledger or audit row under row.number, or the next free number
    // when that is taken (kDocumentNumbers, the ledger, the audit table);
    // returns it. numberHeld: the caller's document took row.number in this
    // transaction already (a cash sale's number), the row goes under it.
    QString storeLedgerRow(const QString& table, LedgerRow row, bool numberHeld = false);
    // The remark (C_BZ) is the book's own sentence quoting the party and the
    // handler, each of which may fill its column: it is stored as logText
    // (CaoZuoJiLu.h) gives it, so that it never makes the booking fail.
    void writeHistory(const HistoryRow& row);
    void writeSettlement(Party p, const SettlementRow& row);
    // The action is logged after the operator's name, unless withName is false
    // (a text that names its party first).
    void writeLog(const Operator& op, const QString& category, const QString& action, const QString& result,
                  bool withName = true);
    // Several log rows of one category by one statement, in their order;
    // each text as logText (CaoZuoJiLu.h) gives it.
    void writeLogs(const Operator& op, const QString& category, const QList<LogLine>& lines);

    ClientDataSet* dataSet() const { return m_q; }

private:
    // The rows of a direct booking, inside a transaction; refusals throw.
    Result writeBooking(const Entry& e, const Operator& op, qint64 cents);

    ClientDataSet* m_q;
    bool m_own = false;
};

}  // namespace cashbook
