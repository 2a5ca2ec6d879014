#pragma once
// QVLINE's one main window: the line adapter between the telephone box and
// the shared settings file (LineAdapter.cpp), and the window around it: the
// dialling pad, recording and playback, the call diary, the notification-area
// icon and the menu that opens the settings (uboxUnit.cpp).

#include "platform/ubox/Ubox.h"

#include <QWidget>

class MediaPlayer;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolBox;
class SharedFile;

class TfrmQVLINE : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmQVLINE(QWidget* parent = nullptr);
    ~TfrmQVLINE() override;

    // The line adapter's state. UboxDeviceHandle is 0 until the box
    // announces itself and is never reset.
    int UboxDeviceHandle = 0;
    QLineEdit* Edit1;          // line status text; each change runs Edit1Change
    QLabel* Label7;            // its visible copy
    QLabel* Label11;           // newest call: id
    QLabel* Label12;           //              number
    QLabel* Label13;           //              time
    QPlainTextEdit* memLog;    // the call diary
    QComboBox* ComboBox1;      // the dial box
    QLineEdit* edtTelephone;   // digits handed to the box by Send
    QLineEdit* edtWaveFile;    // recording folder
    QPushButton* SpeedButton15; // recording toggle
    QCheckBox* chkConfig;      // open the box in configuration mode
    QPlainTextEdit* memReadAndWrite;

    // The window.
    QToolBox* NavBar;
    QTabWidget* PageControl1;
    QPushButton* SpeedButton14;  // 拨号
    QPushButton* btnCallBack;    // 来电回拨
    QPushButton* padKeys[12];    // 1 2 3 / 4 5 6 / 7 8 9 / * 0 #
    QSlider* TrackBar1;
    QPushButton* btnBrowse;
    QPushButton* btnPlay;
    QPushButton* btnPause;
    QPushButton* btnStop;
    QPushButton* btnClearLog;    // 清除显示 on the diary panel
    QLineEdit* Edit2;            // the file last chosen for playback
    MediaPlayer* MediaPlayer1;
    QTimer* Timer1;              // playback position
    QTimer* Timer2;              // dial poll
    QMenu* PopupMenu1;
    QAction* actOpen;
    QAction* actClose;
    QAction* actClear;
    QAction* actSettings;
    QAction* actExit;
    QAction* actAbout;           // hidden
    QSystemTrayIcon* TrayIcon = nullptr; // none when the desktop has no tray

    // Working controls outside the visible area.
    QWidget* WorkArea;
    QPushButton* btnOpen;        // 打开监视
    QPushButton* btnClose;       // 关闭监视
    QPushButton* btnClear;       // 清除显示
    QPushButton* btnWorkMode;    // 工作模式
    QPushButton* btnCheckCoder;  // ubox_check_coder
    QPushButton* btnLineState;   // 获取线路
    QPushButton* btnRecordFile;  // 开始电话录音
    QPushButton* btnStopRec;     // 停止电话录音
    QPushButton* btnWriteEeprom; // write_eeprom
    QPushButton* btnReadEeprom;  // read_eeprom
    QPushButton* btnVer;         // ver
    QPushButton* btnHookOn;      // 软挂机
    QPushButton* btnHookOff;     // 软摘机
    QPushButton* btnUserNum;     // 获取用户号
    QPushButton* btnCallphone;   // 电脑报号
    QPushButton* btnExit;        // 退出程序(&X)
    QListWidget* lbVoiceCode;
    QSpinBox* seAddress;
    QSpinBox* seLength;
    QLineEdit* edtWrite;

    // Line adapter (LineAdapter.cpp).
    void btnOpenClick();
    void btnCloseClick();
    void UboxEventProc(int handle, int eventCode, const UboxParam& p1, const UboxParam& p2);
    void Edit1Change();
    void SpeedButton14Click();
    void btnCallphoneClick();
    void Timer2Timer();
    void btnRecordFileClick();
    void btnStopRecClick();
    void SpeedButton15Click();

    // Window (uboxUnit.cpp).
    void padKeyClick(QChar key);
    void callBackClick();
    void browseClick();
    void playClick();
    void pauseClick();
    void stopClick();
    void Timer1Timer();
    void clearDiary();
    void clearClick();
    void openMonitorClick();
    void closeMonitorClick();
    void settingsClick();
    void aboutClick();
    void workModeClick();
    void checkCoderClick();
    void lineStateClick();
    void verClick();
    void writeEepromClick();
    void readEepromClick();
    void userNumClick();

    // Appends one line to the call diary.
    void log(const QString& line);
    // Where QVDESKID.ini is looked for (the current folder unless a test
    // points elsewhere).
    void setSharedFilePath(const QString& path);
    SharedFile& sharedFile();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildWindow();
    void buildWorkArea();
    void minimizeToTray();
    void restoreFromTray();
    QString recordingFileName() const;

    SharedFile* m_file;
    bool m_shown = false;
    bool m_polling = false;
    int m_keyCount = 0;
};

// The monitor's window, made at program start.
extern TfrmQVLINE* frmQVLINE;
