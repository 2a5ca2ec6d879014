#pragma once
// 产品销售管理 (产品销售开单): the counter sale slip. A new window each time,
// several open at once, each with its own number, customer, lines and total;
// the choosers and the line dialog write into the slip that opened them.
// The commit (client/sales/SaleCommit.h) stores the slip whole or not at all.
#include "client/sales/CounterSlip.h"

class QPushButton;
class QRadioButton;

class TXSLB_CPXSGL : public CounterSlip {
    Q_OBJECT
public:
    explicit TXSLB_CPXSGL(QWidget* parent = nullptr);

    QCheckBox* CheckBox2;  // 客户自取 / 公司发货
    // Filled by the freight-company picker (caller code "0").
    QComboBox* ComboBox4;  // 发货方式
    QComboBox* ComboBox5;  // 联系电话
    QComboBox* ComboBox6;  // 发货地址
    QRadioButton* RadioButton1;  // 现金支付方式
    QRadioButton* RadioButton2;  // 转账方式支付
    QToolButton* SpeedButton2;  // 选择货运公司
    QPushButton* Button1;  // 销售
    QPushButton* Button2;  // 订购
    QPushButton* Button3;  // 退出

    void deliveryModeChanged();
    void sell();   // 销售
    void order();  // 订购
    void quit();   // 退出

protected:
    void customerModeExtras(bool onFile) override;
    void addLine() override;

private:
    void commit(bool asOrder);
};

extern TXSLB_CPXSGL* XSLB_CPXSGL;
