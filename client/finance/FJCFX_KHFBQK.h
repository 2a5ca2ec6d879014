#pragma once
// 客户分布情况: the number of customers per customer region.
#include "client/finance/Distribution.h"

class TJCFX_KHFBQK : public DistributionWindow {
    Q_OBJECT
public:
    explicit TJCFX_KHFBQK(QWidget* parent = nullptr);
    ~TJCFX_KHFBQK() override;
};

extern TJCFX_KHFBQK* JCFX_KHFBQK;
