#pragma once
// 产品采购开单: the purchase slip. Composes a purchase draft (header and
// lines) and commits it into a purchase order awaiting stock-in.
#include "client/sales/PurchaseSlip.h"

class QToolButton;

class TXSLB_CPCGKD : public PurchaseSlip {
    Q_OBJECT
public:
    explicit TXSLB_CPCGKD(QWidget* parent = nullptr);

    QToolButton* SpeedButton9;  // no caption: a refusal only

public slots:
    void FormShow() override;

protected:
    QString warehousePickerCode() const override { return QStringLiteral("0"); }
    QString merchantPickerCode() const override { return QStringLiteral("3"); }
    void commit() override;
    void linesLoaded(bool any, const QString& total) override;
    void refreshOpener() override;
};
