#pragma once
// 产品销售管理 (产品销售开单): the counter sale slip. A new window each time,
// several open at once, each with its own number, customer, lines and total;
// the choosers and the line dialog write into the slip that opened them.
// The commit (client/sales/SaleCommit.h) stores the slip whole or not at all.
#include "client/sales/SaleCommit.h"
#include "client/sales/SlipLines.h"

#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QPushButton;

class TXSLB_CPXSGL : public QDialog, public sales::LineTaker {
    Q_OBJECT
public:
    explicit TXSLB_CPXSGL(QWidget* parent = nullptr);

    // The customer chosen in the customer chooser: its row ID.
    QString KHID;
    QString DanHao;  // the slip number
    QDateEdit* DateTimePicker1;
    QLabel* Label_DanHao;
    QCheckBox* CheckBox1;  // 流动客户 / 固定客户
    QComboBox* ComboBox1;  // 客户名称
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 详细地址
    QCheckBox* CheckBox2;  // 客户自取 / 公司发货
    // Filled by the freight-company picker (caller code "0").
    QComboBox* ComboBox4;  // 发货方式
    QComboBox* ComboBox5;  // 联系电话
    QComboBox* ComboBox6;  // 发货地址
    QRadioButton* RadioButton1;  // 现金支付方式
    QRadioButton* RadioButton2;  // 转账方式支付
    QLabel* Label_HeJi;    // 合计金额
    QLineEdit* Edit1;      // 实付
    sales::SlipGrid* StringGrid1;
    QToolButton* SpeedButton1;  // 选择客户资料
    QToolButton* SpeedButton2;  // 选择货运公司
    QToolButton* SpeedButton3;  // 添加销售产品
    QToolButton* SpeedButton4;  // 删除销售产品
    QToolButton* SpeedButton5;  // 清空销售产品
    QPushButton* Button1;  // 销售
    QPushButton* Button2;  // 订购
    QPushButton* Button3;  // 退出

    // The line count and total (cents) of the last recompute.
    int lineCount() const { return m_lineCount; }
    qint64 totalCents() const { return m_total; }

    bool takeLine(const sales::SlipLine& line) override;
    void CL_JiSuan();  // recompute

    void customerModeChanged();
    void deliveryModeChanged();
    void chooseCustomer();
    void chooseFreight();
    void addLine();
    void deleteLine();
    void clearLines();
    void sell();   // 销售
    void order();  // 订购
    void quit();   // 退出

private:
    void commit(bool asOrder);
    void newSlip();

    int m_lineCount = 0;
    qint64 m_total = 0;
    bool m_computing = false;
};

extern TXSLB_CPXSGL* XSLB_CPXSGL;
