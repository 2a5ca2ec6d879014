#include "client/frame/XTDL.h"

#include "client/frame/AppExit.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/EmployeePassword.h"
#include "client/kit/LocalDb.h"
#include "client/kit/Session.h"
#include "platform/sys/InstallSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/wire/WireClient.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TXTDLG* XTDLG = nullptr;

namespace {
// Lives in the unit and is reset by every showing, so the limit counts per showing.
int g_attempts = 0;

QToolButton* makeButton(QWidget* parent, const QString& text) {
    QToolButton* b = ui::textButton(parent, text);
    b->setMinimumWidth(72);
    return b;
}
}  // namespace

int TXTDLG::attempts() { return g_attempts; }

TXTDLG::TXTDLG(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("XTDLG"));
    setWindowTitle(QStringLiteral("系统登陆"));

    const QString client = QStringLiteral("Client");
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItem(InstallSettings::value(client, QStringLiteral("Port"), QStringLiteral("8008")).trimmed());
    ComboBox1->setEnabled(false);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItem(InstallSettings::value(client, QStringLiteral("Host"), QStringLiteral("localhost")).trimmed());
    ComboBox2->setEnabled(false);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setEditable(true);
    ComboBox3->setEditText(kSuperAdminRole);
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setText(InstallSettings::value(client, QStringLiteral("PresetPassword")));

    SpeedButton1 = makeButton(this, QStringLiteral("登陆"));
    SpeedButton2 = makeButton(this, QStringLiteral("退出"));
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton3->setToolTip(QStringLiteral("测试连接"));

    SQL = newFormDataSet(this);

    auto* title = new QLabel(windowTitle(), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("服务端口："), this), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("服务地址："), this), 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(SpeedButton3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("管理员工："), this), 2, 0);
    grid->addWidget(ComboBox3, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("管理密码："), this), 3, 0);
    grid->addWidget(Edit1, 3, 1);
    grid->setColumnMinimumWidth(1, 180);

    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 18, 24, 18);
    box->addWidget(title, 0, Qt::AlignHCenter);
    box->addLayout(grid);
    box->addLayout(buttons);
    setStyleSheet(QStringLiteral("TXTDLG { border: 1px solid palette(mid); }"));

    connect(SpeedButton1, &QToolButton::clicked, this, &TXTDLG::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TXTDLG::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TXTDLG::SpeedButton3Click);
    ui::installEnterAsTab(this);
    ui::setEnterHandler(Edit1, [this] { SpeedButton1Click(); });
}

void TXTDLG::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;  // restored from minimised: not a new showing
    adjustSize();
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    FormShow();
    // With the name filled in, what is left to type is the password.
    if (ComboBox3->currentText().trimmed().isEmpty())
        ComboBox3->setFocus();
    else
        Edit1->setFocus();
}

// Escape would leave the start-up login without a session; 退出 is the way out.
void TXTDLG::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TXTDLG::FormShow() {
    g_attempts = 0;
    // A local database that cannot be opened is reported; the dialog shows all the same.
    ui::guarded([this] { openLocalDatabases(); });
}

// Closed and opened again at every showing and every attempt, so a file put
// back in place while the dialog is open is picked up at the next press.
void TXTDLG::openLocalDatabases() {
    localdb::close();
    QString why;
    if (!localdb::open(&why)) throw LocalDbError(why);
}

void TXTDLG::setServerAddress() {
    Tdata->SQLConnection1->setHostName(ComboBox2->currentText());
    Tdata->SQLConnection1->setPort(ComboBox1->currentText().trimmed().toUShort());
}

void TXTDLG::SpeedButton1Click() { ui::guarded([this] { logIn(); }); }

void TXTDLG::logIn() {
    openLocalDatabases();
    setServerAddress();
    if (g_attempts >= 3) {
        ui::warn(QStringLiteral("您输入的密码次数已超过三次，系统强制退出"), QStringLiteral("对不起"));
        endProgram();
        return;
    }

    // The name decides the candidates; the password is checked here against
    // each one's stored hash, so it never travels in a statement.
    const QString typed = Edit1->text();
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT ID, C_YuanGongID, C_MiMa, CTQX FROM YGJBZL_YuanGongJibenXinXi_SJB "
                            "WHERE C_XingMing = ? ORDER BY ID"),
             {ComboBox3->currentText().trimmed()});
    bool found = false;
    bool rehash = false;
    QString id, employeeNo, role;
    for (q->first(); !q->eof(); q->next()) {
        const Field pw = q->fieldByName(QStringLiteral("C_MiMa"));
        found = employeePasswordMatches(typed, pw.asString(), pw.isNull(), &rehash);
        if (found) {
            id = q->fieldByName(QStringLiteral("ID")).asString();
            employeeNo = q->fieldByName(QStringLiteral("C_YuanGongID")).asString();
            role = q->fieldByName(QStringLiteral("CTQX")).asString();
            break;
        }
    }
    if (!found) {
        ui::error(QStringLiteral("您输入的用户名或密码不正确!"));
        ++g_attempts;
        Edit1->clear();
        return;
    }
    // A value from before the hashes: accepted once, then replaced.
    if (rehash) replaceLegacyPassword(id, typed);

    SQL->close();
    SQL->query(QStringLiteral("SELECT * FROM XTWH_GongSiJiBenXinXi_SJB ORDER BY ID"));
    SessionInfo s;
    s.role = role;
    s.operatorName = ComboBox3->currentText();
    s.employeeNo = employeeNo;
    if (SQL->recordCount() > 0) {
        SQL->first();
        s.companyName = SQL->fieldByName(QStringLiteral("C_MingCheng")).asString();
        s.companyPhone = SQL->fieldByName(QStringLiteral("I_DianBua")).asString();
        s.companyAddress = SQL->fieldByName(QStringLiteral("C_DiZhi")).asString();
    }
    s.czyId = id;
    DengLuXinXi::instance().setLogin(s);

    // The log routine puts the operator's name (panel 2) in front itself.
    CL_CaoZuoJiLu(windowTitle(), QStringLiteral("登入管理系统"), QStringLiteral("登陆成功"));
    accept();
}

void TXTDLG::SpeedButton2Click() { endProgram(); }

void TXTDLG::SpeedButton3Click() {
    ui::guarded([this] {
        setServerAddress();
        try {
            CL_GengXin();
            Tdata->SQLConnection1->confirmSession();
        } catch (const wire::TransportError&) {
            // The server could not be reached: told below as a failed connection.
            // An error the server answered with (e.g. its database login) goes
            // to the error box with its own text.
        }
        if (Tdata->SQLConnection1->connected())
            ui::info(QStringLiteral("数据库连接成功"));
        else
            ui::warn(QStringLiteral("数据库连接失败"));
    });
}
