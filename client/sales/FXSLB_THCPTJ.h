#pragma once
// 退货产品添加: the return line dialog. The product is picked as in the sale
// line dialog, without a warehouse and without a stock check; the line goes
// into the return slip (mode "0").
#include "client/sales/FXSLB_TXCPTJ.h"

class TXSLB_THCPTJ : public TXSLB_TXCPTJ {
    Q_OBJECT
public:
    explicit TXSLB_THCPTJ(QWidget* parent = nullptr);
    void accept() override;  // 确定
};
