#pragma once
// 客户退货管理 (产品退货开单): the customer return slip, made once at start-up
// and shown by its module; hiding keeps its lines, customer and warehouse for
// the next showing, which renews the "TH" number, the date and the titles.
// It stores nothing. Lines come from the return line dialog TXSLB_THCPTJ.
#include "client/sales/SlipLines.h"

#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TXSLB_KHTHGL : public QDialog, public sales::LineTaker {
    Q_OBJECT
public:
    explicit TXSLB_KHTHGL(QWidget* parent = nullptr);

    // The customer chosen in the customer chooser: its row ID.
    QString KHID;
    // The warehouse chosen in the warehouse picker (caller code "2"): its row ID.
    QString I_CKID;
    QString DanHao;
    QLabel* Label_DanHao;
    QDateEdit* DateTimePicker1;
    QCheckBox* CheckBox1;  // 流动客户 / 固定客户
    QComboBox* ComboBox1;  // 客户名称
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 详细地址
    QLineEdit* Edit2;      // 退货仓库
    QLineEdit* Edit3;      // 联系方式 of the warehouse
    QLineEdit* Edit4;      // 仓库地址
    QLineEdit* Edit5;      // 摘要
    QLabel* Label_HeJi;    // 合计金额
    QLineEdit* Edit1;      // 实付
    sales::SlipGrid* StringGrid1;
    QToolButton* SpeedButton1;  // 选择客户资料
    QToolButton* SpeedButton2;  // the warehouse picker
    QToolButton* SpeedButton3;  // 添加销售产品
    QToolButton* SpeedButton4;  // 删除销售产品
    QToolButton* SpeedButton5;  // 清空销售产品
    QPushButton* Button2;  // 关闭

    int lineCount() const { return m_lineCount; }
    bool takeLine(const sales::SlipLine& line) override;
    void CL_JiSuan();
    void customerModeChanged();
    void chooseCustomer();
    void addLine();
    void deleteLine();
    void clearLines();
    void closeSlip();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int m_lineCount = 0;
    bool m_computing = false;
};

extern TXSLB_KHTHGL* XSLB_KHTHGL;
