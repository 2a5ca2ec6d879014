#pragma once
// 电器故障管理: the faults of each category (by its name) with their
// description; picker of the fault for the order intake ("0").
#include "client/masterdata/FlatList.h"

class TWZYWPZ_DQGZGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // WXYWPZ_DianQiGuZhangXiangXi_SJB

    explicit TWZYWPZ_DQGZGL(QWidget* parent = nullptr);

    QComboBox* ComboBox2;   // 电器类别 (the category names)
    QLineEdit* Edit2;       // 故障名称
    QPlainTextEdit* Memo1;  // 故障说明
    QPlainTextEdit* Memo2;  // 备注
};
