#pragma once
// The commit of a sale slip: a cash or transfer sale, or a cash or transfer
// sales order, stored whole or not at all in one session transaction: the
// header under a unique "XS" number, its lines, the stock of every line
// (sales::Stock), for cash the operator's business amount with its
// settlement, history and ledger rows, and the log row. The sale slip calls
// it; so does anything else that sells (the benchmark, tests).
#include "client/finance/CashBook.h"

#include <QDate>
#include <QString>
#include <QVector>

class ClientDataSet;

namespace sale {

enum class Kind { CashSale, TransferSale, CashOrder, TransferOrder };

// One line row of the slip, texts as in its cells.
struct Line {
    QString code, name, spec, unit, price, quantity, amount, warehouseName, warranty;
    QString warehouseId;  // the stock row's C_CangKuID
};

struct Slip {
    Kind kind = Kind::CashSale;
    QString number;  // proposed; a number taken meanwhile moves on
    QString key;     // the slip's DocumentKey: stored once, however often it is tried
    QDate date;      // the slip date (the ledger row's)
    QString customerId;  // KHID, empty for a walk-in customer
    QString customerName;
    QString delivery;    // 发货方式
    QString total;       // 合计 as shown; the commit stores the lines' checked sum
    QString paid;        // 实付
    QVector<Line> lines;
};

struct Result {
    bool stored = false;
    bool storedBefore = false;  // an earlier try stored the slip (its key found): nothing stored now
    QString number;  // the number stored under (or, storedBefore, the number it holds)
    QString message; // why not, told after the rollback
    ui::Icon icon = ui::Icon::None;
};

// The amount of a line: price × quantity, exact; false when either is no
// number (the quantity must be whole).
bool lineAmount(const QString& price, const QString& quantity, qint64* cents);

class SaleCommit {
public:
    SaleCommit();
    explicit SaleCommit(ClientDataSet* q);
    ~SaleCommit();
    SaleCommit(const SaleCommit&) = delete;
    SaleCommit& operator=(const SaleCommit&) = delete;

    // Stores the slip. A refusal (no employee row, no customer row), or the
    // slip found stored by an earlier try under its key, comes back after
    // the rollback; a server or database error is thrown after it.
    Result commit(const Slip& s, const cashbook::Operator& op = cashbook::Operator::current(),
                  const QString& czyId = QString());

private:
    ClientDataSet* m_q;
    bool m_own = false;
};

}  // namespace sale
