/*
 * Sends a text message through the SMS service and keeps a row for each answered send. The first
 * showing loads the stored account, the presets and the caller's text; after that NR is the base
 * text from which the message box is rebuilt whenever a preset is taken or a signature box is
 * clicked. Sending checks the boxes, asks, calls the service, judges the reply by its length and
 * then stores the outcome. The account buttons talk to the same service but only show its reply.
 * Button handlers that reach the database or the service run inside ui::guarded.
 */
#include "client/office/FTXPT_DXFS.h"

#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/wire/Protocol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TTXPT_DXFS* TXPT_DXFS = nullptr;

TTXPT_DXFS::TTXPT_DXFS(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("短信发送"));
    SQL_a = newFormDataSet(this);

    emobno = new QPlainTextEdit(this);
    emobno->setFixedHeight(50);
    econtent = new QPlainTextEdit(this);
    econtent->setFixedHeight(90);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("维修业务"), QStringLiteral("销售业务"), QStringLiteral("跟踪业务")});
    CheckBox1 = new QCheckBox(QStringLiteral("添加公司信息"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("添加联系方式"), this);
    DBGrid1 = new QTableView(this);
    TSQL_a = DataSetModel::bind(DBGrid1, SQL_a,
                                {{QStringLiteral("C_YSNR"), QStringLiteral("预设内容"), 300},
                                 {QStringLiteral("C_DXLB"), QStringLiteral("短信类别"), 90}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    SpeedButton1 = new QPushButton(QStringLiteral("选用"), this);
    euid = new QLineEdit(this);
    epwd = new QLineEdit(this);
    epwd->setEchoMode(QLineEdit::Password);
    enewpwd = new QLineEdit(this);
    enewpwd->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(QStringLiteral("查询状态"), this);
    Button4 = new QPushButton(QStringLiteral("修改密码"), this);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setReadOnly(true);
    Memo2->setFixedHeight(50);
    SpeedButton2 = ui::dialogButton(this, QStringLiteral("发送短信"));
    // Push buttons in a QDialog are auto-default, so Enter could press whichever of them comes
    // into play. These three are taken out of that, because two of them call the provider and one
    // replaces the message.
    for (QPushButton* b : {SpeedButton1, Button1, Button4}) b->setAutoDefault(false);
    service_url = new QLineEdit(this);
    service_url->hide();
    // Each service call reads its address from this hidden field. It is filled once here, so a
    // setting changed later does not reach a dialog that already exists.
    service_url->setText(sms::endpointSetting());

    auto* message = new QGroupBox(QStringLiteral("短信"), this);
    auto* m = new QGridLayout(message);
    m->addWidget(new QLabel(QStringLiteral("手机号码（多个号用 , 逗号分隔）"), message), 0, 0, 1, 3);
    m->addWidget(emobno, 1, 0, 1, 3);
    m->addWidget(new QLabel(QStringLiteral("短信内容 最大60-70字"), message), 2, 0, 1, 3);
    m->addWidget(econtent, 3, 0, 1, 3);
    m->addWidget(ComboBox1, 4, 0);
    m->addWidget(CheckBox1, 4, 1);
    m->addWidget(CheckBox2, 4, 2);

    auto* presets = new QGroupBox(QStringLiteral("预设内容"), this);
    auto* p = new QHBoxLayout(presets);
    p->addWidget(DBGrid1, 1);
    p->addWidget(SpeedButton1, 0, Qt::AlignTop);

    auto* account = new QGroupBox(QStringLiteral("短信账户"), this);
    auto* a = new QGridLayout(account);
    a->addWidget(new QLabel(QStringLiteral("账户名称"), account), 0, 0);
    a->addWidget(euid, 0, 1);
    a->addWidget(new QLabel(QStringLiteral("账户密码"), account), 0, 2);
    a->addWidget(epwd, 0, 3);
    a->addWidget(Button1, 0, 4);
    a->addWidget(new QLabel(QStringLiteral("新密码"), account), 1, 2);
    a->addWidget(enewpwd, 1, 3);
    a->addWidget(Button4, 1, 4);
    a->addWidget(new QLabel(QStringLiteral("返回信息"), account), 2, 0);
    a->addWidget(Memo2, 2, 1, 1, 4);

    auto* buttons = ui::buttonRow({SpeedButton2});
    auto* top = new QVBoxLayout(this);
    top->addWidget(message);
    top->addWidget(presets, 1);
    top->addWidget(account);
    top->addLayout(buttons);
    resize(560, 620);

    const QList<QPair<QObject*, const char*>> names = {
        {emobno, "emobno"},     {econtent, "econtent"},       {euid, "euid"},           {epwd, "epwd"},
        {enewpwd, "enewpwd"},   {Memo2, "Memo2"},             {service_url, "service_url"}, {DBGrid1, "DBGrid1"},
        {ComboBox1, "ComboBox1"}, {CheckBox1, "CheckBox1"},   {CheckBox2, "CheckBox2"}, {SpeedButton1, "SpeedButton1"},
        {SpeedButton2, "SpeedButton2"}, {Button1, "Button1"}, {Button4, "Button4"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

    connect(SpeedButton1, &QPushButton::clicked, this, &TTXPT_DXFS::SpeedButton1Click);
    // The boxes are wired to clicked, not toggled: ticking one from code with setChecked does not
    // rebuild the message, only the user's click does.
    connect(CheckBox1, &QCheckBox::clicked, this, &TTXPT_DXFS::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TTXPT_DXFS::CheckBox1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TTXPT_DXFS::SpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TTXPT_DXFS::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TTXPT_DXFS::Button4Click);
    ui::installEnterAsTab(this);
}

// Qt sends a show event at every showing, so m_shown lets the loading run only at the first. NR
// must therefore be set before that showing; a value set later stays unseen until compose() runs.
void TTXPT_DXFS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TTXPT_DXFS::FormShow() {
    ui::guarded([this] {
        m_account = sms::readAccount();
        euid->setText(m_account.exists ? m_account.name : QString());
        epwd->clear();
        SQL_a->close();
        SQL_a->query(QStringLiteral("SELECT * FROM ") + sms::kPresetTable + QStringLiteral(" ORDER BY ID"));
        SpeedButton1->setEnabled(SQL_a->recordCount() > 0);
        // NR goes in as it is, without compose(): a signature box ticked before the showing adds
        // nothing until one of the boxes is clicked or a preset is taken.
        econtent->setPlainText(NR);
    });
}

void TTXPT_DXFS::SpeedButton1Click() {
    ui::guarded([this] {
        if (!SQL_a->active() || SQL_a->recordCount() == 0) return;
        // The preset replaces NR itself, not just the shown text, so later signature clicks build
        // on the preset and the opener's text is gone.
        NR = SQL_a->fieldByName(QStringLiteral("C_YSNR")).asString();
        compose();
    });
}

void TTXPT_DXFS::CheckBox1Click() { compose(); }

// The message from NR and the ticked signature parts; what was typed goes.
void TTXPT_DXFS::compose() {
    // Starting from NR each time keeps signatures from piling up and lets an unticked one vanish.
    // The order is fixed whichever box was clicked first: with NR "A" and both ticked the result
    // is "A", two spaces, the company name, then the hotline part.
    QString text = NR;
    if (CheckBox1->isChecked()) text += QStringLiteral("  ") + session::companyName();
    if (CheckBox2->isChecked()) text += QStringLiteral("，服务热线：") + session::companyPhone();
    econtent->setPlainText(text);
}

// Emptiness is tested before trimming, so a single space in epwd counts as typed and hides the
// stored password; with trimmed set, the call then sends an empty one. The names are compared
// without outer spaces but with letter case: a stored "shop" matches " shop " and not "Shop".
QString TTXPT_DXFS::accountPassword(bool trimmed) const {
    QString pwd;
    if (!epwd->text().isEmpty())
        pwd = epwd->text();
    else if (m_account.exists && euid->text().trimmed() == m_account.name.trimmed())
        pwd = sms::unscramble(m_account.scrambled);
    return trimmed ? pwd.trimmed() : pwd;
}

void TTXPT_DXFS::SpeedButton2Click() {
    ui::guarded([this] { send(); });
}

// The checks come before the question, and the question before the call, because nothing can be
// taken back once the service has the message. If the call throws, control leaves here before
// record(), so no row is written.
void TTXPT_DXFS::send() {
    if (emobno->toPlainText().isEmpty()) {
        ui::error(QStringLiteral("请输入手机号码"));
        emobno->setFocus();
        return;
    }
    if (econtent->toPlainText().isEmpty()) {
        ui::error(QStringLiteral("请输入短信内容"));
        econtent->setFocus();
        return;
    }
    // A message goes out and is charged at once: one whose row could not
    // be stored is not sent.
    const QList<QPair<QPlainTextEdit*, QString>> stored = {{emobno, QStringLiteral("手机号码")},
                                                          {econtent, QStringLiteral("短信内容")}};
    // record() stores both texts uncut, so each must fit beforehand. The first one that does not
    // gets the focus and ends the send.
    for (const auto& [box, what] : stored) {
        if (wire::storedTextFits(box->toPlainText())) continue;
        ui::error(wire::storedTextTooLong(what));
        box->setFocus();
        return;
    }
    if (!ui::ask(QStringLiteral("是否发送短信"))) return;
    const QString reply = Service1Soap(service_url->text())
                              .SendMessages(euid->text(), accountPassword(false), emobno->toPlainText(),
                                            econtent->toPlainText(), QString());
    Memo2->setPlainText(reply);
    // The provider answers its centre number when it took the message, a
    // short code when it refused it.
    const QString r = reply.trimmed();
    // The trimmed length alone decides: "1234" has four characters and counts as sent, "123"
    // counts as refused, and so does an empty reply, which gives a failure with no reason after
    // the colon.
    if (r.size() >= 4) {
        const QString outcome = QStringLiteral("短信发送成功，中心号码：") + r;
        ui::info(outcome);
        record(outcome);
    } else {
        const QString outcome = QStringLiteral("短信发送失败，原因：") + r;
        ui::warn(outcome);
        record(outcome);
    }
}

// Writes one row per send, not per number: the whole comma-separated list goes into I_FSHM. The
// texts are read from the controls again, so this must run before they change. Only the outcome is
// cut to fit, as send() has checked the other two. The values are bound by position and must keep
// the order of the column list.
void TTXPT_DXFS::record(const QString& outcome) {
    Tdata->GOSQL->exec(QStringLiteral("INSERT INTO ") + sms::kSentTable +
                           QStringLiteral(" (C_DXLB, C_DXNR, I_FSHM, C_FSQK, T_FSSJ, D_CJRQ, C_CZYG) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {ComboBox1->currentText(), econtent->toPlainText(), emobno->toPlainText(),
                        wire::storedTextCut(outcome), nowText(),
                        todayText(), session::operatorName().trimmed()});
}

void TTXPT_DXFS::Button1Click() {
    ui::guarded([this] {
        Memo2->setPlainText(Service1Soap(service_url->text()).GetUserInfo(euid->text().trimmed(), accountPassword(true)));
    });
}

// Changes the password at the provider only. Neither m_account nor the stored row is touched, so a
// call that falls back on the stored password goes on sending the old one until the stored copy is
// changed in the configuration dialog and read again.
void TTXPT_DXFS::Button4Click() {
    ui::guarded([this] {
        Memo2->setPlainText(Service1Soap(service_url->text())
                                .EditUserPwd(euid->text().trimmed(), accountPassword(true), enewpwd->text().trimmed()));
    });
}
