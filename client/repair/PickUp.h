#pragma once
// The commit of an employee's pick-up slip: the warehouse stock of every
// line goes down, the employee's personal stock goes up, and the header,
// the lines and the log row are stored, all in one session transaction.
// A line may not take more than its warehouse row holds, nor take from a
// warehouse without a row of the product (that would make personal stock
// out of nothing); either refusal stores nothing. The slip number is unique
// in the database; a number taken meanwhile moves on to the next.
#include "client/finance/CashBook.h"

#include <QList>
#include <QString>

class ClientDataSet;

namespace pickup {

// One line as the slip's grid holds it.
struct Line {
    QString code, name, spec, unit;
    QString price;      // as typed
    QString quantity;   // a whole number
    QString warehouse;  // the warehouse's row ID
    QString remark;
};

struct Slip {
    QString number;  // proposed: "QJ" + time
    QString holder;  // the employee's row ID (KHID)
    QString employeeNo, employeeName, contact;
    QString date;    // D_QJRQ, date text
    QString total;   // M_HJJE, "%10.2f" trimmed
    QList<Line> lines;
    QString key;     // the slip's DocumentKey: stored once, however often it is tried
};

struct Result {
    enum Outcome {
        Stored,
        NoEmployee,  // no employee row of the holder
        TooFew,      // line `line` asks more than its warehouse holds (`held`)
        Missing,     // line `line` has no stock row in its warehouse
        StoredBefore,  // an earlier try stored the slip under `number` (its key found)
    } outcome = Stored;
    int line = 0;     // from 1
    QString held;
    QString number;   // the number stored under (StoredBefore: the one it holds)
};

// The log category of the rows the pick-up writes.
QString caption();

// The text to tell for a refusal, and its icon.
QString refusalText(const Result& r, const Slip& s);
ui::Icon refusalIcon(const Result& r);

// Stores the slip whole or not at all, through q and its session. A
// refusal comes back after the rollback; a server or database error is
// thrown after it. A quantity that is no whole number throws before
// anything is written.
Result commit(ClientDataSet* q, const Slip& s, const cashbook::Operator& op = cashbook::Operator::current());

}  // namespace pickup
