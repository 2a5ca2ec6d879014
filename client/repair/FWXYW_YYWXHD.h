#pragma once
// 预约维修回单: the settlement form of its kind (SettlementForm.h).
#include "client/repair/SettlementForm.h"

class TWXYW_YYWXHD : public SettlementForm {
    Q_OBJECT
public:
    explicit TWXYW_YYWXHD(QWidget* parent = nullptr) : SettlementForm(repair::Kind::YuYueWeiXiu, parent) {}
};

extern TWXYW_YYWXHD* WXYW_YYWXHD;
