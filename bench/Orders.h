#pragma once
// The carry-in order the load and desk benchmarks take: a walk-in 赵先生
// with a television that shows no picture, under number (its customer and
// archive under the same).
#include "client/kit/Data.h"
#include "client/repair/OrderIntake.h"
#include "client/repair/OrderKinds.h"

inline intake::Order carryInOrder(const QString& number) {
    intake::Order o;
    o.kind = repair::orderKind(repair::Kind::SongXiu).name;
    o.number = number;
    o.customer.number = o.appliance.number = number;
    o.customer.name = QStringLiteral("赵");
    o.customer.address = QStringLiteral("先生");
    o.customer.category = QStringLiteral("流动客户");
    o.customer.street = QStringLiteral("人民路1号");
    o.customer.created = todayText();
    o.appliance.category = QStringLiteral("电视机");
    o.appliance.kind = QStringLiteral("液晶");
    o.appliance.model = QStringLiteral("L32");
    o.carryIn.fault = QStringLiteral("无图像");
    o.carryIn.priority = QStringLiteral("普通");
    o.carryIn.quote = QStringLiteral("100");
    o.carryIn.completion = QStringLiteral("完成电话联系");
    o.carryIn.orderKind = repair::gdlb::XinJie;
    o.carryIn.pickupDate = todayText();
    o.carryIn.pickupTime = QStringLiteral("17:00");
    return o;
}
