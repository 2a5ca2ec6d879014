#pragma once
// 送修业务取机: the settlement form of its kind (SettlementForm.h).
#include "client/repair/SettlementForm.h"

class TWXYW_SXYWQJ : public SettlementForm {
    Q_OBJECT
public:
    explicit TWXYW_SXYWQJ(QWidget* parent = nullptr) : SettlementForm(repair::Kind::SongXiu, parent) {}
};

extern TWXYW_SXYWQJ* WXYW_SXYWQJ;
