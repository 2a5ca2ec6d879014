#pragma once
// 员工分布情况: the number of employees per department.
#include "client/finance/Distribution.h"

class TJCFX_YGFBQK : public DistributionWindow {
    Q_OBJECT
public:
    explicit TJCFX_YGFBQK(QWidget* parent = nullptr);
    ~TJCFX_YGFBQK() override;
};

extern TJCFX_YGFBQK* JCFX_YGFBQK;
