#pragma once
// 退货记录查询: the customer return history, slips with their lines (SlipHistory).
#include "client/finance/SlipHistory.h"

class TCXZX_THJLCX : public SlipHistory {
    Q_OBJECT
public:
    explicit TCXZX_THJLCX(QWidget* parent = nullptr) : SlipHistory(Kind::Returns, parent) {}
    ~TCXZX_THJLCX() override;
};

extern TCXZX_THJLCX* CXZX_THJLCX;
