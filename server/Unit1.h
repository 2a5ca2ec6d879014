#pragma once
// The server's one window: shows that the server runs, edits the database
// settings in IP.ini, sits in the notification area and ends the server (the
// exit from the notification area asks for the manager password).
#include "platform/ini/IniFile.h"

#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // dir: the server's working folder, where IP.ini lives.
    explicit TForm1(const QString& dir, QWidget* parent = nullptr);
    ~TForm1() override;

    // Folder the updater QVHOSTRENEW.dll is started from (the program's own by default).
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    QString programDir() const { return m_programDir; }

    QString ipIniPath() const;
    bool editing() const { return m_editing; }
    // Wrong manager passwords entered so far, over every prompt.
    int wrongPasswordCount() const { return m_wrongCount; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 服务管理
    QWidget* TabSheet2 = nullptr; // 关于
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit7 = nullptr;  // database name
    QLineEdit* Edit8 = nullptr;  // database server
    QLineEdit* Edit9 = nullptr;  // database login
    QLineEdit* Edit10 = nullptr; // database password
    QToolButton* SpeedButton7 = nullptr; // 修改 / 保存
    QToolButton* SpeedButton5 = nullptr; // 最小化
    QToolButton* SpeedButton8 = nullptr; // 退出 / 放弃
    QLabel* Label5 = nullptr;            // running text
    QLabel* LabelVersion = nullptr;      // 关于: the program's version
    // Kept off the visible page: manager password box with change and generate.
    QLineEdit* Edit6 = nullptr;
    QToolButton* SpeedButton6 = nullptr;  // 修改
    QToolButton* SpeedButton10 = nullptr; // 生成
    QSystemTrayIcon* TrayIcon = nullptr;  // only where a notification area exists
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; // 管理服务器 (hidden)
    QAction* N2 = nullptr; // 退出
    QTimer* ShengJi = nullptr;

signals:
    // The window closed; the program ends with it.
    void closed();
    // The updater was started (path of the program file).
    void updaterStarted(const QString& path);

public slots:
    void FormShow();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton5Click();
    void MinimizeToTray();
    void TrayIconMessage(QSystemTrayIcon::ActivationReason reason);
    void N1Click();
    void N2Click();
    void SpeedButton6Click();
    void SpeedButton10Click();
    void ShengJiTimer();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildServicePage();
    void buildAboutPage();
    void buildTray();
    void setEditMode(bool on);
    // Takes the engine from IP.ini's Driver; sets up the login box for it.
    void readDriver(const IniFile& ini);
    IniFile ipIni() const;
    bool writeIp(IniFile& ini, const QString& key, const QString& value);
    // The shared manager-password check; an old scrambled DataGL that matches
    // is replaced by a hash of the typed text.
    bool managerPasswordMatches(const QString& typed);
    // Asks for the manager password; true when it matches. Reports the file
    // missing and wrong entries itself.
    bool askManagerPassword();
    void restoreFromTray();

    QString m_dir;
    QString m_programDir;
    bool m_editing = false;
    bool m_passwordEdited = false;
    bool m_loginEdited = false;
    bool m_postgres = false;
    bool m_shownOnce = false;
    int m_wrongCount = 0;
    int m_tick = 0;
};
