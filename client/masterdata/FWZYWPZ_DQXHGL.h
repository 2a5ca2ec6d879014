#pragma once
// 电器型号管理: the appliance models of each kind (by its name); picker of
// the model for the order intake ("0") and the archive detail ("1").
#include "client/masterdata/FlatList.h"

class TWZYWPZ_DQXHGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // WXYWPZ_DianQiXingHaoXiangXi_SJB

    explicit TWZYWPZ_DQXHGL(QWidget* parent = nullptr);

    QComboBox* ComboBox2;   // 电器品种 (the kind names)
    QLineEdit* Edit1;       // 电器型号
    QPlainTextEdit* Memo1;  // 备注
};
