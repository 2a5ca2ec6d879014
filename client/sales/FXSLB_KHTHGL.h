#pragma once
// 客户退货管理 (产品退货开单): the customer return slip, made once at start-up
// and shown by its module; hiding keeps its lines, customer and warehouse for
// the next showing, which renews the "TH" number, the date and the titles.
// It stores nothing. Lines come from the return line dialog TXSLB_THCPTJ.
#include "client/sales/CounterSlip.h"

class QPushButton;

class TXSLB_KHTHGL : public CounterSlip {
    Q_OBJECT
public:
    explicit TXSLB_KHTHGL(QWidget* parent = nullptr);

    // The warehouse chosen in the warehouse picker (caller code "2"): its row ID.
    QString I_CKID;
    QLineEdit* Edit2;      // 退货仓库
    QLineEdit* Edit3;      // 联系方式 of the warehouse
    QLineEdit* Edit4;      // 仓库地址
    QLineEdit* Edit5;      // 摘要
    QToolButton* SpeedButton2;  // the warehouse picker
    QPushButton* Button2;  // 关闭

    void closeSlip();

protected:
    void showEvent(QShowEvent* e) override;
    void addLine() override;
};

extern TXSLB_KHTHGL* XSLB_KHTHGL;
