/*
 * Supports bookings that move a company account's money. readAmount turns typed text into cents
 * before anything is stored, CL_ZhiLiu writes the movement as one flow row through the shared
 * GOSQL dataset, and printSlip hands the finished lines to the shared print form.
 */
#include "client/finance/AccountBooking.h"

#include "client/finance/FCWGL_GSZHXX.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Frame.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

bool readAmount(QLineEdit* box, const QString& boxName, qint64* cents) {
    qint64 c = 0;
    const QString text = box->text();
    // A first reading through money::reads finds a typed zero such as "0.00", so that it gets the
    // same message as an empty box; other text goes on to readBox. *cents is written only on
    // success.
    if (text.trimmed().isEmpty() || (money::reads(text, money::Kind::Amount, &c) && c == 0)) {
        ui::error(QStringLiteral("金额不能为O或空，请输入金额"));
        box->setFocus();
        return false;
    }
    if (!money::readBox(box, boxName, money::Kind::Amount, &c)) return false;
    *cents = c;
    return true;
}

QString amountText(qint64 cents) { return cents == 0 ? QStringLiteral("0") : money::format(cents); }

void CL_ZhiLiu(const AccountFlow& f) {
    Tdata->GOSQL->exec(QStringLiteral("INSERT INTO ") + TCWGL_GSZHXX::kFlowTable +
                           QStringLiteral(" (C_ZhangHuID, I_ZhiLiuBianHao, C_ZhiLiuLeiBie, C_ZhiLiuShuoMing, M_ZhiChuJinE, "
                                          "M_LiuRuJine, T_FaShengShiJian, C_CaoZuoYuanGong, D_ChuangJianRiQi, C_BeiZhu) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {f.accountId.trimmed(), f.number.trimmed(), f.kind.trimmed(), f.description.trimmed(),
                        amountText(f.outCents), amountText(f.inCents), nowText(), session::operatorName().trimmed(),
                        todayText(), logText(f.remark)});
}

void printSlip(const QString& templateName, const QStringList& lines) {
    // The form is made only while the shared pointer is null, so later slips reuse it.
    if (!WTWH_DYTYMB) makeLongLived(WTWH_DYTYMB, kit::mainWindow());
    WTWH_DYTYMB->DaYinXieYi(templateName, lines);
}
