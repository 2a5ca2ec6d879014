#pragma once
// 产品采购管理: the purchase drafts with their lines; commits a draft into a
// purchase order.
#include "client/sales/PurchaseList.h"

class TXSLB_CPCGGL : public PurchaseList {
    Q_OBJECT
public:
    explicit TXSLB_CPCGGL(QWidget* parent = nullptr);
    ~TXSLB_CPCGGL() override;

protected:
    void open(const QString& code) override;

private:
    void commit();
};

extern TXSLB_CPCGGL* XSLB_CPCGGL;
