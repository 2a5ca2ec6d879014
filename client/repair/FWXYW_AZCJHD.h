#pragma once
// 安装拆机回单: the settlement form of an installation (Var_YinYong "0") or a
// removal ("1") (SettlementForm.h).
#include "client/repair/SettlementForm.h"

class TWXYW_AZCJHD : public SettlementForm {
    Q_OBJECT
public:
    explicit TWXYW_AZCJHD(QWidget* parent = nullptr) : SettlementForm(repair::Kind::YuYueAnZhuang, parent) {}
};

extern TWXYW_AZCJHD* WXYW_AZCJHD;
