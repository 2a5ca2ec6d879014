#pragma once
// 销售记录查询: the sales history, slips with their lines (SlipHistory).
#include "client/finance/SlipHistory.h"

class TCXZX_XSJLCX : public SlipHistory {
    Q_OBJECT
public:
    explicit TCXZX_XSJLCX(QWidget* parent = nullptr) : SlipHistory(Kind::Sales, parent) {}
    ~TCXZX_XSJLCX() override;
};

extern TCXZX_XSJLCX* CXZX_XSJLCX;
