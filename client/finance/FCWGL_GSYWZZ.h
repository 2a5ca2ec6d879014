#pragma once
// 公司业务转账: money moved by bank transfer between a company account and a
// merchant, 转入 (the merchant pays in) or 转出 (the account pays the
// merchant). The account's balance, its flow row, the transfer row and the
// log row are stored in one transaction, a 转出 by a statement that refuses
// to take the balance below zero; then the slip may be printed. A transfer
// whose commit was never heard of is stored once: the dialog's key goes
// with it.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TCWGL_GSYWZZ : public QDialog {
    Q_OBJECT
public:
    static const QString kTable;  // CWGL_YeWuZhangDuiZhangXiangXi_SJB, the transfers

    explicit TCWGL_GSYWZZ(QWidget* parent = nullptr);

    // The chosen company account's row ID (the account chooser writes it).
    QString GongSiID;
    // The chosen merchant's row ID (the merchant chooser writes it).
    QString ShangJiaID;

    QGroupBox* GroupBox1;  // 公司账户信息
    QLabel* Label1;        // 转入账户名称 / 转出账户名称
    QLineEdit* Edit1;      // account name
    QLineEdit* Edit2;      // account number
    QLineEdit* Edit3;      // holder
    QPushButton* SpeedButton1;  // account chooser
    QGroupBox* GroupBox2;  // 商家账户信息
    QLabel* Label4;        // 转出账户名称 / 转入账户名称
    QLineEdit* Edit4;      // merchant name
    QLineEdit* Edit5;      // merchant number
    QLineEdit* Edit7;      // legal representative
    QPushButton* SpeedButton2;  // merchant chooser
    QLineEdit* Edit6;      // 事由
    QPlainTextEdit* Memo1;  // 说明
    QDateEdit* DateTimePicker1;  // 创建日期
    QLineEdit* Edit8;      // 金额
    QRadioButton* RadioButton1;  // 转入
    QRadioButton* RadioButton2;  // 转出
    QPushButton* SpeedButton3;  // 确定
    QPushButton* SpeedButton4;  // 关闭

    ClientDataSet* SQL;  // the chosen account's row

public slots:
    void FormShow();
    void RadioButton1Click();  // both direction radios
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();  // 确定: the transfer
    void SpeedButton4Click();  // 关闭

public:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void transfer();
    bool m_shown = false;
    // The transfer's key: one transfer an opening, however often tried.
    DocumentKey m_key;
};
