#pragma once
// 电器类别管理: the appliance categories with their warranty period; picker
// of the category for the order intake ("0") and the archive detail ("1").
#include "client/masterdata/FlatList.h"

class TWZYWPZ_DQLBGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB

    explicit TWZYWPZ_DQLBGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // 类别名称
    QLineEdit* Edit2;       // 保修时间 (days)
    QPlainTextEdit* Memo1;  // 保修说明
    QPlainTextEdit* Memo2;  // 备注
};
