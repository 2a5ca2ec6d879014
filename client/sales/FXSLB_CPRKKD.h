#pragma once
// 产品入库开单: the stock-in slip. Books a purchase order into warehouse
// stock with its history, then opens the till for the expense.
#include "client/sales/PurchaseSlip.h"

class TXSLB_CPRKKD : public PurchaseSlip {
    Q_OBJECT
public:
    explicit TXSLB_CPRKKD(QWidget* parent = nullptr);

public slots:
    void FormShow() override;

protected:
    QString warehousePickerCode() const override { return QStringLiteral("1"); }
    QString merchantPickerCode() const override { return QStringLiteral("4"); }
    void commit() override;
    void linesLoaded(bool any, const QString& total) override;
    void refreshOpener() override;

private:
    bool cashCovers();
};
