#pragma once
// 电器品种管理: the appliance kinds of each category (by its name) with the
// standard repair amount; picker of the kind for the order intake ("0") and
// the archive detail ("1").
#include "client/masterdata/FlatList.h"

class TWZYWPZ_DQPZGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // WXYWPZ_DianQiPinZhongXiangXi_SJB

    explicit TWZYWPZ_DQPZGL(QWidget* parent = nullptr);

    QComboBox* ComboBox2;   // 类别名称 (the category names)
    QLineEdit* Edit1;       // 电器品种
    QLineEdit* Edit2;       // 维修金额
    QPlainTextEdit* Memo1;  // 备注
};
