#pragma once
// 跟踪业务详细: one follow-up added, modified or shown. Opened modally by the
// follow-up list (caller code "0": the list is read again when it closes)
// and by the settlement forms, which fill the controls and add with mode
// "3". The customer chooser (caller code "7") writes the chosen customer
// into KHID, Edit2 and ComboBox1 to ComboBox3.
#include "client/kit/Data.h"
#include "client/kit/RowByIdDialog.h"

#include <QString>

class DropDownBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TWXYW_YWGZXX : public RowByIdDialog {
    Q_OBJECT
public:
    static const QString kTable;  // WXYW_GenZongYeWuXiangXi_SJB

    explicit TWXYW_YWGZXX(QWidget* parent = nullptr);

    // Var_GongNeng: "0" view, "1" add, "2" modify, "3" add with the
    // controls filled by the opener.
    QString KHID;  // the customer's row ID
    QString DQID;  // the appliance number

    QGroupBox* GroupBox1;  // 跟踪信息
    QGroupBox* GroupBox2;  // 跟踪计划
    QLineEdit* Edit1;        // 业务编号, never editable
    QLineEdit* Edit2;        // 客户编号, display only
    QToolButton* SpeedButton3;  // choose a customer
    QToolButton* SpeedButton4;  // cancel the choice
    QComboBox* ComboBox1;    // 客户姓名
    QComboBox* ComboBox2;    // 联系方式
    QComboBox* ComboBox3;    // 详细地址
    DropDownBox* ComboBox4;  // 电器类别
    DropDownBox* ComboBox5;  // 电器品种
    QPlainTextEdit* Memo1;   // 其它信息
    QComboBox* ComboBox6;    // 跟踪方式
    QPlainTextEdit* Memo2;   // 跟踪事由
    QComboBox* ComboBox7;    // 业务类别
    QDateEdit* DateTimePicker1;  // 计划日期
    QPushButton* SpeedButton1;  // 确定
    QPushButton* SpeedButton2;  // 关闭

    // The ways offered by the way boxes.
    static QStringList ways();

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void prepareAdd() override;
    void fillFromRow() override;
    void showFound() override;
    QString closeQuestion() const override;
    bool openerFilled() const override { return Var_GongNeng == QLatin1String("3"); }

private:
    void writeFields(ClientDataSet& r);
    void save();
    void add(const QString& category);

    // The follow-up's key, renewed with its number: stored once, however often tried.
    DocumentKey m_key;
};

extern TWXYW_YWGZXX* WXYW_YWGZXX;
