#pragma once
// 年度财务分析: the cash ledger's income and expense month by month for the
// year of the date picker, in bars and lines. Read only, no operation check.
#include "client/kit/ChartWindow.h"

class TJCFX_NDCWFX : public ChartWindow {
    Q_OBJECT
public:
    explicit TJCFX_NDCWFX(QWidget* parent = nullptr);
    ~TJCFX_NDCWFX() override;

protected:
    void CL_TongJi() override;
};

extern TJCFX_NDCWFX* JCFX_NDCWFX;
