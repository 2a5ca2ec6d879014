// The login dialog and the operation log against the real server core
// (ClientFixture is a DbFixture underneath) and fresh local files.
#include "client/frame/AppExit.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/LocalDb.h"
#include "client/kit/Session.h"
#include "client/frame/XTDL.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Scramble.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// A refusal shows this text whether the name or the password was wrong, so the tests compare
// against one constant for both.
const QString kWrong = QStringLiteral("您输入的用户名或密码不正确!");
const QString kForced = QStringLiteral("您输入的密码次数已超过三次，系统强制退出");

}  // namespace

// QtTest calls init() before each test function and again before each data row, so each row starts
// from reset server tables, reset local files and a zero end counter. The session singleton, the
// install settings overrides and Tdata are shared by the whole process, which is why tests either
// set them again or compare with a value taken beforehand.
class TestLogin : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    LocalDbFixture* local = nullptr;
    // Number of times the end-program handler ran. The handler only counts, so a test can go on
    // and check what the dialog left behind.
    int ends = 0;

    // Points the client settings at a server on this machine. Call it before showDialog(): the
    // dialog fills its port and host boxes from these settings, and it connects with what those
    // boxes show.
    void setServer(quint16 port) {
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("Port"), QString::number(port));
    }
    // A freshly shown dialog, as the main window shows it.
    std::unique_ptr<TXTDLG> showDialog() {
        auto d = std::make_unique<TXTDLG>();
        // FormShow() is called directly and no modal loop is started, so control comes straight
        // back to the test. Tests that need keyboard focus also call show() on the dialog.
        d->FormShow();
        return d;
    }
    // One login attempt. It calls the button's handler directly, so Enter in the password box is
    // not covered here; trimmedNameLogsIn() does that with a real key event.
    void press(TXTDLG* d, const QString& name, const QString& password) {
        d->ComboBox3->setEditText(name);
        d->Edit1->setText(password);
        d->SpeedButton1Click();
    }
    // Returns the password column exactly as stored, in scrambled or hashed form. A NULL column
    // comes back as an empty string.
    QString stored(const QString& no) {
        return fx->scalar(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no})
            .toString();
    }

private slots:
    void initTestCase() {
        fx = new ClientFixture;
        local = new LocalDbFixture;
        setEndProgramHandler([this] { ++ends; });
    }
    void cleanupTestCase() {
        // The handler captures this test object, so it is taken out before the fixtures go. They
        // are then deleted in reverse order of their creation.
        setEndProgramHandler({});
        delete local;
        delete fx;
    }
    void init() {
        fx->reset();
        local->reset();
        setServer(fx->port());
        // The dialog must put its own address into the connection.
        Tdata->SQLConnection1->setHostName(QStringLiteral("127.0.0.1"));
        // The connection starts on a port where nothing listens. A login can therefore succeed
        // only if the dialog writes its own port into the connection first.
        Tdata->SQLConnection1->setPort(DbFixture::closedPort());
        setEndProgramHandler([this] { ++ends; });
        ends = 0;
    }

    void presets();
    void trimmedNameLogsIn();
    void refused_data();
    void refused();
    void fourthPressEndsProgramAfterLogout();
    void oldScrambledPasswordAcceptedOnceThenHashed();
    void emptyCompanyTableLeavesPanelsEmpty();
    void secondLoginReplacesPanels();
    void missingLocalFileRefusesWithoutCounting();
    void exitEndsProgram();
    void connectionTest_data();
    void connectionTest();
    void connectionTestShowsServerError_data();
    void connectionTestShowsServerError();
    void logRowTrimsAndStampsDate();
};

void TestLogin::presets() {
    InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("PresetPassword"), QStringLiteral("preset"));
    auto d = showDialog();
    // The override is process-wide, so it is cleared as soon as the dialog has read it. It stands
    // before the first check because a failing QCOMPARE returns from the function at once and
    // would leave the preset for later tests.
    InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("PresetPassword"), QString());
    QCOMPARE(d->windowTitle(), QStringLiteral("系统登陆"));
    QCOMPARE(d->ComboBox1->currentText(), QString::number(fx->port()));
    QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("127.0.0.1"));
    // Port and host are shown for information only; both boxes are disabled.
    QVERIFY(!d->ComboBox1->isEnabled() && !d->ComboBox2->isEnabled());
    QCOMPARE(d->ComboBox3->currentText(), QStringLiteral("超级管理员"));
    // The drop-down list holds no names. The name above is plain edit text, not a selected entry.
    QCOMPARE(d->ComboBox3->count(), 0);
    QCOMPARE(d->Edit1->text(), QStringLiteral("preset"));
    QCOMPARE(d->Edit1->echoMode(), QLineEdit::Password);
    // The name is filled in, so the cursor waits in the password box.
    d->show();
    // QApplication::focusWidget() reports a widget only in the active window, so the dialog is
    // activated and waited for before the focus is checked.
    QApplication::setActiveWindow(d.get());
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QCOMPARE(QApplication::focusWidget(), d->Edit1);
}

// The lookup trims the name; the session keeps it as typed. Enter in the
// password box presses 登陆.
void TestLogin::trimmedNameLogsIn() {
    // There is no WHERE clause, so every company row gets these values, whichever one the login
    // reads.
    fx->exec(QStringLiteral("UPDATE XTWH_GongSiJiBenXinXi_SJB SET C_MingCheng = ?, I_DianBua = ?, C_DiZhi = ?"),
             {QStringLiteral("家电维修部"), QStringLiteral("0571-8888"), QStringLiteral("解放路1号")});
    const QString no = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店长"), QStringLiteral("secret"));
    // The row's ID and the employee number are two different keys. The session carries both, ID as
    // czyId and C_YuanGongID as employeeNo.
    const QString id = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no}).toString();

    auto d = showDialog();
    d->show();
    QApplication::setActiveWindow(d.get());
    d->ComboBox3->setEditText(QStringLiteral("  张三 "));
    d->Edit1->setText(QStringLiteral("secret"));
    d->Edit1->setFocus();
    QCOMPARE(QApplication::focusWidget(), d->Edit1);
    QTest::keyClick(d->Edit1, Qt::Key_Return);

    QVERIFY(fx->dialogs->shown.isEmpty());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    const SessionInfo& s = DengLuXinXi::instance().info();
    QCOMPARE(s.role, QStringLiteral("店长"));
    QCOMPARE(s.operatorName, QStringLiteral("  张三 "));
    QCOMPARE(s.employeeNo, no);
    QCOMPARE(s.companyName, QStringLiteral("家电维修部"));
    QCOMPARE(s.companyPhone, QStringLiteral("0571-8888"));
    QCOMPARE(s.companyAddress, QStringLiteral("解放路1号"));
    QCOMPARE(s.czyId, id);
    // The log text is the name as typed plus 登入管理系统, trimmed only at its ends. From "  张三 " the
    // two leading blanks go, while the trailing one now sits inside the text and stays, giving "张三
    // 登入管理系统".
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("系统登陆|张三 登入管理系统|登陆成功")});
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_YuanGongID FROM YGJL_YuanGongCaoZuoJiLu_SJB")).toString(), no);
}

// Each row fails for a different reason: "secreT" differs only in the case of its last letter, 张四
// does not exist, and the blank inside "张 三" is not removed by trimming. In the last row an empty
// password must not match the NULL stored for 李四.
void TestLogin::refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << QStringLiteral("张三") << QStringLiteral("secreT");
    QTest::newRow("unknown name") << QStringLiteral("张四") << QStringLiteral("secret");
    QTest::newRow("inner blank kept") << QStringLiteral("张 三") << QStringLiteral("secret");
    QTest::newRow("no password stored") << QStringLiteral("李四") << QString();
}

void TestLogin::refused() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店员"), QStringLiteral("secret"));
    fx->addEmployee(QStringLiteral("李四"), QStringLiteral("店员"));  // C_MiMa NULL
    // A copy, because the session outlives single tests and may still hold an earlier user. A
    // refusal is proved by the session being unchanged, not by its being empty.
    const SessionInfo before = DengLuXinXi::instance().info();

    auto d = showDialog();
    press(d.get(), name, password);

    QCOMPARE(fx->dialogs->texts(), QStringList{kWrong});
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    // FormShow() set the counter to 0, so one refused press makes it exactly 1.
    QCOMPARE(TXTDLG::attempts(), 1);
    QVERIFY(d->Edit1->text().isEmpty());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(DengLuXinXi::instance().info().operatorName, before.operatorName);
    QCOMPARE(DengLuXinXi::instance().info().employeeNo, before.employeeNo);
    QVERIFY(fx->logRows().isEmpty());
}

// After 用户注销 the dialog is shown again: the counter starts afresh per
// showing, three refusals are allowed and the fourth press ends the program,
// leaving the previous user's session as it was.
void TestLogin::fourthPressEndsProgramAfterLogout() {
    // 张三 logs in first so that there is a previous session to keep. Everything after that is tried
    // as 李四, and any leak of his data would show in the last checks.
    const QString a = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店员"), QStringLiteral("pa"));
    fx->addEmployee(QStringLiteral("李四"), QStringLiteral("店员"), QStringLiteral("pb"));
    auto d = showDialog();
    press(d.get(), QStringLiteral("张三"), QStringLiteral("pa"));
    QCOMPARE(session::employeeNo(), a);

    d->FormShow();
    press(d.get(), QStringLiteral("李四"), QStringLiteral("x"));
    press(d.get(), QStringLiteral("李四"), QStringLiteral("x"));
    QCOMPARE(TXTDLG::attempts(), 2);
    // Two refusals are already counted here. Without the reset on showing, the second press of the
    // loop below would be the fourth in all and would end the program too early.
    d->FormShow();
    QCOMPARE(TXTDLG::attempts(), 0);
    for (int i = 0; i < 3; ++i) press(d.get(), QStringLiteral("李四"), QStringLiteral("x"));
    QCOMPARE(ends, 0);
    // Drops the refusal messages so that the list checked below holds only what the fourth press
    // shows.
    fx->dialogs->clear();

    // The limit takes precedence over the password check. With three refusals counted, the correct
    // password neither logs in nor writes a log row, so the single row at the end is the one from
    // 张三.
    press(d.get(), QStringLiteral("李四"), QStringLiteral("pb"));  // even the right password
    QCOMPARE(ends, 1);
    QCOMPARE(fx->dialogs->texts(), QStringList{kForced});
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("对不起"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(programEnding());
    QCOMPARE(session::employeeNo(), a);
    QCOMPARE(session::operatorName(), QStringLiteral("张三"));
    QCOMPARE(fx->logRows().size(), 1);
}

void TestLogin::oldScrambledPasswordAcceptedOnceThenHashed() {
    const QString no = fx->addEmployee(QStringLiteral("王五"), QStringLiteral("店员"));
    // The employee is created without a password and the scrambled form is written straight into
    // the column, which gives a row of the old kind.
    const QString old = CL_JiaMi(QStringLiteral("old-pw"), InstallSettings::employeeKey());
    fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET C_MiMa = ? WHERE C_YuanGongID = ?"), {old, no});

    auto d = showDialog();
    press(d.get(), QStringLiteral("王五"), QStringLiteral("wrong"));
    QCOMPARE(stored(no), old);  // a refusal leaves it alone

    press(d.get(), QStringLiteral("王五"), QStringLiteral("old-pw"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(session::employeeNo(), no);
    const QString now = stored(no);
    QVERIFY(isPasswordHash(now));
    // The stored text changed its form but not its meaning: the hash verifies against the same
    // password the person typed.
    QVERIFY(verifyPassword(QStringLiteral("old-pw"), now));

    // The scrambled text itself is no longer a password.
    fx->dialogs->clear();
    d->FormShow();
    press(d.get(), QStringLiteral("王五"), old);
    QCOMPARE(fx->dialogs->texts(), QStringList{kWrong});
    // The list still holds just the one refusal afterwards, so this press was accepted, now
    // against the hash. The stored value does not change again, and the two log rows belong to the
    // two accepted logins.
    press(d.get(), QStringLiteral("王五"), QStringLiteral("old-pw"));
    QCOMPARE(fx->dialogs->texts(), QStringList{kWrong});
    QCOMPARE(stored(no), now);
    QCOMPARE(fx->logRows().size(), 2);
}

void TestLogin::emptyCompanyTableLeavesPanelsEmpty() {
    // With no company row there is nothing to read for name, phone and address. The login must
    // still succeed and be logged, with those three fields empty.
    fx->exec(QStringLiteral("DELETE FROM XTWH_GongSiJiBenXinXi_SJB"));
    fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店员"), QStringLiteral("pa"));
    auto d = showDialog();
    press(d.get(), QStringLiteral("张三"), QStringLiteral("pa"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(session::companyName().isEmpty());
    QVERIFY(session::companyPhone().isEmpty());
    QVERIFY(session::companyAddress().isEmpty());
    QCOMPARE(fx->logRows().size(), 1);
}

// A new login rewrites all six panels; what the new row leaves empty becomes empty.
void TestLogin::secondLoginReplacesPanels() {
    fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店长"), QStringLiteral("pa"));
    // Only name and password are filled in, so role and employee number are NULL. Any value left
    // over from 张三 would show up in the checks below.
    fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing, C_MiMa) VALUES (?, ?)"),
             {QStringLiteral("临时工"), hashPassword(QStringLiteral("pt"))});
    auto d = showDialog();
    press(d.get(), QStringLiteral("张三"), QStringLiteral("pa"));
    QCOMPARE(session::role(), QStringLiteral("店长"));

    // Changed between the two logins, so the test also proves that company data is read again at
    // each login and that a NULL phone clears the panel.
    fx->exec(QStringLiteral("UPDATE XTWH_GongSiJiBenXinXi_SJB SET C_MingCheng = ?, I_DianBua = NULL"), {QStringLiteral("新店")});
    d->FormShow();
    press(d.get(), QStringLiteral("临时工"), QStringLiteral("pt"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(session::role().isEmpty());
    QCOMPARE(session::operatorName(), QStringLiteral("临时工"));
    QVERIFY(session::employeeNo().isEmpty());
    QCOMPARE(session::companyName(), QStringLiteral("新店"));
    QVERIFY(session::companyPhone().isEmpty());
    // The second row shows that a login is logged even when the employee has no number.
    QCOMPARE(fx->logRows(), (QStringList{QStringLiteral("系统登陆|张三登入管理系统|登陆成功"),
                                         QStringLiteral("系统登陆|临时工登入管理系统|登陆成功")}));
}

// A local file that cannot be opened is reported by the default error box,
// on showing and on every press, and does not count as an attempt.
void TestLogin::missingLocalFileRefusesWithoutCounting() {
    fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店员"), QStringLiteral("pa"));
    QTemporaryDir empty;
    localdb::setFolder(empty.path());
    auto d = showDialog();
    QCOMPARE(fx->dialogs->shown.size(), 1);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);

    // Four presses would pass the limit of three refusals if they counted. One box from showing
    // plus four from pressing gives the five expected, and the program has not been ended.
    for (int i = 0; i < 4; ++i) press(d.get(), QStringLiteral("张三"), QStringLiteral("pa"));
    QCOMPARE(fx->dialogs->shown.size(), 5);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(TXTDLG::attempts(), 0);
    QCOMPARE(ends, 0);
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(fx->logRows().isEmpty());

    local->reset();
    // The same dialog, not shown again, works as soon as the local files are back, so an earlier
    // failure leaves nothing behind in it.
    press(d.get(), QStringLiteral("张三"), QStringLiteral("pa"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
}

void TestLogin::exitEndsProgram() {
    auto d = showDialog();
    d->SpeedButton2Click();
    QCOMPARE(ends, 1);
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestLogin::connectionTest_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("server answers") << true << QStringLiteral("数据库连接成功") << int(ui::Icon::Information);
    QTest::newRow("closed port") << false << QStringLiteral("数据库连接失败") << int(ui::Icon::Warning);
}

void TestLogin::connectionTest() {
    QFETCH(bool, reachable);
    QFETCH(QString, text);
    QFETCH(int, icon);
    // Has to come before showDialog(), since the dialog takes its port from the settings when it
    // is shown.
    if (!reachable) setServer(DbFixture::closedPort());
    auto d = showDialog();
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{text});
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
    QCOMPARE(int(fx->dialogs->last().icon), icon);
    // Holds in both rows: the port from the box is written into the connection even when
    // connecting then fails.
    QCOMPARE(Tdata->SQLConnection1->port(), d->ComboBox1->currentText().toUShort());
}

// A server that answers with an error (no database settings, or this
// workstation's sessions at their bound) is not a failed connection: the
// person sees the server's own text in the error box.
void TestLogin::connectionTestShowsServerError_data() {
    QTest::addColumn<bool>("workstationFull");
    QTest::addColumn<QString>("text");
    QTest::newRow("no database settings") << false << QStringLiteral("no database name");
    QTest::newRow("workstation's sessions at the bound")
        << true << QStringLiteral("本工作站的连接数已达上限（1 个），请关闭不用的程序后重试");
}

void TestLogin::connectionTestShowsServerError() {
    QFETCH(bool, workstationFull);
    QFETCH(QString, text);
    // Another program of this workstation holds the one session it may have.
    auto other = fx->wireClient();
    if (workstationFull) {
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress"), QStringLiteral("1"));
        other->open();
    } else {
        fx->removeIpIni();
    }
    auto d = showDialog();
    d->SpeedButton3Click();
    // Both settings are put back before the first check. A failing check returns at once, and the
    // next tests would otherwise run without database settings or with a limit of one session.
    fx->writeIpIni();
    InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress"), QString());
    QCOMPARE(fx->dialogs->shown.size(), 1);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QVERIFY2(fx->dialogs->last().text.contains(text), qPrintable(fx->dialogs->last().text));
}

void TestLogin::logRowTrimsAndStampsDate() {
    // No dialog is involved here to set the port, and init() left the connection on a closed one,
    // so the test sets it itself.
    Tdata->SQLConnection1->setPort(fx->port());
    fx->loginAs(QString(), QStringLiteral(" 张三"), QStringLiteral(" 007 "));
    // Blanks sit at the outer ends of each part. " 张三" and "添加公司员工李四 " are joined and trimmed to
    // "张三添加公司员工李四", and module, result and the employee number " 007 " are trimmed as well.
    CL_CaoZuoJiLu(QStringLiteral(" 公司员工管理 "), QStringLiteral("添加公司员工李四 "), QStringLiteral(" 添加成功 "));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司员工管理|张三添加公司员工李四|添加成功")});
    QSqlQuery q(fx->db());
    QVERIFY(q.exec(QStringLiteral("SELECT C_YuanGongID, T_FaShengShiJian, D_DengJiRiQi, C_BeiZhu FROM YGJL_YuanGongCaoZuoJiLu_SJB")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("007"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(q.value(1).toString()).hasMatch());
    // The date column is the first ten characters of the time stamp: for a time of 2026-01-05
    // 09:30:00 it is 2026-01-05. The remark column stays NULL rather than becoming an empty
    // string.
    QCOMPARE(q.value(2).toString(), q.value(1).toString().left(10));
    QVERIFY(q.value(3).isNull());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
