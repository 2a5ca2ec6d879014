// The main window, its module dispatcher and the client's start-up, against
// the real server core and fresh local files.
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_XJYX.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/frame/AppExit.h"
#include "client/frame/CallPoll.h"
#include "client/kit/Data.h"
#include "client/frame/ModuleTable.h"
#include "client/kit/ListWindow.h"
#include "client/frame/QvdeskMain.h"
#include "client/frame/TQVDESK.h"
#include "client/frame/XTDL.h"
#include "client/masterdata/FKHZL_KHZLGL.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kSuper = QStringLiteral("超级管理员");

QString classOf(const QObject* o)
{
    // Gives the name of the most derived class that has Q_OBJECT. A window class without that
    // macro would report its base class, and the comparisons by name would fail.
    return QString::fromLatin1(o->metaObject()->className());
}

// The menu entries that do something other than open a module.
const QStringList kActions = {QStringLiteral("用户注销"), QStringLiteral("系统退出"), QStringLiteral("系统帮助"),
                              QStringLiteral("公司网站"), QStringLiteral("商业合作"), QStringLiteral("联系我们"),
                              QStringLiteral("关于"),     QStringLiteral("维修手记查询")};

// Walks the menu tree depth first. The title of a submenu is not collected, only the entries below
// it, and separators are skipped. Hidden entries are included, which is why 维修手记查询 has to be in
// kActions.
void collectItems(const QList<QAction*>& actions, QStringList* out)
{
    for (QAction* a : actions) {
        if (a->menu())
            collectItems(a->menu()->actions(), out);
        else if (!a->isSeparator())
            *out << a->text();
    }
}

// Top-level windows of a class owned by the main window and shown.
int shownWindows(const QString& cls)
{
    int n = 0;
    // Looks at direct children of the main window only. Windows opened inside the MDI area have
    // other parents and are not counted, so this number stands for free windows alone.
    for (QObject* o : QV->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow() && w->isVisible() && classOf(w) == cls)
            ++n;
    }
    return n;
}
} // namespace

// Each test builds its own main window, by newMainWindow() or by runClient(), and cleanup()
// destroys it through the global QV. Modal dialogs do not wait for a person: the function given to
// fx->dialogs->onModal() receives the dialog, may work its controls, and returns the result its
// caller sees.
class TestMainWindow : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    LocalDbFixture* local = nullptr;
    // A fresh folder for each test and data row, made the current one in init(). It starts empty,
    // so the shared settings file exists only in tests that write it.
    QTemporaryDir* work = nullptr;
    QString startDir;
    int ends = 0;

    void newMainWindow()
    {
        // The pointer is not kept here because the constructor stores it in QV. cleanup() deletes
        // the window.
        new TQV;  // sets QV
        QV->show();
    }
    // Answers the start-up login as a person would: the admin's name and
    // password, then 登陆.
    void answerLogin(int* logins)
    {
        // The counter is captured as a pointer, so it must stay alive until another function
        // replaces this one. Dialogs other than the login are rejected and not counted.
        fx->dialogs->onModal([this, logins](QDialog* d) {
            auto* login = qobject_cast<TXTDLG*>(d);
            if (!login)
                return int(QDialog::Rejected);
            ++*logins;
            login->ComboBox3->setEditText(QString::fromLatin1(DbFixture::kAdminName));
            login->Edit1->setText(QString::fromLatin1(DbFixture::kAdminPassword));
            login->SpeedButton1Click();
            // The result set by the click itself is passed on, so a refused login would reach the
            // start-up code as rejected and not as accepted.
            return login->result();
        });
    }
    void writeSharedIni(const QString& bianHao)
    {
        IniFile ini(QDir(work->path()).filePath(QStringLiteral("QVDESKID.ini")));
        // A failing QVERIFY here returns only from this helper. The test is marked as failed, but
        // the calling function carries on.
        QVERIFY(ini.writeString(QStringLiteral("DianHuaJianShi"), QStringLiteral("BianHao"), bianHao));
    }

private slots:
    void initTestCase()
    {
        fx = new ClientFixture;
        local = new LocalDbFixture;
        startDir = QDir::currentPath();
    }
    void cleanupTestCase()
    {
        setEndProgramHandler({});
        delete local;
        delete fx;
    }
    void init()
    {
        fx->reset();
        local->reset();
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("Port"), QString::number(fx->port()));
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("PresetPassword"), QString());
        ends = 0;
        setEndProgramHandler([this] { ++ends; });
        // The shared settings file is looked for in the current folder.
        work = new QTemporaryDir;
        QDir::setCurrent(work->path());
        // Removes the function of the previous test. Such functions often capture local variables
        // by reference, and those are gone by now.
        fx->dialogs->onModal({});
    }
    void cleanup()
    {
        delete QV;
        // deleteLater() only posts an event, and no event loop runs between tests. The pending
        // deletions are carried out here so that no window reaches the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The current folder is changed back before the temporary one is deleted, because some
        // platforms refuse to remove a folder that is in use as the current one.
        QDir::setCurrent(startDir);
        delete work;
        work = nullptr;
        // Stands last because a failing check returns at once and would skip the clean-up above. A
        // dialog listed as unexpected fails the test even when its own checks passed.
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void moduleTableMatchesMenu();
    void everyListFlagCanBeGranted();
    void superAdminOpensEveryStyle_data();
    void superAdminOpensEveryStyle();
    void modalPresets();
    void moduleNeedsRow_data();
    void moduleNeedsRow();
    void openMdiModuleStaysAsItIs();
    void newWindowEachTime();
    void serverDownOpensNothing_data();
    void serverDownOpensNothing();
    void toolbarWindowsOpenWithoutCheck();
    void callNoticeFillsCallDetails();
    void statusPanelsFollowSession();
    void startupWithoutSharedFile();
    void startupExitEndsWithoutLogRow();
    void startupLoginClosedEndsProgram_data();
    void startupLoginClosedEndsProgram();
    void startupCreatesLongLivedWindowsInOrder();
};

void TestMainWindow::moduleTableMatchesMenu()
{
    const auto& table = moduleTable();
    QCOMPARE(table.size(), 65);
    QMap<int, int> styles;
    QSet<QString> names;
    for (const ModuleEntry& e : table) {
        ++styles[int(e.style)];
        names << e.module;
    }
    // Names go into a set, so 65 distinct names in a table of 65 entries means that no module is
    // listed twice. The four style counts below add up to the same number: 38 + 20 + 5 + 2 = 65.
    QCOMPARE(names.size(), 65);
    QCOMPARE(styles[int(OpenStyle::Mdi)], 38);
    QCOMPARE(styles[int(OpenStyle::Modal)], 20);
    QCOMPARE(styles[int(OpenStyle::Start)], 5);
    QCOMPARE(styles[int(OpenStyle::New)], 2);

    newMainWindow();
    QStringList items;
    collectItems(QV->MainMenu1->actions(), &items);
    QSet<QString> modules;
    for (const QString& item : items)
        if (!kActions.contains(item))
            modules << item;
    // Comparing the sets checks both directions: a menu entry without a module fails, and so does
    // a module without a menu entry. When adding a module, change table, menu and the counts above
    // together.
    QCOMPARE(modules, names);
    QVERIFY(!QV->menuItem(QStringLiteral("维修手记查询"))->isVisible());
}

// Every flag a list window reads is a box of its module in the permission
// editor, so some employee can be given it.
void TestMainWindow::everyListFlagCanBeGranted()
{
    newMainWindow();
    createLongLivedWindows(QV);
    fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
    // Faults are collected and not checked one by one, so a single run names every module and flag
    // that is wrong.
    QStringList faults;
    int lists = 0;
    for (const ModuleEntry& entry : moduleTable()) {
        if (entry.style != OpenStyle::Mdi)
            continue;
        QV->openModule(entry.module);
        // Each MDI module is opened in turn and looked at through its real window. Windows that
        // are not a ListWindow have no such operation list and are passed over.
        for (QMdiSubWindow* sub : QV->MDIArea->subWindowList()) {
            auto* list = qobject_cast<ListWindow*>(sub->widget());
            if (!list)
                continue;
            ++lists;
            // The lookup uses the module name of the window's own permission gate, not that of the
            // table entry, since the gate's name decides which permission row is read.
            const ModuleEntry* grantable = findGrantableModule(list->gate.module());
            for (const ListOperation& op : list->config().operations) {
                // Operations marked as unchecked need no permission, so they need no box in the
                // editor either.
                if (op.unchecked)
                    continue;
                const int p = list->gate.positionOf(op.code);
                // Positions count from 1, so the last box has a position equal to the size of the
                // list. With five boxes position 5 can be granted and 6 is a fault. A gate whose
                // module is not in the editor at all is a fault as well.
                if (!grantable || p > grantable->operations.size())
                    faults << list->gate.module() + QStringLiteral(" code ") + op.code + QStringLiteral(" flag ")
                                  + QString::number(p);
            }
        }
        // Closes the window and carries out its deletion before the next module opens, so each
        // pass sees only its own window and none is counted twice.
        QV->MDIArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Guards against an empty success: if no list window opened, there would be no faults either.
    QVERIFY(lists > 20);
    QCOMPARE(faults, QStringList());
    fx->dialogs->clear();
}

// The rows marked "own caption" are those where the window title differs from the module name, for
// example 收支审核 with the title 收支审核管理. The class name is checked against the module table and
// against the window that really opens.
void TestMainWindow::superAdminOpensEveryStyle_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("caption");
    QTest::newRow("MDI") << QString("现金银行") << QString("TCWGL_XJYX") << QString("现金银行");
    QTest::newRow("MDI, own caption") << QString("收支审核") << QString("TCWGL_SZSH") << QString("收支审核管理");
    QTest::newRow("MDI, operation log") << QString("操作记录查询") << QString("TYGJL_CZJLCX") << QString("操作记录查询");
    QTest::newRow("MDI, merchants") << QString("往来商家管理") << QString("TSJGL_WLSJGL") << QString("往来商家管理");
    QTest::newRow("modal") << QString("员工取件管理") << QString("TWXYW_YGQJGL") << QString("员工取件管理");
    QTest::newRow("modal, own caption") << QString("在线短信发送") << QString("TTXPT_DXFS") << QString("短信发送");
    QTest::newRow("modal, company") << QString("公司基本信息") << QString("TXTWH_GSJBXX") << QString("公司基本信息");
    QTest::newRow("modal, settings") << QString("系统基本设置") << QString("TWTWH_XTQTSZ") << QString("系统基本设置");
    QTest::newRow("start") << QString("客户退货管理") << QString("TXSLB_KHTHGL") << QString("客户退货管理");
    QTest::newRow("start, dictionary") << QString("数据扩展配置") << QString("TSJZD_SJKZPZ") << QString("数据扩展配置");
    QTest::newRow("start, departments") << QString("公司部门管理") << QString("TYGJBZL_GSBMGL") << QString("公司部门管理");
    QTest::newRow("new") << QString("前台业务接单") << QString("TWXYW_QTYWJD") << QString("前台接单管理");
}

// No permission row exists; the super administrator opens each module in
// its style.
void TestMainWindow::superAdminOpensEveryStyle()
{
    QFETCH(QString, module);
    QFETCH(QString, cls);
    QFETCH(QString, caption);
    QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongCaoZuoQuanXian_SJB")), 0);
    const ModuleEntry* e = findModule(module);
    QVERIFY(e);
    QCOMPARE(e->windowClass, cls);

    newMainWindow();
    // The classes in the "start" rows, such as TXSLB_KHTHGL, are among the long-lived windows made
    // at start-up. They have to exist before the menu entry is triggered.
    createLongLivedWindows(QV);
    QStringList modal;
    // Records class and title of each modal dialog and rejects it at once, so trigger() returns.
    // The list is captured by reference and read after the call.
    fx->dialogs->onModal([&](QDialog* d) {
        modal << classOf(d) + '|' + d->windowTitle();
        return int(QDialog::Rejected);
    });
    QV->menuItem(module)->trigger();
    QVERIFY(fx->dialogs->texts().isEmpty());

    const QList<QMdiSubWindow*> subs = QV->MDIArea->subWindowList();
    // Each style must open its window in its own way and in no other: a modal window leaves the
    // MDI area empty, an MDI window comes up maximized as the only one there, and the other two
    // styles show one free window owned by the main window.
    switch (e->style) {
    case OpenStyle::Modal:
        QCOMPARE(modal, QStringList{cls + '|' + caption});
        QVERIFY(subs.isEmpty());
        break;
    case OpenStyle::Mdi:
        QVERIFY(modal.isEmpty());
        QCOMPARE(subs.size(), 1);
        QCOMPARE(classOf(subs[0]->widget()), cls);
        QCOMPARE(subs[0]->widget()->windowTitle(), caption);
        QVERIFY(subs[0]->isMaximized());
        break;
    case OpenStyle::Start:
    case OpenStyle::New:
        QVERIFY(modal.isEmpty());
        QVERIFY(subs.isEmpty());
        QCOMPARE(shownWindows(cls), 1);
        break;
    }
    // After a successful opening the global module name is that of the opened module.
    // serverDownOpensNothing() checks the opposite case.
    QCOMPARE(MoKuaiMingCheng, module);
}

// The fields the dispatcher sets before a modal window shows.
void TestMainWindow::modalPresets()
{
    newMainWindow();
    QStringList seen;
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* w = qobject_cast<TBGZX_GSSWSJ*>(d))
            seen << w->Var_GongNeng + '/' + w->Var_YinYong;
        else if (auto* w = qobject_cast<TCWGL_ZJSZ*>(d))
            seen << "[" + w->Var_CanShu + "]";
        else if (auto* w = qobject_cast<TCWGL_GSJZGL*>(d))
            seen << w->LB;
        return int(QDialog::Rejected);
    });
    QV->openModule(QStringLiteral("公司事务速记"));
    QV->SpeedButton5Click();  // 现金收支
    QV->openModule(QStringLiteral("公司借支管理"));
    // Comparing the whole list also proves the order and that just these three dialogs appeared.
    // Any other dialog class adds nothing and would leave an entry out.
    QCOMPARE(seen, (QStringList{"1/0", "[]", "客户"}));
}

void TestMainWindow::moduleNeedsRow_data()
{
    QTest::addColumn<QString>("flags");  // "" = no row
    QTest::newRow("no row") << QString();
    // The row exists but grants nothing. The module must open all the same, because the entry
    // check asks only whether there is a row; the flags do not matter at this point.
    QTest::newRow("row, every flag off") << QString("000000000000000000");
}

void TestMainWindow::moduleNeedsRow()
{
    QFETCH(QString, flags);
    const QString no = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("员工"));
    // A row for another module does not count.
    fx->grant(no, QStringLiteral("现金银行"));
    if (!flags.isEmpty())
        fx->grant(no, QStringLiteral("客户资料管理"), flags);
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("张三"), no);

    newMainWindow();
    QV->SpeedButton6Click();  // 客户资料管理
    if (flags.isEmpty()) {
        // The message names the module that was asked for. The right to 现金银行 granted above must
        // not help here, so the lookup has to match both employee and module.
        QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前《客户资料管理》权限，请与超级管理员联系"});
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QCOMPARE(int(fx->dialogs->last().icon), int(ui::Icon::Information));
        // The window's global pointer is still null, so the window was never made, not merely
        // hidden.
        QVERIFY(!KHZL_KHZLGL);
        QVERIFY(QV->MDIArea->subWindowList().isEmpty());
    } else {
        QVERIFY(fx->dialogs->texts().isEmpty());
        QVERIFY(KHZL_KHZLGL);
        QCOMPARE(QV->MDIArea->subWindowList().size(), 1);
    }
    // Neither the refusal nor the opening of a module writes to the operation log.
    QVERIFY(fx->logRows().isEmpty());
}

// Choosing an open MDI module again neither adds a window nor activates the
// open one; once closed it opens afresh.
void TestMainWindow::openMdiModuleStaysAsItIs()
{
    newMainWindow();
    QV->openModule(QStringLiteral("现金银行"));
    // A QPointer becomes null when the object is destroyed. Together with the global CWGL_XJYX it
    // lets the test tell the same window from a new one, and a closed window from a hidden one.
    QPointer<TCWGL_XJYX> first = CWGL_XJYX;
    QVERIFY(first);
    QV->openModule(QStringLiteral("客户资料管理"));
    QMdiSubWindow* active = QV->MDIArea->activeSubWindow();
    QVERIFY(active && active->widget() == KHZL_KHZLGL);

    QV->openModule(QStringLiteral("现金银行"));
    QCOMPARE(QV->MDIArea->subWindowList().size(), 2);
    QCOMPARE(CWGL_XJYX, first.data());
    // 客户资料管理 was opened last and stays active. The second request for 现金银行 changes neither the
    // number of windows nor the active one.
    QCOMPARE(QV->MDIArea->activeSubWindow(), active);

    first->close();
    // The window goes first, then its frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    // The global pointer has to be null again once the window is gone. The module could not be
    // opened afresh if the dispatcher still took it for open.
    QVERIFY(!CWGL_XJYX);
    QCOMPARE(QV->MDIArea->subWindowList().size(), 1);
    QV->openModule(QStringLiteral("现金银行"));
    QVERIFY(CWGL_XJYX);
    QCOMPARE(QV->MDIArea->subWindowList().size(), 2);
}

void TestMainWindow::newWindowEachTime()
{
    newMainWindow();
    QV->SpeedButton2Click();  // 产品销售管理
    QPointer<TXSLB_CPXSGL> first = XSLB_CPXSGL;
    QV->menuItem(QStringLiteral("产品销售管理"))->trigger();
    // The global pointer follows the newest window while the first one lives on, so code that uses
    // XSLB_CPXSGL reaches only the last one opened. Button and menu entry behave alike.
    QVERIFY(first && XSLB_CPXSGL && XSLB_CPXSGL != first);
    QCOMPARE(shownWindows(QStringLiteral("TXSLB_CPXSGL")), 2);
    QVERIFY(first->isVisible());

    QV->SpeedButton3Click();  // 前台业务接单
    QV->SpeedButton3Click();
    QCOMPARE(shownWindows(QStringLiteral("TWXYW_QTYWJD")), 2);
    QCOMPARE(WXYW_QTYWJD->Var_YinYong, QStringLiteral("0"));
    QVERIFY(QV->MDIArea->subWindowList().isEmpty());
}

void TestMainWindow::serverDownOpensNothing_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("cls");
    QTest::newRow("MDI") << QString("现金银行") << QString("TCWGL_XJYX");
    QTest::newRow("modal") << QString("员工取件管理") << QString("TWXYW_YGQJGL");
    QTest::newRow("new") << QString("前台业务接单") << QString("TWXYW_QTYWJD");
}

// The reconnect of the module entry fails: the error box, and the main
// window keeps what it had.
void TestMainWindow::serverDownOpensNothing()
{
    QFETCH(QString, module);
    QFETCH(QString, cls);
    newMainWindow();
    // Opened while the server still answers, so that there is a window and a current module name
    // whose survival can be checked afterwards.
    QV->openModule(QStringLiteral("客户资料管理"));
    const QList<QMdiSubWindow*> before = QV->MDIArea->subWindowList();
    QCOMPARE(before.size(), 1);
    QStringList modal;
    fx->dialogs->onModal([&](QDialog* d) {
        modal << classOf(d);
        return int(QDialog::Rejected);
    });

    const quint16 port = Tdata->SQLConnection1->port();
    // Set up before the port is changed and holding the old port by value, so it is put back even
    // when a check fails and returns early. Tdata outlives the test, and init() here does not set
    // the connection's port.
    const auto restore = qScopeGuard([port] { Tdata->SQLConnection1->setPort(port); });
    Tdata->SQLConnection1->setPort(DbFixture::closedPort());
    QV->menuItem(module)->trigger();
    QCOMPARE(fx->dialogs->shown.size(), 1);
    QCOMPARE(int(fx->dialogs->last().kind), int(ScriptedDialogs::Kind::ErrorBox));
    QVERIFY(modal.isEmpty());
    QCOMPARE(shownWindows(cls), 0);
    QCOMPARE(QV->MDIArea->subWindowList(), before);
    // The module name still belongs to the last successful opening, so a failed one must not
    // overwrite it.
    QCOMPARE(MoKuaiMingCheng, QStringLiteral("客户资料管理"));
}

// An employee without any row opens the call details and the dialling pad.
void TestMainWindow::toolbarWindowsOpenWithoutCheck()
{
    const QString no = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), no);
    newMainWindow();
    createLongLivedWindows(QV);
    // Both windows exist before the clicks. Comparing the globals with these pointers afterwards
    // shows that the buttons bring up the existing windows and make no new ones.
    QPointer<TBGZX_KHLDXX> details = BGZX_KHLDXX;
    QPointer<TTXPT_DNBH> pad = TXPT_DNBH;

    QV->SpeedButton7Click();
    QV->SpeedButton9Click();
    QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(BGZX_KHLDXX, details.data());
    QVERIFY(details->isVisible());
    QCOMPARE(details->Var_YinYong, QStringLiteral("1"));
    QCOMPARE(TXPT_DNBH, pad.data());
    QVERIFY(pad->isVisible());
}

void TestMainWindow::callNoticeFillsCallDetails()
{
    newMainWindow();
    createLongLivedWindows(QV);
    // Number and time are put straight into the poll object and the notice is shown by hand, so
    // the test needs neither a shared settings file nor a real call.
    QV->poll->HaoMa = QStringLiteral("13800001111");
    QV->poll->ShiJian = QStringLiteral("2026-01-05 09:30:00");
    QV->Label1->show();
    QCOMPARE(QV->Label1->toolTip(), QStringLiteral("点击查看详细来电信息"));

    // A real mouse event on the label, so its click handling is tested as well. The details window
    // gets the number unchanged and the time with 打来电话 appended, and the notice then hides itself.
    QTest::mouseClick(QV->Label1, Qt::LeftButton);
    QCOMPARE(BGZX_KHLDXX->Label1->text(), QStringLiteral("13800001111"));
    QCOMPARE(BGZX_KHLDXX->Label17->text(), QStringLiteral("2026-01-05 09:30:00打来电话"));
    QCOMPARE(BGZX_KHLDXX->Var_YinYong, QStringLiteral("1"));
    QVERIFY(BGZX_KHLDXX->isVisible());
    QVERIFY(QV->Label1->isHidden());
}

void TestMainWindow::statusPanelsFollowSession()
{
    newMainWindow();
    QCOMPARE(QV->Panels.size(), 13);
    // Panel 0 holds the role but is hidden. Its text is still kept up to date, as the loop below
    // checks.
    QVERIFY(QV->Panels[0]->isHidden());
    QCOMPARE(QV->panelText(1), QStringLiteral("操作员工："));
    QCOMPARE(QV->panelText(11), QStringLiteral("系统提示："));

    SessionInfo s;
    s.role = QStringLiteral("员工");
    s.operatorName = QStringLiteral(" 王五 ");
    s.employeeNo = QStringLiteral("20260001");
    s.companyName = QStringLiteral("家电维修部");
    s.companyPhone = QStringLiteral("0571-8888");
    s.companyAddress = QString();
    s.czyId = QStringLiteral("7");
    // Setting the session is all the test does; the main window has to update its own panels. The
    // name keeps its blanks, and the empty address gives an empty panel.
    DengLuXinXi::instance().setLogin(s);
    const QStringList expected = {"员工", " 王五 ", "20260001", "家电维修部", "0571-8888", ""};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(QV->panelText(2 * i), expected[i]);
    QCOMPARE(QV->CZY_ID, QStringLiteral("7"));
    QCOMPARE(QV->panelText(3), QStringLiteral("编号："));
}

// Without the shared file the start-up says so, logs in all the same and
// never reads a call.
void TestMainWindow::startupWithoutSharedFile()
{
    int logins = 0;
    answerLogin(&logins);
    // runClient(false) comes back with the main window still open, so the test can look at the
    // state that start-up left behind.
    QCOMPARE(runClient(false), 0);
    QCOMPARE(logins, 1);
    QVERIFY(QV && QV->isVisible());
    // The one message is the warning about the settings file. It does not stop the start-up: the
    // login is asked for once and logged as usual.
    QCOMPARE(fx->dialogs->texts(), QStringList{"配置文件不全或不存在"});
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
    QCOMPARE(int(fx->dialogs->last().icon), int(ui::Icon::Warning));
    QVERIFY(!QV->poll->hasSettingsFile());
    QCOMPARE(fx->logRows(), QStringList{"系统登陆|admin登入管理系统|登陆成功"});
    QCOMPARE(QV->panelText(0), kSuper);
    QCOMPARE(QV->panelText(2), QStringLiteral("admin"));
}

void TestMainWindow::startupExitEndsWithoutLogRow()
{
    // With the shared file in place there is no warning about it, so the check for no messages at
    // all speaks for the exit itself.
    writeSharedIni(QStringLiteral("LD20260105093000"));
    fx->dialogs->onModal([](QDialog* d) {
        qobject_cast<TXTDLG*>(d)->SpeedButton2Click();  // 退出
        return int(QDialog::Rejected);
    });
    QCOMPARE(runClient(false), 0);
    QCOMPARE(ends, 1);
    // After an exit from the login neither main window nor login dialog is left. The return value
    // is 0 here too, so only the handler count shows that the program was ended.
    QVERIFY(!QV);
    QVERIFY(!XTDLG);
    QVERIFY(fx->dialogs->texts().isEmpty());
    QVERIFY(fx->logRows().isEmpty());
}

// Any end of the start-up login but a successful log-in ends the program:
// nobody may work in a client where no one is logged in.
void TestMainWindow::startupLoginClosedEndsProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window manager close (Alt+F4, close box)") << "close";
    QTest::newRow("rejected") << "reject";
    QTest::newRow("refused attempt, then closed") << "refused";
}

void TestMainWindow::startupLoginClosedEndsProgram()
{
    QFETCH(QString, how);
    writeSharedIni(QStringLiteral("LD20260105093000"));
    fx->dialogs->onModal([&](QDialog* d) {
        auto* login = qobject_cast<TXTDLG*>(d);
        // The "refused" row goes on to close() below, like the "close" row. It covers a person who
        // tries once, fails and then gives up.
        if (how == QLatin1String("refused")) {
            login->ComboBox3->setEditText(QString::fromLatin1(DbFixture::kAdminName));
            login->Edit1->setText(QStringLiteral("wrong"));
            login->SpeedButton1Click();
        }
        if (how == QLatin1String("reject"))
            login->reject();
        else
            login->close();
        return login->result();
    });
    QCOMPARE(runClient(false), 0);
    QCOMPARE(ends, 1);
    QVERIFY(!QV);
    QVERIFY(!XTDLG);
    // The only message allowed is the one for the wrong password. Closing or rejecting the login
    // adds none, and in no row is a log entry written.
    if (how == QLatin1String("refused"))
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您输入的用户名或密码不正确!")});
    else
        QVERIFY(fx->dialogs->texts().isEmpty());
    QVERIFY(fx->logRows().isEmpty());
}

// After the login come the long-lived windows, hidden, in their fixed order;
// 用户注销 shows the second login dialog, 关于 the about box; 系统退出 ends
// the run.
void TestMainWindow::startupCreatesLongLivedWindowsInOrder()
{
    writeSharedIni(QStringLiteral("LD20260105093000"));
    int logins = 0;
    answerLogin(&logins);
    QCOMPARE(runClient(false), 0);
    QVERIFY(fx->dialogs->texts().isEmpty());
    // A call written before the start is never announced.
    QVERIFY(QV->poll->hasSettingsFile());
    // Start-up empties the call number written above, so an old call is not taken for a new one.
    // The relative file name works because init() made the work folder the current one.
    QCOMPARE(IniFile(QStringLiteral("QVDESKID.ini")).readString(QStringLiteral("DianHuaJianShi"), QStringLiteral("BianHao")),
             QString());

    const QStringList expected = {
        "TXTDLG",          "TSJZD_SJKZPZ",     "TYGJBZL_GSBMXX",   "TYGJBZL_YGXXXX",   "TYGJBZL_YGQXGL",
        "TGGMK_ExceDC",    "TYGJBZL_YGLXFSGL", "TYGJBZL_YGJZDZGL", "TYGJBZL_YGJYPXGL", "TYGJBZL_YGGZLLGL",
        "TSJZD_SZLBGL",    "TYGJBZL_GSBMGL",   "TSJGL_SJXXXX",     "TSJGL_SJZDXX",     "TKHZL_KHQYGL",
        "TKHZL_KHXXXX",    "TKHZL_KHZDXX",     "TKHZL_XGLXRXX",    "TKHZL_KHZLXZ",     "TSJGL_SJZLXZ",
        "TYGJBZL_YGZLXZ",  "TBGZX_KHLDXX",     "TWTWH_DYTYMB",     "TTXPT_DNBH",       "TTXPT_LDJS",
        "TXSLB_KHTHGL",    "TWXYW_YWGZXX",     "TXTWH_TXPTPZ",     "TTXPT_DXFS",       "TCWGL_YGJFGL",
        "TYGJBZL_YGGZPZ",  "TWXYW_YYWXYW",     "TWXYW_AZCJYW",     "TWXYW_AZCJHD",     "TYGJBZL_YGLXGL",
    };
    QStringList made;
    // QObject::children() keeps the order in which children were added, so this list is the order
    // of creation. Children that are not dialogs are passed over, and each dialog must still be
    // hidden.
    for (QObject* o : QV->children()) {
        auto* d = qobject_cast<QDialog*>(o);
        if (!d)
            continue;
        made << classOf(d);
        QVERIFY2(!d->isVisible(), qPrintable(classOf(d)));
    }
    QCOMPARE(made, expected);

    QList<QDialog*> shown;
    // Replaces the function that logged in during start-up. This one only records the dialogs and
    // rejects them, so logging out here is followed by no new login.
    fx->dialogs->onModal([&](QDialog* d) {
        shown << d;
        return int(QDialog::Rejected);
    });
    QV->SpeedButton1Click();  // 用户注销
    // The dialog shown is the existing XTDLG, the first in the list above, and not a new one.
    QCOMPARE(shown, QList<QDialog*>{XTDLG});
    QV->menuItem(QStringLiteral("关于"))->trigger();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(classOf(shown[1]), QStringLiteral("TBZZX_GY"));

    // The spy has to be connected before the exit is triggered, because it records only signals
    // sent after that. One signal means that the window closed exactly once.
    QSignalSpy closed(QV, &TQV::closed);
    QV->menuItem(QStringLiteral("系统退出"))->trigger();
    QCOMPARE(closed.size(), 1);
    QVERIFY(!QV->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
