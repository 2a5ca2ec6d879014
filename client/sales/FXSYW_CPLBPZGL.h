#pragma once
// 类别品种管理: the product category tree. Products refer to a category by
// its ID (I_PinZhongID); the tree keeps no name paths and has no depth limit.
#include "client/kit/TreeEditor.h"

class QLineEdit;
class QPlainTextEdit;

// The category rows in path order, for the product windows' trees.
QVector<TreeRow> productCategoryRows(ClientDataSet* ds = nullptr);

class TXSYW_CPLBPZGL : public TreeEditor {
    Q_OBJECT
public:
    explicit TXSYW_CPLBPZGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // 名称 C_ZhuMingCheng
    QPlainTextEdit* Memo1;  // 备注 C_BeiZhu
};
