#pragma once
// 产品资料自定信息 / 仓库自定信息: a product's or a warehouse's custom entry
// (the custom-entry dialog with the product or the warehouse as owner).
#include "client/kit/CustomEntryDialog.h"

// Whose entries: the products by C_BianHao, the warehouses by
// C_CangKuBianBao. A close with caller code "0" refreshes the record's page.
CustomEntryOwner productEntries();
CustomEntryOwner warehouseEntries();

class TXSYW_CPZLZDXX : public CustomEntryDialog {
    Q_OBJECT
public:
    explicit TXSYW_CPZLZDXX(QWidget* parent = nullptr) : CustomEntryDialog(productEntries(), parent) {}
};

class TXSYW_CKZDXX : public CustomEntryDialog {
    Q_OBJECT
public:
    explicit TXSYW_CKZDXX(QWidget* parent = nullptr) : CustomEntryDialog(warehouseEntries(), parent) {}
};
