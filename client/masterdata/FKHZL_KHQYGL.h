#pragma once
// 客户区域管理: the regions customers live in, kept as a tree; each region
// has a number. Customers refer to a region by its ID (C_QuYuID).
#include "client/kit/TreeEditor.h"

class QLineEdit;
class QPlainTextEdit;

extern const QString kKeHuQuYuTable;

// The region rows in path order, for the customer record's region box
// (C_ZiMingCheng, ID) and the region trees of the customer list and chooser.
QVector<TreeRow> regionRows(ClientDataSet* ds = nullptr);
// Fills a region tree; each node keeps its region ID (treeItemId).
void fillRegionTree(QTreeWidget* tree, ClientDataSet* ds = nullptr);

class TKHZL_KHQYGL : public TreeEditor {
    Q_OBJECT
public:
    explicit TKHZL_KHQYGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // 编号 C_BuMenID
    QLineEdit* Edit2;       // 区域 C_ZhuMingCheng
    QPlainTextEdit* Memo1;  // 备注 C_BeiZhu
};

extern TKHZL_KHQYGL* KHZL_KHQYGL;
