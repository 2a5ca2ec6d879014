#pragma once
// The main window: the MDI frame of every module window, the main menu and
// toolbar through which every module is entered, the newest-call notice and
// the session panels of the status bar.
#include <QList>
#include <QMainWindow>
#include <QString>

class NewestCallPoll;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;

class TQV : public QMainWindow {
    Q_OBJECT
public:
    // The product title, until the local settings give another.
    static const QString kTitle;
    static constexpr int kPanelCount = 13;

    explicit TQV(QWidget* parent = nullptr);
    ~TQV() override;

    QMdiArea* MDIArea;
    QMenuBar* MainMenu1;
    QToolBar* ToolBar1;
    QToolButton* SpeedButton1;   // 用户注销
    QToolButton* SpeedButton2;   // 产品销售管理
    QToolButton* SpeedButton3;   // 前台业务接单
    QToolButton* SpeedButton4;   // 维修安装管理
    QToolButton* SpeedButton5;   // 现金收支
    QToolButton* SpeedButton6;   // 客户资料管理
    QToolButton* SpeedButton7;   // 来电详细信息
    QToolButton* SpeedButton8;   // 开启来电监视
    QToolButton* SpeedButton9;   // 电脑拨号
    QToolButton* SpeedButton10;  // 更新系统
    QToolButton* SpeedButton11;  // 退出系统
    QLabel* Label1;              // the newest-call notice
    QStatusBar* StatusBar1;
    QList<QLabel*> Panels;       // the 13 panels of StatusBar1

    NewestCallPoll* poll;        // the newest-call poll and the program launches

    // ID of the logged-in employee row.
    QString CZY_ID;

    // The first menu entry with this caption (sub-menus included).
    QAction* menuItem(const QString& caption) const;
    QString panelText(int panel) const;

public slots:
    // Reconnects to the server.
    void CL_GengXin();
    // Module check for MoKuaiMingCheng, then CL_DaKaiMoKuai.
    void CL_MoKuaiQuanXian();
    // Opens the module named MoKuaiMingCheng in its style.
    void CL_DaKaiMoKuai();
    // What a module's menu item does.
    void openModule(const QString& caption);

    // Start-up inside the showing: the shared settings file, the login, the
    // title.
    void FormShow();
    void FormClose();

    void Label1Click();
    // A call the client's telephone-box window recorded: the newest call.
    void showCall(const QString& id, const QString& number, const QString& time);
    void YongHuZhuXiaoClick();  // 用户注销
    void XiTongTuiChuClick();   // 系统退出
    void GongSiWangZhanClick(); // 公司网站
    void ShangYeHeZuoClick();   // 商业合作
    void LianXiWoMenClick();    // 联系我们
    void GuanYuClick();         // 关于

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();

signals:
    // The main window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void showSession();
    QMenu* subMenu(QMenu* parent, const QString& title);
    QAction* addModule(QMenu* menu, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& caption, void (TQV::*slot)());
    QToolButton* addButton(const QString& hint, void (TQV::*slot)(), int icon);
    bool m_closed = false;
};

extern TQV* QV;
// The module to open: always the caption of the menu entry that asks for it.
extern QString MoKuaiMingCheng;
