#pragma once
// 客户自定详细信息: a customer's custom entry (the custom-entry dialog with
// the customer as owner).
#include "client/kit/CustomEntryDialog.h"

// Whose entries: the customers, by C_BianHaoID. Caller codes: "0" the
// customer record, "1" the front-desk intake.
CustomEntryOwner customerEntries();

class TKHZL_KHZDXX : public CustomEntryDialog {
    Q_OBJECT
public:
    static const QString kTable;  // KHZL_KeHuZiDingXinXi_SJB

    explicit TKHZL_KHZDXX(QWidget* parent = nullptr);
};

extern TKHZL_KHZDXX* KHZL_KHZDXX;
