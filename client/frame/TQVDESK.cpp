/*
 * Drives the main window: menu, toolbar, status bar, MDI area and the notice of the newest call.
 * Menu items and module buttons end in openModule, which stores the caption in the global
 * MoKuaiMingCheng, checks the permission and then lets the module table open the window. The
 * constructor publishes the window as QV and registers the frame hooks, through which other code
 * opens modules or the permission editor. FormShow must follow construction: it starts the poll,
 * runs the login and continues to the start-up step only if the login succeeded. Closing and
 * application quit share m_closed, so the release in FormClose runs once.
 */
#include "client/frame/TQVDESK.h"
#include "client/kit/Frame.h"

#include "client/frame/AppExit.h"
#include "client/frame/CallPoll.h"
#include "client/kit/Data.h"
#include "client/frame/FBZZX_GY.h"
#include "client/frame/FYGJBZL_YGQXGL.h"
#include "client/kit/LocalDb.h"
#include "client/frame/ModuleTable.h"
#include "client/kit/QuanXian.h"
#include "client/kit/Session.h"
#include "client/frame/XTDL.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/office/FTXPT_LDJS.h"
#include "platform/sys/InstallSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

TQV* QV = nullptr;
QString MoKuaiMingCheng;

const QString TQV::kTitle = QStringLiteral("Brivon家电维修管理系统");

namespace {

// A status-bar panel: its designed width when there is room, narrower when
// the window is (the designed widths add up to more than most screens). The
// captions keep their text; the values give way.
class StatusPanel : public QLabel {
public:
    StatusPanel(const QString& text, int width, bool caption, QWidget* parent)
        : QLabel(text, parent), m_width(width), m_caption(caption)
    {
        // Maximum lets the layout shrink a panel below its size hint but not grow it, so spare
        // width goes to the panel that has a stretch factor.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override
    {
        const QSize text = QLabel::sizeHint();
        // The designed width is a lower limit for the wish: with 68, a text 50 wide asks for 68
        // and one 90 wide asks for 90. A designed width of 0 asks for no width at all.
        return {m_width > 0 ? qMax(m_width, text.width()) : 0, text.height()};
    }
    QSize minimumSizeHint() const override
    {
        const QSize text = QLabel::sizeHint();
        // A value may shrink to nothing, while a caption keeps the full width of its text.
        return {m_caption ? text.width() : 0, text.height()};
    }

private:
    int m_width;
    bool m_caption;
};

// Opens the address stored under key in the Links section of the install settings. A missing or
// blank entry does nothing, and fromUserInput also accepts an address typed without its scheme.
void openLink(const QString& key)
{
    const QString address = InstallSettings::value(QStringLiteral("Links"), key).trimmed();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

} // namespace

TQV::TQV(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything else, because the hooks below look up the window through QV at the time
    // of the call rather than keeping a pointer to it.
    QV = this;
    kit::FrameHooks hooks;
    hooks.mainWindow = this;
    hooks.openModule = [](const QString& caption) {
        if (QV)
            QV->openModule(caption);
    };
    hooks.editPermissions = [](const QString& employeeNo, const QString& name) {
        // The editor may be asked for before start-up has made the long-lived windows, so it is
        // made on first need.
        if (!YGJBZL_YGQXGL)
            makeLongLived(YGJBZL_YGQXGL, QV);
        YGJBZL_YGQXGL->showFor(employeeNo, name);
    };
    kit::setFrame(hooks);
    setWindowTitle(kTitle);

    // Above the MDI area, a strip for the newest-call notice: it takes no
    // room while the notice is hidden and is never pushed out of sight by a
    // narrow window, as a place in the toolbar would be.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 0, 8, 0);
    strip->addStretch(1);
    Label1 = new QLabel(central);
    Label1->setToolTip(QStringLiteral("点击查看详细来电信息"));
    Label1->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; padding: 4px;"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->hide();
    // A QLabel has no clicked signal; eventFilter() watches for the mouse release and calls
    // Label1Click().
    Label1->installEventFilter(this);
    strip->addWidget(Label1);
    column->addLayout(strip);
    MDIArea = new QMdiArea(central);
    MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(MDIArea, 1);
    setCentralWidget(central);

    buildMenu();
    buildToolBar();
    buildStatusBar();

    poll = new NewestCallPoll(this);
    // The poll gets the same label that showCall() writes to, so Label1 has to exist before this
    // point.
    poll->Label1 = Label1;

    connect(&DengLuXinXi::instance(), &DengLuXinXi::changed, this, &TQV::showSession);
    // Told to terminate without the window closing: release what FormClose
    // releases all the same.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            // After a normal close closeEvent() has already set the flag, and FormClose is not run
            // a second time. With this as the context object, the connection also ends with the
            // window.
            if (!m_closed) {
                m_closed = true;
                FormClose();
            }
        });
    // A session that exists already (a window made again after a login)
    // shows at once; before the first login the designed texts stand.
    const SessionInfo& s = session::info();
    // Either field being filled counts as a session; with both empty, the designed texts from
    // buildStatusBar() stay.
    if (!s.role.isEmpty() || !s.employeeNo.isEmpty())
        showSession();
}

TQV::~TQV()
{
    // Only the window that QV still names clears the globals. If a newer TQV has taken over, its
    // pointer and hooks must survive the destruction of this one.
    if (QV == this) {
        QV = nullptr;
        kit::setFrame(kit::FrameHooks());
    }
}

// A null parent puts the new menu directly on the menu bar, so MainMenu1 must be set before the
// first call.
QMenu* TQV::subMenu(QMenu* parent, const QString& title)
{
    return parent ? parent->addMenu(title) : MainMenu1->addMenu(title);
}

// The caption is the key as well as the text: openModule() passes it to the permission check and
// to findModule(). A caption changed here alone would no longer match its table entry.
QAction* TQV::addModule(QMenu* menu, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, caption] { openModule(caption); });
    return a;
}

// With a null slot the item is shown but clicking it does nothing.
QAction* TQV::addItem(QMenu* menu, const QString& caption, void (TQV::*slot)())
{
    QAction* a = menu->addAction(caption);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

void TQV::buildMenu()
{
    MainMenu1 = menuBar();
    // Fills a menu from a list in which "-" stands for a separator and every other string is a
    // module caption. The literals are read as UTF-8, so the source must be stored that way.
    auto mod = [this](QMenu* m, std::initializer_list<const char*> captions) {
        for (const char* c : captions) {
            if (qstrcmp(c, "-") == 0)
                m->addSeparator();
            else
                addModule(m, QString::fromUtf8(c));
        }
    };

    QMenu* m = subMenu(nullptr, QStringLiteral("系统维护"));
    // The closing "-" divides the modules from the two plain items added next, which go to slots
    // without a module permission check.
    mod(m, {"公司基本信息", "系统基本设置", "-", "通信平台配置", "打印模板配置", "-"});
    addItem(m, QStringLiteral("用户注销"), &TQV::YongHuZhuXiaoClick);
    addItem(m, QStringLiteral("系统退出"), &TQV::XiTongTuiChuClick);

    m = subMenu(nullptr, QStringLiteral("办公中心"));
    mod(m, {"公司事务速记", "公司事务管理", "公司租借管理", "-", "客户来电管理", "短信发送管理", "在线短信发送"});

    m = subMenu(nullptr, QStringLiteral("销售业务"));
    mod(m, {"产品销售管理", "订单销售管理", "-", "产品短缺管理", "产品采购管理", "产品入库审核", "-", "客户退货管理"});

    m = subMenu(nullptr, QStringLiteral("维修业务"));
    mod(m, {"前台业务接单", "维修安装管理", "-", "公司业务跟踪", "弃机电器管理", "-", "电器档案管理", "员工取件管理"});

    m = subMenu(nullptr, QStringLiteral("财务管理"));
    mod(m, {"现金收支", "收支审核", "现金银行", "-"});
    mod(subMenu(m, QStringLiteral("公司账务")),
        {"公司账户管理", "-", "公司业务转账", "资金调拨管理", "-", "公司借支管理"});
    mod(subMenu(m, QStringLiteral("员工财务")), {"员工账务管理", "-", "员工奖罚管理", "工资发放管理"});
    mod(subMenu(m, QStringLiteral("商家对账")), {"商家业务对账", "商家对账结算"});
    mod(subMenu(m, QStringLiteral("客户对账")), {"客户业务对账", "客户对账结算"});

    m = subMenu(nullptr, QStringLiteral("查询中心"));
    mod(subMenu(m, QStringLiteral("员工记录查询")), {"操作记录查询", "收支记录查询"});
    mod(m, {"员工取件查询", "-", "销售记录查询", "退货记录查询", "入库记录查询"});
    // Both the separator and the item are made but hidden. menuItem() can still find the item,
    // since it compares texts and ignores visibility.
    m->addSeparator()->setVisible(false);
    addItem(m, QStringLiteral("维修手记查询"), nullptr)->setVisible(false);

    m = subMenu(nullptr, QStringLiteral("决策分析"));
    mod(m, {"今日财务分析", "本月财务分析", "年度财务分析", "-", "员工分布情况", "客户分布情况"});

    m = subMenu(nullptr, QStringLiteral("基本资料"));
    mod(subMenu(m, QStringLiteral("员工基本资料")), {"公司部门管理", "公司员工管理"});
    mod(subMenu(m, QStringLiteral("客户基本资料")), {"客户资料管理", "-", "客户类别管理", "客户区域管理"});
    mod(subMenu(m, QStringLiteral("商家基本资料")), {"往来商家管理"});
    m->addSeparator();
    mod(subMenu(m, QStringLiteral("销售业务配置")),
        {"公司仓库管理", "-", "类别品种管理", "基本资料管理", "-", "发货方式管理"});
    mod(subMenu(m, QStringLiteral("维修业务配置")),
        {"电器类别管理", "电器品种管理", "电器型号管理", "-", "电器附件管理", "电器故障管理", "-", "项目金额管理"});
    m->addSeparator();
    mod(subMenu(m, QStringLiteral("数据字典管理")), {"收支类别管理", "数据扩展配置"});

    m = subMenu(nullptr, QStringLiteral("帮助"));
    addItem(m, QStringLiteral("系统帮助"), nullptr);
    m->addSeparator();
    addItem(m, QStringLiteral("公司网站"), &TQV::GongSiWangZhanClick);
    addItem(m, QStringLiteral("商业合作"), &TQV::ShangYeHeZuoClick);
    addItem(m, QStringLiteral("联系我们"), &TQV::LianXiWoMenClick);
    m->addSeparator();
    addItem(m, QStringLiteral("关于"), &TQV::GuanYuClick);
}

// Makes a button on ToolBar1, which must exist already. The hint serves as both caption and
// tooltip, and icon is a QStyle::StandardPixmap value passed as int.
QToolButton* TQV::addButton(const QString& hint, void (TQV::*slot)(), int icon)
{
    auto* b = new QToolButton(ToolBar1);
    b->setText(hint);
    b->setToolTip(hint);
    b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, slot);
    ToolBar1->addWidget(b);
    return b;
}

void TQV::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("工具栏"));
    ToolBar1->setMovable(false);
    // Hiding this action takes the toolbar out of the main window's context menu, where the user
    // could otherwise switch it off.
    ToolBar1->toggleViewAction()->setVisible(false);
    ToolBar1->setIconSize(QSize(32, 32));

    SpeedButton1 = addButton(QStringLiteral("用户注销"), &TQV::SpeedButton1Click, QStyle::SP_DialogResetButton);
    SpeedButton2 = addButton(QStringLiteral("产品销售管理"), &TQV::SpeedButton2Click, QStyle::SP_FileDialogDetailedView);
    SpeedButton3 = addButton(QStringLiteral("前台业务接单"), &TQV::SpeedButton3Click, QStyle::SP_FileDialogNewFolder);
    SpeedButton4 = addButton(QStringLiteral("维修安装管理"), &TQV::SpeedButton4Click, QStyle::SP_FileDialogListView);
    SpeedButton5 = addButton(QStringLiteral("现金收支"), &TQV::SpeedButton5Click, QStyle::SP_DriveHDIcon);
    SpeedButton6 = addButton(QStringLiteral("客户资料管理"), &TQV::SpeedButton6Click, QStyle::SP_DirHomeIcon);
    ToolBar1->addSeparator();
    SpeedButton7 = addButton(QStringLiteral("来电详细信息"), &TQV::SpeedButton7Click, QStyle::SP_MessageBoxInformation);
    SpeedButton8 = addButton(QStringLiteral("开启来电监视"), &TQV::SpeedButton8Click, QStyle::SP_MediaPlay);
    SpeedButton9 = addButton(QStringLiteral("电脑拨号"), &TQV::SpeedButton9Click, QStyle::SP_ComputerIcon);
    ToolBar1->addSeparator();
    SpeedButton10 = addButton(QStringLiteral("更新系统"), &TQV::SpeedButton10Click, QStyle::SP_BrowserReload);
    SpeedButton11 = addButton(QStringLiteral("退出系统"), &TQV::SpeedButton11Click, QStyle::SP_DialogCloseButton);
}

void TQV::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(false);
    struct Designed {
        const char* text;
        int width;
    };
    // After panel 0 the entries come in pairs, a caption at an odd index and its value at the next
    // even one: 3 holds "编号：" and 4 the number. showSession() and the caption flag below rely on
    // this order.
    static const Designed designed[kPanelCount] = {
        {"权限", 0},     {"操作员工：", 68}, {"超级管理员", 98}, {"编号：", 38}, {"001", 118},
        {"公司名称：", 68}, {"", 158},         {"公司电话：", 68}, {"", 118},    {"公司地址：", 68},
        {"", 298},       {"系统提示：", 68}, {"", 998},
    };
    for (int i = 0; i < kPanelCount; ++i) {
        auto* p = new StatusPanel(QString::fromUtf8(designed[i].text), designed[i].width,
                                 i % 2 == 1, StatusBar1);
        p->setObjectName(QStringLiteral("Panel%1").arg(i));
        // Only the last panel has a stretch factor, so the system notice takes up the room that is
        // left over.
        StatusBar1->addWidget(p, i == kPanelCount - 1 ? 1 : 0);
        Panels << p;
    }
    // The role is not displayed, but panelText(0) can still read it.
    Panels[0]->hide();
    // This text comes from the install settings and not from the session; showSession() leaves
    // panel 12 alone.
    Panels[12]->setText(InstallSettings::value(QStringLiteral("Client"), QStringLiteral("WelcomeText")));
}

// Copies the current session into the window. It writes only even panel indices, the values, so
// the captions between them stay. It runs on each change signal of DengLuXinXi and from the
// constructor when a session already exists.
void TQV::showSession()
{
    const SessionInfo& s = session::info();
    CZY_ID = s.czyId;
    Panels[0]->setText(s.role);
    Panels[2]->setText(s.operatorName);
    Panels[4]->setText(s.employeeNo);
    Panels[6]->setText(s.companyName);
    Panels[8]->setText(s.companyPhone);
    Panels[10]->setText(s.companyAddress);
}

QString TQV::panelText(int panel) const
{
    // value() gives a null pointer for an index out of range, which turns into an empty string
    // here.
    return Panels.value(panel) ? Panels.value(panel)->text() : QString();
}

QAction* TQV::menuItem(const QString& caption) const
{
    // Searches depth first in menu order and returns the first exact match. A submenu's own title
    // is compared before its entries: "公司账务" yields the submenu's action, while "员工账务管理" is found
    // only after the entries of "公司账务" have been passed. The std::function lets the lambda call
    // itself by name.
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->text() == caption)
                return a;
            if (a->menu())
                if (QAction* found = find(a->menu()->actions()))
                    return found;
        }
        return nullptr;
    };
    return find(MainMenu1->actions());
}

// The leading :: selects the global function; without it the method would call itself without end.
void TQV::CL_GengXin()
{
    ::CL_GengXin();
}

// The one way into a module for the menu, the toolbar and the frame hook. The name must be stored
// before the check, because CL_MoKuaiQuanXian() and CL_DaKaiMoKuai() take no argument and read the
// global. An exception in any step ends the opening, so a failed check can't fall through to the
// window.
void TQV::openModule(const QString& caption)
{
    ui::guarded([&] {
        CL_GengXin();
        MoKuaiMingCheng = caption;
        CL_MoKuaiQuanXian();
    });
}

void TQV::CL_MoKuaiQuanXian()
{
    if (CL_MoKuaiQuanXianCheck(MoKuaiMingCheng.trimmed()))
        CL_DaKaiMoKuai();
}

void TQV::CL_DaKaiMoKuai()
{
    // A name without a table entry opens nothing and gives no message.
    if (const ModuleEntry* e = findModule(MoKuaiMingCheng))
        e->open(this);
}

void TQV::FormShow()
{
    // The file is looked for in the current working directory, not beside the program. If it can't
    // be opened the user is warned, but the poll and the login go on.
    if (!poll->openSettingsFile(QDir::current().filePath(QStringLiteral("QVDESKID.ini"))))
        ui::warn(QStringLiteral("配置文件不全或不存在"));
    poll->start();

    {
        // Only a successful log-in goes on: closing the dialog by the window
        // manager (Alt+F4, the close box) ends the program as 退出 does.
        std::unique_ptr<TXTDLG> login(new TXTDLG(this));
        // programEnding() is asked first so that endProgram() is not called again when the dialog
        // has already ended the program. The dialog itself is destroyed at the end of this block,
        // before CL_QiDong() runs.
        if (ui::dialogs().execModal(login.get()) != QDialog::Accepted && !programEnding())
            endProgram();
    }
    // The return leaves the rest to runClient(), which makes the same test and deletes the window.
    if (programEnding())
        return;

    ui::guarded([this] { CL_QiDong(this); });
}

// The window is missing when the program ends before the long-lived windows are made, for instance
// at the login.
void TQV::FormClose()
{
    // Closing the telephone-box window releases the box.
    if (TXPT_LDJS)
        TXPT_LDJS->close();
}

void TQV::closeEvent(QCloseEvent* e)
{
    // The base class handles the event first, so a refused close releases nothing and leaves
    // m_closed unset for the next attempt.
    QMainWindow::closeEvent(e);
    if (!e->isAccepted() || m_closed)
        return;
    m_closed = true;
    // The release comes before the signal, because runClient() connects closed to the quit of the
    // message loop.
    FormClose();
    emit closed();
}

bool TQV::eventFilter(QObject* watched, QEvent* e)
{
    // Any mouse button counts. Returning true keeps the release from reaching the label.
    if (watched == Label1 && e->type() == QEvent::MouseButtonRelease) {
        Label1Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TQV::Label1Click()
{
    ui::guarded([this] {
        // Makes the window if start-up hasn't done so yet; afterwards the same instance is used
        // again.
        TBGZX_KHLDXX* w = BGZX_KHLDXX ? BGZX_KHLDXX : makeLongLived(BGZX_KHLDXX, this);
        // Number and time have to be in the window before the two queries run. They come from the
        // poll, where showCall() also puts its calls, so the click shows the latest call stored
        // there.
        w->Label1->setText(poll->HaoMa);
        w->Label17->setText(poll->ShiJian + QStringLiteral("打来电话"));
        w->Var_YinYong = QStringLiteral("1");
        w->CL_ChaXun_SQL_a();
        w->CL_ChaXun_SQL();
        w->show();
        w->raise();
        // Hidden last: if a query throws, the notice stays and can be clicked again.
        Label1->hide();
    });
}

void TQV::showCall(const QString& id, const QString& number, const QString& time)
{
    // Stored in the poll as well as shown, because Label1Click() reads the number and time from
    // there and not from the label.
    poll->BianHao = id;
    poll->HaoMa = number;
    poll->ShiJian = time;
    // Plain text keeps a number or time that contains markup from being drawn as rich text, and
    // keeps the line break below.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("最新来电：") + number + QLatin1Char('\n') + QStringLiteral("来电时间：") + time);
    Label1->setVisible(true);
}

void TQV::YongHuZhuXiaoClick()
{
    ui::guarded([this] {
        // Module windows stay open; the session changes only when the new
        // login succeeds.
        TXTDLG* d = XTDLG ? XTDLG : makeLongLived(XTDLG, this);
        ui::dialogs().execModal(d);
    });
}

void TQV::XiTongTuiChuClick()
{
    // Goes through closeEvent(), so the menu, the toolbar button and the window's close box share
    // one way out.
    close();
}

void TQV::GongSiWangZhanClick()
{
    openLink(QStringLiteral("WebAddress"));
}

void TQV::ShangYeHeZuoClick()
{
    openLink(QStringLiteral("ChatAddress"));
}

void TQV::LianXiWoMenClick()
{
    openLink(QStringLiteral("ChatAddress"));
}

void TQV::GuanYuClick()
{
    ui::guarded([this] { ui::showModalOwned(new TBZZX_GY(this)); });
}

void TQV::SpeedButton1Click()
{
    YongHuZhuXiaoClick();
}

void TQV::SpeedButton2Click()
{
    // The same path as the menu item of this caption, permission check included; the literal must
    // match the module's name in the table.
    openModule(QStringLiteral("产品销售管理"));
}

void TQV::SpeedButton3Click()
{
    openModule(QStringLiteral("前台业务接单"));
}

void TQV::SpeedButton4Click()
{
    openModule(QStringLiteral("维修安装管理"));
}

void TQV::SpeedButton5Click()
{
    openModule(QStringLiteral("现金收支"));
}

void TQV::SpeedButton6Click()
{
    openModule(QStringLiteral("客户资料管理"));
}

void TQV::SpeedButton7Click()
{
    // No module check: the call details guard their own operations.
    ui::guarded([this] {
        TBGZX_KHLDXX* w = BGZX_KHLDXX ? BGZX_KHLDXX : makeLongLived(BGZX_KHLDXX, this);
        // Unlike Label1Click(), this sets no number or time and runs no query itself before
        // showing the window.
        w->Var_YinYong = QStringLiteral("1");
        ui::showStartupWindow(w);
    });
}

void TQV::SpeedButton8Click()
{
    // Separate from poll->start() in FormShow(), which runs without any click.
    ui::guarded([this] { poll->startMonitor(); });
}

void TQV::SpeedButton9Click()
{
    ui::guarded([this] {
        TTXPT_DNBH::showPad();
    });
}

void TQV::SpeedButton10Click()
{
    // Needs its own guard, since CL_GengXin() is called here outside openModule().
    ui::guarded([this] { CL_GengXin(); });
}

void TQV::SpeedButton11Click()
{
    close();
}
