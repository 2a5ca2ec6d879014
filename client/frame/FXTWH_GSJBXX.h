#pragma once
// 公司基本信息: the company row on the server (its name, telephone and address
// are what the session panels show), with five custom fields behind a strip
// that widens the window.
#include "client/kit/Data.h"

#include <QDialog>

class ClientDataSet;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TXTWH_GSJBXX : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 446;
    static constexpr int kWideWidth = 826;

    explicit TXTWH_GSJBXX(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;  // C_MingCheng
    QLineEdit* Edit2;  // C_JianCheng
    QLineEdit* Edit3;  // I_DianBua
    QLineEdit* Edit4;  // I_ChuanZhen
    QLineEdit* Edit5;  // C_DiZhi
    QPlainTextEdit* Memo1;  // C_JianJie

    QGroupBox* GroupBox2;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLineEdit* Edit6;  // C_ZiDing1
    QLineEdit* Edit7;  // C_ZiDing2
    QLineEdit* Edit8;  // C_ZiDing3
    QLineEdit* Edit9;  // C_ZiDing4
    QPlainTextEdit* Memo2;  // C_ZiDing5

    QFrame* Panel1;  // the strip at the right edge
    QToolButton* SpeedButton4;  // widen
    QToolButton* SpeedButton5;  // narrow

    QPushButton* SpeedButton1;  // 帮助
    QPushButton* SpeedButton2;  // 确定
    QPushButton* SpeedButton3;  // 退出

    ClientDataSet* SQL;

    bool isWide() const { return width() >= kWideWidth; }

public slots:
    void FormShow();
    void FormActivate();
    void FormMouseMove();
    void Panel1MouseMove();
    void Panel1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setWide(bool wide);

    // One error box per failure, also when the server stays away.
    ActivationReconnect m_reconnect;
};
