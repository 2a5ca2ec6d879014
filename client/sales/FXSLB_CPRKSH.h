#pragma once
// 产品入库审核: the purchase orders awaiting stock-in with their lines; opens
// the stock-in slip that books them.
#include "client/sales/PurchaseList.h"

class TXSLB_CPRKSH : public PurchaseList {
    Q_OBJECT
public:
    explicit TXSLB_CPRKSH(QWidget* parent = nullptr);
    ~TXSLB_CPRKSH() override;

protected:
    void open(const QString& code) override;
};

extern TXSLB_CPRKSH* XSLB_CPRKSH;
