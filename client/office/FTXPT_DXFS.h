#pragma once
// 短信发送: sends one text to one or more mobile numbers through the SMS
// provider with the shop's account, queries the account's state and changes
// its password at the provider. Openers put the numbers into emobno and the
// prepared text into NR before showing it modally.
//
// The stored account password never enters a control: epwd stays empty and
// a call uses the stored password (unscrambled only for the call) while the
// account name is the stored one and nothing was typed into epwd.
// Each message the provider answered is recorded in the sent-message table.
#include "client/office/SmsService.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataSetModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class TTXPT_DXFS : public QDialog {
    Q_OBJECT
public:
    explicit TTXPT_DXFS(QWidget* parent = nullptr);

    QPlainTextEdit* emobno;    // numbers, several separated by ","
    QString NR;                // the message before any signature
    QPlainTextEdit* econtent;  // the message as sent
    QLineEdit* euid;           // account name
    QLineEdit* epwd;           // account password (masked; empty: the stored one)
    QLineEdit* enewpwd;        // new password for 修改密码
    QPlainTextEdit* Memo2;     // the provider's last reply
    QLineEdit* service_url;    // the endpoint (never shown)
    QTableView* DBGrid1;       // preset texts
    ClientDataSet* SQL_a;
    DataSetModel* TSQL_a;
    QComboBox* ComboBox1;      // category label that openers may set
    QCheckBox* CheckBox1;      // 添加公司信息
    QCheckBox* CheckBox2;      // 添加联系方式
    QPushButton* SpeedButton1;  // takes the selected preset
    QPushButton* SpeedButton2;  // 发送短信
    QPushButton* Button1;       // 查询状态
    QPushButton* Button4;       // 修改密码

public slots:
    void FormShow();
    void SpeedButton1Click();
    void CheckBox1Click();  // both signature boxes
    void SpeedButton2Click();
    void Button1Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void compose();
    void send();
    // The password a call sends: what was typed into epwd, else the stored
    // one for the stored account name, else nothing.
    QString accountPassword(bool trimmed) const;
    void record(const QString& outcome);

    sms::Account m_account;
    bool m_shown = false;
};

extern TTXPT_DXFS* TXPT_DXFS;
