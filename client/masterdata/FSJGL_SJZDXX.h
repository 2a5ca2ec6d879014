#pragma once
// 商家自定详细信息: a merchant's custom entry (the custom-entry dialog with
// the merchant as owner).
#include "client/kit/CustomEntryDialog.h"

// Whose entries: the merchants, by C_BuMenID. Every close refreshes the
// merchant record's entry page.
CustomEntryOwner merchantEntries();

class TSJGL_SJZDXX : public CustomEntryDialog {
    Q_OBJECT
public:
    static const QString kTable;  // SJGL_WangLaiShangJiaZiDingXinXiShuJuBiao_SJB

    explicit TSJGL_SJZDXX(QWidget* parent = nullptr);
};

extern TSJGL_SJZDXX* SJGL_SJZDXX;
