#pragma once
// What the bookings that move a company account's money share (fund
// allocation, company-merchant transfer): the amount typed, the one session
// transaction with its refusals told after the rollback, the account's flow
// row and the slip.
#include <QString>
#include <QStringList>

#include <functional>

// A refusal met inside a booking's transaction (a balance found too low by
// its conditional statement, a row gone meanwhile): thrown there, it undoes
// the whole booking and is told once the rollback is done.
struct BookingRefused {
    QString text;
};

// Runs work as one session transaction; true when it committed. A
// BookingRefused is told (error icon, caption "您好") after the rollback and
// gives false; any other error also rolls back and then goes on to the
// caller's guard (the default error box).
bool bookTogether(const std::function<void()>& work);

// The amount typed into an amount box: exact cents above zero. False for
// an empty box, zero or anything that is not an amount of at most two
// decimals.
bool amountOf(const QString& text, qint64* cents);

// One movement of money into or out of a company account: a row of the
// account's flows, dated now, by the operator.
struct AccountFlow {
    QString accountId;    // C_ZhangHuID: the account row's ID
    QString number;       // I_ZhiLiuBianHao
    QString kind;         // C_ZhiLiuLeiBie
    QString description;  // C_ZhiLiuShuoMing
    qint64 outCents = 0;  // M_ZhiChuJinE ("0" when money came in)
    qint64 inCents = 0;   // M_LiuRuJine ("0" when money left)
    QString remark;       // C_BeiZhu
};
// Inserts the flow row through GOSQL (inside the booking's transaction).
void CL_ZhiLiu(const AccountFlow& flow);

// The amount as stored and told: "%10.2f" trimmed, or "0" for nothing.
QString amountText(qint64 cents);

// The slip through the shared print form (made when there is none yet).
void printSlip(const QString& templateName, const QStringList& lines);
