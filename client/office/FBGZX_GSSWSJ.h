#pragma once
// 公司事务速记: one company affair noted, modified or shown. Opened modally
// by the affairs list (caller code "1": the list is refreshed when it
// closes) and, for a new affair, by the menu, the call details and the
// dialling pad (caller code "0"). The customer and employee choosers write
// the chosen party into ShiWuID, ComboBox3 and ComboBox4.
#include "client/kit/RowByIdDialog.h"

#include <QString>

class DropDownBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;

class TBGZX_GSSWSJ : public RowByIdDialog {
    Q_OBJECT
public:
    static const QString kTable;  // BGZX_GongSiShiWuXiangXi_SJB

    explicit TBGZX_GSSWSJ(QWidget* parent = nullptr);

    // Var_YinYong: "1" the affairs list, "0" any other opener.
    // The party chosen in a chooser: its number.
    QString ShiWuID;

    QGroupBox* GroupBox2;  // 事务类别
    QRadioButton* RadioButton1;  // 公司通知
    QRadioButton* RadioButton2;  // 产品订购
    QRadioButton* RadioButton3;  // 客户约定
    QRadioButton* RadioButton4;  // 意见反馈
    QRadioButton* RadioButton5;  // 客户投拆
    QGroupBox* GroupBox1;  // the fields
    QRadioButton* RadioButton6;  // 普通事务
    QRadioButton* RadioButton7;  // 重要事务
    QRadioButton* RadioButton8;  // 紧急事务
    QRadioButton* RadioButton9;  // 私人事务
    QLabel* Label3;
    DropDownBox* ComboBox3;  // party name
    QToolButton* SpeedButton3;  // the chooser
    QLabel* Label4;
    QComboBox* ComboBox4;  // way
    QLabel* Label5;
    QComboBox* ComboBox5;  // 事由
    QLabel* Label6;
    QPlainTextEdit* Memo1;  // 摘要
    QLabel* Label8;
    QDateEdit* DateTimePicker2;  // first date
    QLabel* Label2;
    QDateEdit* DateTimePicker1;  // second date
    QLabel* Label1;
    QTimeEdit* DateTimePicker3;  // 提醒时间
    QCheckBox* CheckBox1;  // 是否提醒
    QPushButton* SpeedButton1;  // 确定
    QPushButton* SpeedButton2;  // 关闭

    // The category and level held for the save and the print.
    QString category() const { return m_category; }
    QString level() const { return m_level; }

public slots:
    void RadioButton1Click();  // any category radio
    void RadioButton6Click();  // any level radio
    void ComboBox3DropDown();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void prepareAdd() override;
    void fillFromRow() override;
    void showFound() override;
    QString closeQuestion() const override;

private:
    void writeFields();
    void save();
    void print();
    QRadioButton* categoryRadio(const QString& text) const;

    QString m_category;
    QString m_level;
};
