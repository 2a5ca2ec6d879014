#pragma once
// 资金调拨管理: an amount moved between two money holders, company accounts
// (their balance) and employees (their cash in hand), in four modes. The
// payer confirms with a password: the operator for an account, the paying
// employee for an employee; three wrong passwords close the dialog. Both
// balances, the accounts' flow rows, the allocation's number and the log
// row are stored in one transaction, the source's balance by a statement
// that refuses to go below zero; then the slip may be printed.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TCWGL_ZJDBGL : public QDialog {
    Q_OBJECT
public:
    explicit TCWGL_ZJDBGL(QWidget* parent = nullptr);

    // The rows the money leaves and goes to (an account's or an employee's
    // ID, by the mode); the choosers write them, a mode change clears them.
    QString a_ID;
    QString b_ID;

    QLabel* Label12;  // the allocation's number, "DB" + time
    QRadioButton* RadioButton1;  // 公司转公司
    QRadioButton* RadioButton2;  // 公司转员工
    QRadioButton* RadioButton3;  // 员工转员工
    QRadioButton* RadioButton4;  // 员工转公司
    QGroupBox* GroupBox3;  // source
    QLabel* Label1;        // 账户编号 / 员工编号
    QLabel* Label2;        // 账户姓名 / 员工姓名
    QLabel* Label3;        // 开户姓名
    QLineEdit* Edit1;      // number
    QLineEdit* Edit2;      // name
    QLineEdit* Edit3;      // holder
    QPushButton* SpeedButton1;  // source chooser
    QGroupBox* GroupBox4;  // target
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QPushButton* SpeedButton2;  // target chooser
    QComboBox* ComboBox1;       // 摘要
    QPlainTextEdit* Memo1;      // 说明
    QDateEdit* DateTimePicker1;  // 日期
    QLineEdit* Edit7;           // 调拨金额
    QPushButton* SpeedButton3;  // 确定
    QPushButton* SpeedButton4;  // 关闭

    ClientDataSet* SQL;    // the operator's employee row
    ClientDataSet* SQL_a;  // source account
    ClientDataSet* SQL_b;  // target account
    ClientDataSet* SQL_c;  // source employee
    ClientDataSet* SQL_d;  // target employee

    // Wrong passwords typed in this dialog so far.
    int wrongPasswords() const { return m_wrong; }

public slots:
    void FormShow();
    void RadioButton1Click();  // every mode radio
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();  // 确定: the allocation
    void SpeedButton4Click();  // 关闭

public:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool sourceIsAccount() const;
    bool targetIsAccount() const;
    void allocate();
    // Asks the payer's password; false (told) when it is wrong. The third
    // wrong one closes the dialog.
    bool passwordConfirmed(const QString& employeeId, const QString& prompt);
    // The row of table with ID id into ds and its balance in cents; false
    // when there is none.
    static bool readHolder(ClientDataSet* ds, bool account, const QString& id, qint64* cents);

    int m_wrong = 0;
    bool m_shown = false;
    // The allocation's key, renewed with its number: booked once, however often tried.
    DocumentKey m_key;
};
