#pragma once
// 来电监视: the client's own telephone-box window. It drives the box
// directly (platform/ubox) instead of through the phone-line monitor: opens
// it, logs its events, records an incoming call straight into the call
// table and dials. Made hidden at start-up; nothing shows it. Closing it
// (the main window does when it closes) closes the box.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
struct UboxParam;

class TTXPT_LDJS : public QDialog {
    Q_OBJECT
public:
    explicit TTXPT_LDJS(QWidget* parent = nullptr);
    ~TTXPT_LDJS() override;

    QPlainTextEdit* Memo1;  // the event log ("日志")
    QPlainTextEdit* Memo2;  // the result of opening the box
    QLineEdit* Edit1;       // number to dial ("电脑拨号")
    QToolButton* SpeedButton1;  // 打开监视
    QToolButton* SpeedButton2;  // 关闭监视
    QToolButton* SpeedButton3;  // 退出监视
    QToolButton* SpeedButton4;  // 清除日志
    QToolButton* SpeedButton5;  // 拨号
    QToolButton* SpeedButton6;  // 隐藏监视

    // The box handle of event 1; 0 before.
    int UboxDeviceHandle = 0;
    // The pause after taking the line for the boxes that need it (ms).
    int hookOffWaitMs = 1000;

    // The box time of a caller id ("02281430") through the mask "##-## ##:##";
    // empty when it is not a whole number.
    static QString boxTimeText(const QByteArray& boxTime);

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    // Every box event, on this window's thread in arrival order.
    void UboxEventProc(int handle, int eventCode, const UboxParam& p1, const UboxParam& p2);

signals:
    // A caller id was recorded: the main window shows it as its newest call.
    void callArrived(const QString& id, const QString& number, const QString& time);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void log(const QString& line);
    void callerId(const UboxParam& p1, const UboxParam& p2);
};

extern TTXPT_LDJS* TXPT_LDJS;
