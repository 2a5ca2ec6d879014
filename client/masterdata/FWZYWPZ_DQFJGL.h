#pragma once
// 电器附件管理: the accessory names the intake offers.
#include "client/masterdata/FlatList.h"

class TWZYWPZ_DQFJGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // WXYWPZ_DianQiFuXiangXi_SJB

    explicit TWZYWPZ_DQFJGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // 附件名称
    QPlainTextEdit* Memo1;  // 备注
};
