#pragma once
// 项目金额管理: the price list of charge items. The six work and receipt
// forms of the repair business open it as the order-item picker: the chosen
// item is copied into the items of order DH, and every close makes the
// opener reload its items and totals.
#include "client/masterdata/FlatList.h"

class TWZYWPZ_XMJEGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;       // WXYWPZ_XiangMuJinEXiangXi_SJB
    static const QString kOrders;      // WXYW_WeiXiuanZhungYeWuXiangXi_SJB (the repair orders)
    static const QString kOrderItems;  // WXYW_WeiXiuXiangMuXiangXi_SJB (their charge items)

    explicit TWZYWPZ_XMJEGL(QWidget* parent = nullptr);

    // The order (I_YWBH) the chosen item is added to; set by the opener.
    QString DH;

    QLineEdit* Edit1;       // 项目名称
    QLineEdit* Edit2;       // 项目金额
    QPlainTextEdit* Memo1;  // 说明
    QPlainTextEdit* Memo2;  // 备注

protected:
    void formClosed() override;

private:
    bool addOrderItem(ClientDataSet& row);
};
