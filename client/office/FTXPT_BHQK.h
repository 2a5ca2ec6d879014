#pragma once
// 拨号情况: follows a dial request (BoHao.h) while the monitor dials it. It
// shows the monitor's line status from the shared settings file every 10 ms
// and closes by itself once the monitor has taken the request (KaiQi "No")
// and the line is idle again (YunXing "待机中。。。。"). 关闭 closes it at
// once; the request itself stays in the file until the monitor takes it.
#include <QDialog>

#include <memory>

class SharedFile;
class QLabel;
class QPushButton;
class QTimer;

class TTXPT_BHQK : public QDialog {
    Q_OBJECT
public:
    explicit TTXPT_BHQK(QWidget* parent = nullptr);
    ~TTXPT_BHQK() override;

    QLabel* Label3;             // the monitor's line status, empty at first
    QLabel* Label4;             // the number being dialled
    QPushButton* SpeedButton1;  // 关闭
    QTimer* Timer1;             // 10 ms

public slots:
    void Timer1Timer();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::unique_ptr<SharedFile> m_file;  // the shared settings file while the window lives
};
