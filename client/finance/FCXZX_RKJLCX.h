#pragma once
// 入库记录查询: the stock-in history, slips with their lines (SlipHistory),
// and its 作废: a finished stock-in taken back. The stock of every line
// leaves the warehouse, the slip and its lines go and the refund from the
// supplier is booked, all in one transaction; a line whose stock cannot be
// taken back is told and nothing is voided.
#include "client/finance/SlipHistory.h"

class TCXZX_RKJLCX : public SlipHistory {
    Q_OBJECT
public:
    explicit TCXZX_RKJLCX(QWidget* parent = nullptr) : SlipHistory(Kind::StockIns, parent) {}
    ~TCXZX_RKJLCX() override;

protected:
    void CL_ZuoFei() override;
};

extern TCXZX_RKJLCX* CXZX_RKJLCX;
