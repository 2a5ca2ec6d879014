/*
 * Builds the server's window and runs its slots, each with its body inside ui::guarded. The
 * constructor builds both pages and the tray menu, then starts the updater's timer; the first show
 * fills the boxes from IP.ini. SpeedButton7 first turns edit mode on, and pressed again writes the
 * settings through writeIp and closes the window. Minimizing goes through changeEvent to a queued
 * MinimizeToTray, and restoreFromTray leads back. The password prompts share
 * managerPasswordMatches and one count of wrong entries, which is never reset.
 */
#include "server/Unit1.h"

#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Scramble.h"
#include "platform/sys/Version.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("DataIP");
const QString kNoFile = QStringLiteral("配置文件不存在");
const QString kWrongPassword = QStringLiteral("管理员密码错误，请输入正确的管理员密码");
// Run as a program by ShengJiTimer in spite of its extension: the name is handed to QProcess as it
// stands.
const QString kUpdater = QStringLiteral("QVHOSTRENEW.dll");
// The login box's preset, the original engine's administrator.
const QString kPresetLogin = QStringLiteral("sa");

// Web and chat links open in the desktop's browser, so only http(s) is taken.
QUrl webUrl(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    // fromUserInput gives a bare host name the http scheme, so an address entered without one is
    // still taken. An absolute file path comes out with the file scheme and ends as the empty
    // QUrl, which addLink leaves out.
    const QUrl u = QUrl::fromUserInput(a);
    const QString scheme = u.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) ? u : QUrl();
}

QUrl mailUrl(const QString& address)
{
    QString a = address.trimmed();
    // A scheme entered with the address is cut off in any case of letters, as setScheme adds it
    // again below. mid(7) skips the seven characters of "mailto:", so "MailTo:a@b" and "a@b" both
    // give the path a@b.
    if (a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        a = a.mid(7);
    if (a.isEmpty())
        return QUrl();
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    u.setPath(a);
    return u;
}

QToolButton* makeButton(const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(72);
    return b;
}

} // namespace

// CustomizeWindowHint turns Qt's default title bar off, so only the hints listed here apply.
// Maximize is not among them, in keeping with the fixed size set below.
TForm1::TForm1(const QString& dir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dir(dir)
    , m_programDir(QCoreApplication::applicationDirPath())
{
    setWindowTitle(QStringLiteral("Brivon家电维修管理系统服务器端"));
    setFixedSize(345, 277);

    // The tab widget must exist before the page builders run, as each adds its own tab to it;
    // TabSheet1 in turn exists only after buildServicePage.
    PageControl1 = new QTabWidget(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(PageControl1);

    buildServicePage();
    buildAboutPage();
    PageControl1->setCurrentWidget(TabSheet1);
    buildTray();

    ShengJi = new QTimer(this);
    ShengJi->setInterval(1000);
    connect(ShengJi, &QTimer::timeout, this, &TForm1::ShengJiTimer);
    ShengJi->start();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the area the desktop leaves free of panels. With 1920 x 1040
        // available at the origin, the centre is (959, 519), half the window is (172, 138), and
        // the window goes to (787, 381).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TForm1::~TForm1()
{
    if (TrayIcon)
        TrayIcon->hide();
}

void TForm1::buildServicePage()
{
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("服务管理"));
    auto* page = new QVBoxLayout(TabSheet1);

    GroupBox1 = new QGroupBox(TabSheet1);
    auto* form = new QFormLayout(GroupBox1);

    Edit7 = new QLineEdit(GroupBox1);
    Edit7->setPlaceholderText(QStringLiteral("请输入数据库名称"));
    // Disabled on its own account, so it stays disabled when setEditMode enables GroupBox1: Qt
    // does not enable a child that was disabled explicitly along with its parent.
    Edit7->setEnabled(false);

    Edit8 = new QLineEdit(GroupBox1);
    Edit8->setToolTip(QStringLiteral("SQL2005服务器名称"));
    Edit8->setPlaceholderText(QStringLiteral("请输入服务器名称"));

    Edit9 = new QLineEdit(kPresetLogin, GroupBox1);
    Edit9->setPlaceholderText(QStringLiteral("请输入用户名称"));
    Edit9->setEchoMode(QLineEdit::Password);
    Edit9->setEnabled(false);
    // Like the password, the login is not loaded from the file: only a typed one is saved.
    connect(Edit9, &QLineEdit::textEdited, this, [this] {
        // textEdited comes from typing and not from setText or clear, so readDriver can empty the
        // box without that counting as a login the operator entered.
        if (m_editing)
            m_loginEdited = true;
    });

    Edit10 = new QLineEdit(GroupBox1);
    Edit10->setToolTip(QStringLiteral("SQL2005数据库管理密码，如无为空"));
    Edit10->setPlaceholderText(QStringLiteral("请输入数据密码"));
    Edit10->setEchoMode(QLineEdit::Password);
    Edit10->setText(InstallSettings::value(QStringLiteral("Server"), QStringLiteral("DefaultDbPassword")));
    // The box is not loaded from the file, so only a typed password is saved.
    connect(Edit10, &QLineEdit::textEdited, this, [this] {
        if (m_editing)
            m_passwordEdited = true;
    });

    form->addRow(QStringLiteral("数据库名称"), Edit7);
    form->addRow(QStringLiteral("服务器名称"), Edit8);
    form->addRow(QStringLiteral("用户名称"), Edit9);
    form->addRow(QStringLiteral("管理密码"), Edit10);
    // The whole group stays locked until setEditMode turns it on.
    GroupBox1->setEnabled(false);
    page->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    SpeedButton7 = makeButton(QStringLiteral("修改"), TabSheet1);
    SpeedButton5 = makeButton(QStringLiteral("最小化"), TabSheet1);
    SpeedButton8 = makeButton(QStringLiteral("退出"), TabSheet1);
    buttons->addStretch();
    buttons->addWidget(SpeedButton7);
    buttons->addWidget(SpeedButton5);
    buttons->addWidget(SpeedButton8);
    buttons->addStretch();
    page->addLayout(buttons);

    Label5 = new QLabel(QStringLiteral("服务器正在运行中。。。。。。"), TabSheet1);
    Label5->setAlignment(Qt::AlignCenter);
    page->addWidget(Label5);
    page->addStretch();

    connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);

    // Manager password maintenance, out of the operator's reach.
    Edit6 = new QLineEdit(TabSheet1);
    Edit6->setEchoMode(QLineEdit::Password);
    Edit6->setText(InstallSettings::value(QStringLiteral("Server"), QStringLiteral("DefaultManagerPassword")));
    Edit6->setToolTip(QStringLiteral("管理员密码"));
    SpeedButton6 = makeButton(QStringLiteral("修改"), TabSheet1);
    SpeedButton10 = makeButton(QStringLiteral("生成"), TabSheet1);
    // These three are in no layout, and the explicit hide keeps them out of sight when the window
    // is shown: Qt shows children along with their parent unless they were hidden explicitly. The
    // casts give the list one element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(Edit6), static_cast<QWidget*>(SpeedButton6),
                       static_cast<QWidget*>(SpeedButton10)})
        w->hide();
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TForm1::SpeedButton10Click);
}

void TForm1::buildAboutPage()
{
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, QStringLiteral("关于"));
    auto* page = new QVBoxLayout(TabSheet2);

    auto* product = new QLabel(QStringLiteral("Brivon家电维修管理系统"), TabSheet2);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    page->addWidget(product);

    auto link = [](const QString& key) {
        return InstallSettings::value(QStringLiteral("Links"), key).trimmed();
    };

    const QString aboutText = link(QStringLiteral("AboutText"));
    if (!aboutText.isEmpty()) {
        auto* text = new QLabel(aboutText, TabSheet2);
        // Markup in the configured text is shown as typed, not rendered.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        page->addWidget(text);
    }

    LabelVersion = new QLabel(QStringLiteral("版本：") + programVersion(), TabSheet2);
    page->addWidget(LabelVersion);

    auto addLink = [&](const QString& title, const QString& address, const QUrl& url) {
        // webUrl and mailUrl answer an address they do not take with an empty QUrl, so a link that
        // is not configured gets no row.
        if (!url.isValid() || url.isEmpty())
            return;
        auto* label = new QLabel(TabSheet2);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // Both texts are escaped because the label renders rich text. The two-argument arg fills
        // both markers in one pass, so a "%2" inside the title is not taken for a marker. The href
        // is a mere placeholder that makes linkActivated fire.
        label->setText(QStringLiteral("%1<a href=\"#\">%2</a>").arg(title.toHtmlEscaped(), address.toHtmlEscaped()));
        // The target is the checked URL, never the label's text.
        connect(label, &QLabel::linkActivated, this,
                [url] { ui::guarded([&] { QDesktopServices::openUrl(url); }); });
        page->addWidget(label);
    };
    const QString web = link(QStringLiteral("WebAddress"));
    const QString mail = link(QStringLiteral("MailAddress"));
    const QString chat = link(QStringLiteral("ChatAddress"));
    addLink(QStringLiteral("网址："), web, webUrl(web));
    addLink(QStringLiteral("邮箱："), mail, mailUrl(mail));
    addLink(QStringLiteral("在线咨询："), chat, webUrl(chat));
    page->addStretch();
}

void TForm1::buildTray()
{
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("管理服务器"));
    N1->setVisible(false);
    N2 = PopupMenu1->addAction(QStringLiteral("退出"));
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);

    // TrayIcon then stays null, and every method here that uses it afterwards tests for that
    // first. Where it is created, it stays invisible until MinimizeToTray shows it.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    TrayIcon = new QSystemTrayIcon(icon, this);
    TrayIcon->setContextMenu(PopupMenu1);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &TForm1::TrayIconMessage);
}

QString TForm1::ipIniPath() const
{
    return QDir(m_dir).filePath(QStringLiteral("IP.ini"));
}

IniFile TForm1::ipIni() const
{
    IniFile ini(ipIniPath());
    // It holds the database login: owner only.
    ini.setFileMode(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ini;
}

// Shows the error box itself, so a caller has only to stop on false. When a save stops that way,
// the window stays open in edit mode and the operator can try again.
bool TForm1::writeIp(IniFile& ini, const QString& key, const QString& value)
{
    if (ini.writeString(kSection, key, value))
        return true;
    ui::dialogs().errorBox(QStringLiteral("无法写入服务器配置文件 %1（%2）：%3")
                               .arg(QDir::toNativeSeparators(ini.path()), key, ini.errorString()));
    return false;
}

void TForm1::readDriver(const IniFile& ini)
{
    // Blanks around the name and the case of its letters do not matter: " postgresql " selects
    // PostgreSQL. Any other text, an empty one included, means the other engine.
    m_postgres = ini.readString(kSection, QStringLiteral("Driver")).trimmed().compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
    // On PostgreSQL the login is the shop's own role: the preset "sa" means
    // nothing there and the operator may type it.
    Edit9->setEnabled(m_postgres);
    if (m_postgres && Edit9->text() == kPresetLogin && !m_loginEdited)
        Edit9->clear();
}

// Clears both typed flags in either direction. A password typed and then abandoned is therefore
// not written by a later save unless it is typed again.
void TForm1::setEditMode(bool on)
{
    m_editing = on;
    m_passwordEdited = false;
    m_loginEdited = false;
    SpeedButton7->setText(on ? QStringLiteral("保存") : QStringLiteral("修改"));
    SpeedButton8->setText(on ? QStringLiteral("放弃") : QStringLiteral("退出"));
    GroupBox1->setEnabled(on);
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Coming back from the notification area shows the window again; the
    // settings page is filled only the first time.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TForm1::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Queued, so that the window is hidden only after Qt has finished handling this state change.
    // The window may have been restored by then, which is why MinimizeToTray looks at the state
    // again.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QMetaObject::invokeMethod(this, &TForm1::MinimizeToTray, Qt::QueuedConnection);
}

// The buttons and the tray menu leave through close(), so they end here just as the title bar's
// button does. Qt sends this event to a hidden window too, so leaving from the notification area
// also emits closed.
void TForm1::closeEvent(QCloseEvent* e)
{
    if (TrayIcon)
        TrayIcon->hide();
    e->accept();
    emit closed();
}

void TForm1::FormShow()
{
    ui::guarded([this] {
        const IniFile ini = ipIni();
        if (!ini.exists()) {
            ui::warn(kNoFile);
            return;
        }
        Edit7->setText(ini.readString(kSection, QStringLiteral("Catalog")));
        Edit8->setText(ini.readString(kSection, QStringLiteral("Data")));
        readDriver(ini);
    });
}

void TForm1::SpeedButton7Click()
{
    ui::guarded([this] {
        // The first press only unlocks the boxes and returns; everything below this block belongs
        // to the second press, which saves.
        if (!m_editing) {
            if (!QFileInfo::exists(ipIniPath())) {
                ui::warn(kNoFile);
                return;
            }
            // The file may have come or changed since the window was shown.
            readDriver(ipIni());
            setEditMode(true);
            Edit8->setFocus();
            return;
        }
        // An empty login would connect as whoever runs the server.
        if (m_postgres && m_loginEdited && Edit9->text().trimmed().isEmpty()) {
            ui::warn(QStringLiteral("请输入用户名称"));
            Edit9->setFocus();
            return;
        }
        // Declining leaves edit mode on and the typed text in the boxes.
        if (!ui::ask(QStringLiteral("是否修改当前服务器配置信息")))
            return;
        // The keys are written one by one, and the first failure ends the save. If the operator
        // changed only the server name, PostgreSQL gets Data alone, while the other engine gets
        // Data and ID, as its login box is written each time.
        IniFile ini = ipIni();
        const QByteArray key = InstallSettings::serverKey();
        // A disabled box is not the operator's choice: the database name box
        // never is, and it may be empty when the file came after the show.
        if (Edit7->isEnabled() && !writeIp(ini, QStringLiteral("Catalog"), Edit7->text()))
            return;
        if (!writeIp(ini, QStringLiteral("Data"), Edit8->text()))
            return;
        // On PostgreSQL only a typed login replaces the stored one; elsewhere
        // the box holds the preset, as it always did.
        if ((!m_postgres || m_loginEdited) && !writeIp(ini, QStringLiteral("ID"), CL_JiaMi(Edit9->text(), key)))
            return;
        // A password box emptied by hand counts as typed, so a database without a password can be
        // set up this way; an untouched box leaves the stored value alone.
        if (m_passwordEdited && !writeIp(ini, QStringLiteral("Password"), CL_JiaMi(Edit10->text(), key)))
            return;
        ui::info(QStringLiteral("服务器配置完成，请从新起动服务器"));
        close();
    });
}

void TForm1::SpeedButton8Click()
{
    ui::guarded([this] {
        // One button has two jobs, matching the captions setEditMode gives it: outside edit mode
        // it ends the server, inside it drops the edit and keeps the window open.
        if (!m_editing) {
            if (ui::ask(QStringLiteral("是否关闭服务器")))
                close();
            return;
        }
        if (ui::ask(QStringLiteral("是否放弃当前修改")))
            setEditMode(false);
    });
}

// Only minimizes. The state change reaches changeEvent, so this button and the title bar's take
// the same way to the notification area.
void TForm1::SpeedButton5Click()
{
    ui::guarded([this] {
        if (ui::ask(QStringLiteral("是否最小化服务器")))
            showMinimized();
    });
}

void TForm1::MinimizeToTray()
{
    ui::guarded([this] {
        // Without a notification area the window stays on the taskbar, or
        // there would be no way back to it.
        if (!TrayIcon || !(windowState() & Qt::WindowMinimized))
            return;
        // The icon appears before the window goes, so there is a way back at each moment.
        TrayIcon->show();
        hide();
    });
}

void TForm1::restoreFromTray()
{
    if (TrayIcon)
        TrayIcon->hide();
    // showNormal also clears the minimized state the window was hidden in; a plain show would
    // bring it back minimized.
    showNormal();
    raise();
    activateWindow();
}

void TForm1::TrayIconMessage(QSystemTrayIcon::ActivationReason reason)
{
    ui::guarded([this, reason] {
        if (reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
}

bool TForm1::managerPasswordMatches(const QString& typed)
{
    IniFile ini = ipIni();
    const QString stored = ini.readString(kSection, QStringLiteral("DataGL"));
    if (stored.isEmpty())
        return typed.isEmpty();
    // Asked before the older form is tried, since a hash cannot be compared with scrambled text;
    // verifyPassword's answer is final for it.
    if (isPasswordHash(stored))
        return verifyPassword(typed, stored);
    // A value from before hashing: compared scrambled, then replaced.
    if (CL_JiaMi(typed, InstallSettings::serverKey()).trimmed() != stored)
        return false;
    // The result is not needed: the typed text has matched already. If the write fails, writeIp
    // reports it, the entry still counts as correct, and the replacement is tried again at the
    // next match as long as the old value stands.
    writeIp(ini, QStringLiteral("DataGL"), hashPassword(typed));
    return true;
}

bool TForm1::askManagerPassword()
{
    if (!QFileInfo::exists(ipIniPath())) {
        ui::warn(kNoFile);
        return false;
    }
    bool ok = false;
    // A cancelled box counts as an empty password.
    const QString typed = ui::dialogs().inputText(QStringLiteral("您好"), QStringLiteral("请输入管理员密码"),
                                                  QString(), true, &ok);
    if (!managerPasswordMatches(typed)) {
        ui::warn(kWrongPassword);
        ++m_wrongCount;
        return false;
    }
    return true;
}

void TForm1::N1Click()
{
    ui::guarded([this] {
        if (askManagerPassword())
            restoreFromTray();
    });
}

void TForm1::N2Click()
{
    ui::guarded([this] {
        // The question comes only after the password has matched, so a wrong entry ends with
        // askManagerPassword's own warning.
        if (askManagerPassword() && ui::ask(QStringLiteral("是否退出当前服务器")))
            close();
    });
}

void TForm1::SpeedButton6Click()
{
    ui::guarded([this] {
        // Wrong entries at the tray menu's prompts count here too. Three wrong ones raise the
        // count from 0 to 3 and are each answered with a warning; the next press closes the window
        // before anything is compared, even if the box now holds the right password.
        if (m_wrongCount >= 3) {
            ui::warn(QStringLiteral("您输入的密码次数已超过三次，系统强制退出"), QStringLiteral("对不起"));
            close();
            return;
        }
        if (!QFileInfo::exists(ipIniPath())) {
            ui::warn(kNoFile);
            return;
        }
        if (!managerPasswordMatches(Edit6->text())) {
            ui::warn(kWrongPassword);
            ++m_wrongCount;
            return;
        }
        bool ok = false;
        const QString answer = ui::dialogs().inputText(QStringLiteral("您好"), QStringLiteral("请输入新的管理员密码"),
                                                       QString(), true, &ok);
        // Checked before anything is written, so an empty answer leaves the stored password in
        // force.
        if (answer.isEmpty()) {
            ui::warn(QStringLiteral("管理员密码不能为空"));
            return;
        }
        IniFile ini = ipIni();
        if (writeIp(ini, QStringLiteral("DataGL"), hashPassword(answer)))
            ui::info(QStringLiteral("管理员密码修改成功"));
    });
}

void TForm1::SpeedButton10Click()
{
    ui::guarded([this] {
        IniFile ini = ipIni();
        writeIp(ini, QStringLiteral("DataGL"), hashPassword(Edit6->text()));
    });
}

void TForm1::ShengJiTimer()
{
    ui::guarded([this] {
        // Counts 18 ticks, starts the updater on the 19th, then never again.
        if (m_tick > 18)
            return;
        // The timer fires once a second, so m_tick reaches 18 after about 18 seconds and the
        // updater's turn comes about 19 seconds after the window was built.
        if (m_tick < 18) {
            ++m_tick;
            return;
        }
        // Raised to 19 before anything below can return, so a missing updater uses up the one try
        // as well. The guard at the top also stops a direct call of this public slot after the
        // timer has ended.
        ++m_tick;
        ShengJi->stop();
        // Put together only now, so a folder given to setProgramDir before the 19th tick is the
        // one used.
        const QString path = QDir(m_programDir).filePath(kUpdater);
        if (!QFileInfo(path).isFile())
            return;
        // Detached, so the updater keeps running when the server ends; updaterStarted is emitted
        // only if the start succeeded.
        if (QProcess::startDetached(path, QStringList(), m_programDir))
            emit updaterStarted(path);
    });
}
