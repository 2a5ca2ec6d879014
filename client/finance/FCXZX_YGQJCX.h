#pragma once
// 员工取件查询: the technicians' pick-up slips with their lines (SlipHistory).
#include "client/finance/SlipHistory.h"

class TCXZX_YGQJCX : public SlipHistory {
    Q_OBJECT
public:
    explicit TCXZX_YGQJCX(QWidget* parent = nullptr) : SlipHistory(Kind::PickUps, parent) {}
    ~TCXZX_YGQJCX() override;
};

extern TCXZX_YGQJCX* CXZX_YGQJCX;
