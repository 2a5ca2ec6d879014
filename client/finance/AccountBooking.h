#pragma once
// What the bookings that move a company account's money share (fund
// allocation, company-merchant transfer; their transaction is the kit's
// bookTogether): the amount typed, the account's flow row and the slip.
#include <QString>
#include <QStringList>

class QLineEdit;

// The amount typed into a booking's amount box, named boxName: exact cents
// above zero. An empty box or zero is told as "金额不能为O或空，请输入金额",
// any other text that is no amount as money::refusal words it; as an
// error, the box taking the focus, and false.
bool readAmount(QLineEdit* box, const QString& boxName, qint64* cents);

// One movement of money into or out of a company account: a row of the
// account's flows, dated now, by the operator.
struct AccountFlow {
    QString accountId;    // C_ZhangHuID: the account row's ID
    QString number;       // I_ZhiLiuBianHao
    QString kind;         // C_ZhiLiuLeiBie
    QString description;  // C_ZhiLiuShuoMing
    qint64 outCents = 0;  // M_ZhiChuJinE ("0" when money came in)
    qint64 inCents = 0;   // M_LiuRuJine ("0" when money left)
    QString remark;       // C_BeiZhu, stored as logText gives it
};
// Inserts the flow row through GOSQL (inside the booking's transaction).
void CL_ZhiLiu(const AccountFlow& flow);

// The amount as stored and told: "%10.2f" trimmed, or "0" for nothing.
QString amountText(qint64 cents);

// The slip through the shared print form (made when there is none yet).
void printSlip(const QString& templateName, const QStringList& lines);
