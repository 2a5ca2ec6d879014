#pragma once
// 客户类别管理: the customer category names. Only this dialog reads the
// table; the customer record keeps its own fixed list of categories.
#include "client/masterdata/FlatList.h"

class TKHZL_KHLBGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // KHZL_KeHuLeiBieXiangXi_SJB

    explicit TKHZL_KHLBGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // 类别名称
    QPlainTextEdit* Memo1;  // 备注
};
