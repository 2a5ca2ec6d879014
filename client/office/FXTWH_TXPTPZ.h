#pragma once
// 通信平台配置: the shop's account with the SMS provider and the preset
// message texts. The password is stored scrambled with the installation's
// SMS key and never shown: the password box is emptied after every load.
// Changing the stored account asks for the stored password first. A preset
// text is added with the key of its add: one whose commit was never heard
// of is added once.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataSetModel;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TXTWH_TXPTPZ : public QDialog {
    Q_OBJECT
public:
    explicit TXTWH_TXPTPZ(QWidget* parent = nullptr);

    QTabWidget* PageControl1;  // 短信平台基本配置 (电子信箱基本配置 hidden)
    QLineEdit* Edit1;          // 短信账户
    QLineEdit* Edit2;          // 账户密码 (masked)
    QPushButton* SpeedButton1;  // 添加 / 修改 the account
    QPushButton* SpeedButton2;  // 改密 (the stored copy only)
    QPushButton* SpeedButton3;  // 检测
    QTableView* DBGrid1;        // presets
    QPlainTextEdit* Memo1;      // preset text
    QComboBox* ComboBox1;       // preset category
    QPushButton* SpeedButton4;  // 添加 / 保存
    QPushButton* SpeedButton5;  // 修改 / 放弃
    QPushButton* SpeedButton6;  // 删除
    QPushButton* SpeedButton7;  // 关闭
    QLineEdit* service_url;     // the endpoint (never shown)

    ClientDataSet* SQL;    // the account row
    ClientDataSet* SQL_a;  // the presets
    DataSetModel* TSQL_a;

    // The account (and then the presets) read again.
    void CL_ZhangHu();
    // The presets read again, the current one shown.
    void CL_YuShe();

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void readAccountRow();
    void showCurrentPreset();
    void restorePresetCaptions();
    // Asks for the stored password; true when the entry matches it.
    bool oldPasswordMatches();
    bool accountFieldsGiven();
    bool presetFieldsGiven();
    void saveAccount();
    void changePassword();
    void savePreset(bool adding);
    void deletePreset();
    bool m_shown = false;
    DocumentKey m_presetKey;  // renewed as 添加 begins a preset
};

extern TXTWH_TXPTPZ* XTWH_TXPTPZ;
