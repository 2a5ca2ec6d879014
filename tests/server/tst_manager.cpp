/*
 * Drives TForm1 through its public widgets and slots and checks what an operator could observe:
 * the dialogs shown, the closed signal, the state of the boxes and buttons, and the resulting
 * IP.ini. A typical test writes IP.ini into a fresh temporary directory, installs ScriptedDialogs,
 * builds the form on that directory, queues answers and then calls slots directly. Answers must be
 * queued before the slot that asks, and they are consumed in order. Stored secrets are written and
 * read back with the same server key the form uses, so both sides depend on the test settings that
 * initTestCase installs first.
 */
#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Scramble.h"
#include "platform/sys/Version.h"
#include "server/Unit1.h"
#include "support/DbFixture.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

const QString kSec = QStringLiteral("DataIP");
const QString kNoFile = QStringLiteral("配置文件不存在");
const QString kWrong = QStringLiteral("管理员密码错误，请输入正确的管理员密码");

// A function, not a constant like those above: namespace constants are built before main, while
// the settings this reads are installed only in initTestCase.
QByteArray key()
{
    return InstallSettings::serverKey();
}

} // namespace

class tst_Manager : public QObject {
    Q_OBJECT

private:
    // Replaced before each test function and each data row, so no IP.ini carries over. Forms are
    // locals of the test and are destroyed before cleanup removes the directory.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString ipPath() const { return m_dir->filePath(QStringLiteral("IP.ini")); }

    // The defaults give the SQLite setup with login "sa"; the PostgreSQL tests override both.
    // Driver, Data and Catalog go in as plain text, while ID and Password are scrambled with the
    // server key, so a test has to decode those two before comparing them with readable text.
    void writeIp(const QString& dataGL, const QString& driver = QStringLiteral("SQLite"),
                 const QString& login = QStringLiteral("sa"))
    {
        QFile f(ipPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[DataIP]\nDriver=" + driver.toUtf8() + "\nData=old-host\nCatalog=shop.db\n";
        text += "ID=" + CL_JiaMi(login, key()).toUtf8() + "\n";
        text += "Password=" + CL_JiaMi(QStringLiteral("stored-db-pw"), key()).toUtf8() + "\n";
        // Null and empty mean different things here: a null dataGL leaves the key out of the file,
        // an empty one writes a bare "DataGL=". The rows of managerPasswordAtExit need both cases.
        if (!dataGL.isNull())
            text += "DataGL=" + dataGL.toUtf8() + "\n";
        f.write(text);
        f.close();
        // Deliberately readable by group and others. The later ownerOnly checks then prove that
        // the form narrowed the permissions, because the file did not start out that way.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther));
    }

    // Builds a new IniFile on each call, so a test that reads before and after a click does not
    // compare against an object made before the form wrote.
    QString ip(const QString& k) const { return IniFile(ipPath()).readString(kSec, k); }

    // True only for read and write by the owner and nothing else. A file with mode 0600 passes;
    // the 0644 that writeIp sets fails because the group and other read bits remain.
    static bool ownerOnly(const QString& path)
    {
        // On Unix, Qt also reports the current user's own rights as the User flags. They are
        // masked out, since otherwise the equality below would fail even for a file with mode
        // 0600.
        const QFileDevice::Permissions p = QFile::permissions(path)
                                           & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        return p == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Leaves the form as the operator finds it after start, without showing it.
    std::unique_ptr<TForm1> makeForm()
    {
        auto f = std::make_unique<TForm1>(m_dir->path());
        // The timer has a one second interval and leads to the updater. Stopping it keeps ticks
        // out of tests that run the event loop; updaterOnNineteenthTick needs it running and so
        // builds its form directly.
        f->ShengJi->stop();
        return f;
    }

private slots:
    void initTestCase()
    {
        // Comes first so that the overrides below are laid over the base test settings.
        DbFixture::installTestSettings();
        // The presets differ from the values the tests store ("stored-db-pw", "mgr-pw"), so a
        // preset that leaked into the file, or a stored value shown in its place, would be
        // noticed.
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("DefaultDbPassword"), QStringLiteral("preset-db"));
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("DefaultManagerPassword"), QStringLiteral("preset-mgr"));
        InstallSettings::setOverride(QStringLiteral("Links"), QStringLiteral("WebAddress"), QStringLiteral("www.example.com"));
        // Mail and chat are left empty while the web address is set, which lets startsInNormalMode
        // check both outcomes for a link line on the about page.
        InstallSettings::setOverride(QStringLiteral("Links"), QStringLiteral("MailAddress"), QString());
        InstallSettings::setOverride(QStringLiteral("Links"), QStringLiteral("ChatAddress"), QString());
        InstallSettings::setOverride(QStringLiteral("Links"), QStringLiteral("AboutText"), QStringLiteral("维修热线 400-000-0000"));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // When a check in init fails, Qt Test does not run the test function, so no form is built
        // on a missing directory.
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    // There is no IP.ini here and FormShow is not called, so these are the values the constructor
    // alone sets. The final check shows that construction raises no dialog even without the file.
    void startsInNormalMode()
    {
        ScriptedDialogs d;
        auto f = makeForm();
        QCOMPARE(f->windowTitle(), QStringLiteral("Brivon家电维修管理系统服务器端"));
        QCOMPARE(f->size(), QSize(345, 277));
        QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f->PageControl1->count(), 2);
        QCOMPARE(f->PageControl1->tabText(0), QStringLiteral("服务管理"));
        QCOMPARE(f->PageControl1->tabText(1), QStringLiteral("关于"));
        QCOMPARE(f->PageControl1->currentIndex(), 0);

        QVERIFY(!f->GroupBox1->isEnabled());
        QVERIFY(!f->Edit7->isEnabled());
        QVERIFY(!f->Edit9->isEnabled());
        QCOMPARE(f->Edit9->text(), QStringLiteral("sa"));
        QCOMPARE(f->Edit9->echoMode(), QLineEdit::Password);
        QCOMPARE(f->Edit10->echoMode(), QLineEdit::Password);
        // Presets come from the installation settings.
        QCOMPARE(f->Edit10->text(), QStringLiteral("preset-db"));
        QCOMPARE(f->Edit6->text(), QStringLiteral("preset-mgr"));
        QCOMPARE(f->SpeedButton7->text(), QStringLiteral("修改"));
        QCOMPARE(f->SpeedButton8->text(), QStringLiteral("退出"));
        QVERIFY(!f->N1->isVisible());
        QCOMPARE(f->N2->text(), QStringLiteral("退出"));
        QCOMPARE(f->ShengJi->interval(), 1000);

        // About page: empty link settings leave their line out.
        QStringList labels;
        // The search goes through all levels below the page, so labels nested in a layout
        // container count too. The texts are joined with newlines so that one search covers them
        // all.
        for (QLabel* l : f->TabSheet2->findChildren<QLabel*>())
            labels << l->text();
        const QString all = labels.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("Brivon家电维修管理系统")));
        QVERIFY(all.contains(QStringLiteral("维修热线 400-000-0000")));
        QVERIFY(all.contains(QStringLiteral("www.example.com")));
        QVERIFY(!all.contains(QStringLiteral("邮箱")));
        QVERIFY(!all.contains(QStringLiteral("在线咨询")));
        QVERIFY(d.shown.isEmpty());
    }

    // FormShow is called by hand, because the form is never really shown. It takes the database
    // name from Catalog and the host from Data, and it stays silent when the file exists.
    void showFillsSettings()
    {
        writeIp(QString());
        ScriptedDialogs d;
        auto f = makeForm();
        f->FormShow();
        QCOMPARE(f->Edit7->text(), QStringLiteral("shop.db"));
        QCOMPARE(f->Edit8->text(), QStringLiteral("old-host"));
        QVERIFY(d.shown.isEmpty());
    }

    // Every operation that needs IP.ini says so the same way and does nothing else.
    void missingFile_data()
    {
        // Slots are passed by name and run through invokeMethod, so one test body can cover them
        // all.
        QTest::addColumn<QByteArray>("slot");
        QTest::newRow("show") << QByteArray("FormShow");
        QTest::newRow("修改") << QByteArray("SpeedButton7Click");
        QTest::newRow("管理服务器") << QByteArray("N1Click");
        QTest::newRow("退出 menu") << QByteArray("N2Click");
        QTest::newRow("password change") << QByteArray("SpeedButton6Click");
    }
    void missingFile()
    {
        QFETCH(QByteArray, slot);
        ScriptedDialogs d;
        auto f = makeForm();
        // invokeMethod returns false when no slot has that name, so a renamed slot fails here
        // instead of passing without having run.
        QVERIFY(QMetaObject::invokeMethod(f.get(), slot.constData()));
        // Comparing the whole list also proves that nothing else was shown, such as a confirmation
        // question after the warning.
        QCOMPARE(d.texts(), QStringList{kNoFile});
        QCOMPARE(d.last().caption, QStringLiteral("您好"));
        QCOMPARE(d.last().icon, ui::Icon::Warning);
        QVERIFY(!f->editing());
        // A missing file is not a wrong password, so it must not use up one of the attempts
        // counted towards the forced exit.
        QCOMPARE(f->wrongPasswordCount(), 0);
        QVERIFY(f->Edit7->text().isEmpty());
        QVERIFY(!QFile::exists(ipPath()));
    }

    // The two buttons change meaning with the mode: the first goes from 修改 to 保存, the second from
    // 退出 to 放弃. Leaving edit mode must restore both captions and disable the group again.
    void editModeAndAbandon()
    {
        writeIp(QString());
        ScriptedDialogs d;
        auto f = makeForm();
        f->SpeedButton7Click();
        QVERIFY(f->editing());
        QCOMPARE(f->SpeedButton7->text(), QStringLiteral("保存"));
        QCOMPARE(f->SpeedButton8->text(), QStringLiteral("放弃"));
        QVERIFY(f->GroupBox1->isEnabled());
        QVERIFY(f->Edit8->isEnabled());
        QVERIFY(!f->Edit7->isEnabled());
        QVERIFY(!f->Edit9->isEnabled());

        f->Edit8->setText(QStringLiteral("typed-host"));
        // The first click on 放弃 gets "no" and editing goes on; the second gets "yes" and ends it.
        // The question must therefore appear twice.
        d.answerQuestions({false, true});
        f->SpeedButton8Click();
        QVERIFY(f->editing());
        f->SpeedButton8Click();
        QVERIFY(!f->editing());
        QCOMPARE(d.texts(), (QStringList{QStringLiteral("是否放弃当前修改"), QStringLiteral("是否放弃当前修改")}));
        QCOMPARE(f->SpeedButton7->text(), QStringLiteral("修改"));
        QCOMPARE(f->SpeedButton8->text(), QStringLiteral("退出"));
        QVERIFY(!f->GroupBox1->isEnabled());
        // Abandoning keeps what was typed but writes nothing.
        QCOMPARE(f->Edit8->text(), QStringLiteral("typed-host"));
        QCOMPARE(ip(QStringLiteral("Data")), QStringLiteral("old-host"));
    }

    void save_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("typePassword");
        QTest::newRow("declined") << false << false;
        QTest::newRow("password untouched") << true << false;
        QTest::newRow("password typed") << true << true;
    }
    void save()
    {
        QFETCH(bool, answer);
        QFETCH(bool, typePassword);
        writeIp(QString());
        // Kept in its scrambled form, so the untouched case can require the stored text to be
        // exactly the same, not merely to decode to the same password.
        const QString oldPassword = ip(QStringLiteral("Password"));
        ScriptedDialogs d;
        auto f = makeForm();
        QSignalSpy closed(f.get(), &TForm1::closed);
        f->FormShow();
        f->SpeedButton7Click();
        f->Edit8->setText(QStringLiteral("new-host"));
        if (typePassword) {
            // Selecting first makes the typing replace the preset; otherwise the box would read
            // "preset-dbtyped-pw". Key events are used because QLineEdit emits textEdited for them
            // but not for setText.
            f->Edit10->selectAll();
            QTest::keyClicks(f->Edit10, QStringLiteral("typed-pw"));
            QCOMPARE(f->Edit10->text(), QStringLiteral("typed-pw"));
        }
        d.answerQuestions({answer});
        f->SpeedButton7Click();

        // Answering no leaves the form open and still in edit mode, with the old host on disk, so
        // the operator can go on typing or abandon.
        if (!answer) {
            QCOMPARE(d.texts(), QStringList{QStringLiteral("是否修改当前服务器配置信息")});
            QVERIFY(f->editing());
            QCOMPARE(closed.count(), 0);
            QCOMPARE(ip(QStringLiteral("Data")), QStringLiteral("old-host"));
            return;
        }
        // The order matters: the question comes before anything is written, and the notice to
        // restart the server comes after the save. The form then closes exactly once.
        QCOMPARE(d.texts(), (QStringList{QStringLiteral("是否修改当前服务器配置信息"),
                                         QStringLiteral("服务器配置完成，请从新起动服务器")}));
        QCOMPARE(d.last().icon, ui::Icon::Information);
        QCOMPARE(d.last().caption, QStringLiteral("您好"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(ip(QStringLiteral("Catalog")), QStringLiteral("shop.db"));
        QCOMPARE(ip(QStringLiteral("Data")), QStringLiteral("new-host"));
        QCOMPARE(CL_JieMi(ip(QStringLiteral("ID")), key()), QStringLiteral("sa"));
        // The preset never overwrites the stored database password.
        if (typePassword)
            QCOMPARE(CL_JieMi(ip(QStringLiteral("Password")), key()), QStringLiteral("typed-pw"));
        else
            QCOMPARE(ip(QStringLiteral("Password")), oldPassword);
        QCOMPARE(ip(QStringLiteral("Driver")), QStringLiteral("SQLite"));
        QVERIFY(ownerOnly(ipPath()));
    }

    // Typing the password, abandoning and editing again counts as untouched.
    void abandonedPasswordIsNotSaved()
    {
        writeIp(QString());
        const QString oldPassword = ip(QStringLiteral("Password"));
        ScriptedDialogs d;
        auto f = makeForm();
        f->SpeedButton7Click();
        f->Edit10->selectAll();
        QTest::keyClicks(f->Edit10, QStringLiteral("x"));
        // The first answer confirms abandoning, the second confirms the save. The clicks run edit,
        // abandon, edit, save, so the note that the password was typed has to be dropped when the
        // edit is abandoned.
        d.answerQuestions({true, true});
        f->SpeedButton8Click();
        f->SpeedButton7Click();
        f->SpeedButton7Click();
        QCOMPARE(ip(QStringLiteral("Password")), oldPassword);
    }

    void saveWriteFailure()
    {
        writeIp(QString());
        ScriptedDialogs d;
        auto f = makeForm();
        QSignalSpy closed(f.get(), &TForm1::closed);
        f->SpeedButton7Click();
        // Set from code, since the operator cannot type into this disabled box. The value differs
        // from "shop.db" so that writing it by mistake would show in Catalog.
        f->Edit7->setText(QStringLiteral("other.db"));
        f->Edit8->setText(QStringLiteral("bad\nhost")); // a value the file cannot hold
        d.answerQuestions({true});
        f->SpeedButton7Click();
        // One question and one error box. The success notice must not follow a failed write, and
        // the form stays open in edit mode so the value can be corrected.
        QCOMPARE(d.shown.size(), 2);
        QCOMPARE(d.last().kind, ScriptedDialogs::Kind::ErrorBox);
        QVERIFY(d.last().text.contains(QStringLiteral("IP.ini")));
        QCOMPARE(closed.count(), 0);
        QVERIFY(f->editing());
        // The database name box is never the operator's to change, so it is
        // not written; the failed key leaves the file as it was.
        QCOMPARE(ip(QStringLiteral("Catalog")), QStringLiteral("shop.db"));
        QCOMPARE(ip(QStringLiteral("Data")), QStringLiteral("old-host"));
    }

    // On PostgreSQL the login box is the shop's role: it starts empty (the
    // preset belongs to the original engine), can be typed, and only a typed
    // login replaces the stored one. Driver and Catalog stay as they were.
    void postgresLogin_data()
    {
        QTest::addColumn<QString>("typed"); // null: box left alone
        QTest::newRow("typed") << QStringLiteral("shop_role");
        QTest::newRow("untouched") << QString();
    }
    void postgresLogin()
    {
        QFETCH(QString, typed);
        // The Driver value in the file is what switches the login box from a fixed preset to a box
        // the operator can fill in.
        writeIp(QString(), QStringLiteral("PostgreSQL"), QStringLiteral("stored_role"));
        ScriptedDialogs d;
        auto f = makeForm();
        QSignalSpy closed(f.get(), &TForm1::closed);
        f->FormShow();
        QVERIFY(f->Edit9->text().isEmpty());
        f->SpeedButton7Click();
        QVERIFY(f->Edit9->isEnabled());
        QVERIFY(!f->Edit7->isEnabled());
        if (!typed.isNull())
            QTest::keyClicks(f->Edit9, typed);
        d.answerQuestions({true});
        f->SpeedButton7Click();
        QCOMPARE(d.texts(), (QStringList{QStringLiteral("是否修改当前服务器配置信息"),
                                         QStringLiteral("服务器配置完成，请从新起动服务器")}));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(ip(QStringLiteral("Driver")), QStringLiteral("PostgreSQL"));
        QCOMPARE(ip(QStringLiteral("Catalog")), QStringLiteral("shop.db"));
        // With "shop_role" typed, ID decodes to "shop_role"; with the box left alone the typed
        // value is null and the stored "stored_role" must survive, even though the box itself was
        // empty at the save.
        QCOMPARE(CL_JieMi(ip(QStringLiteral("ID")), key()), typed.isNull() ? QStringLiteral("stored_role") : typed);
    }

    // A login typed away to nothing would connect as the operating-system user.
    void postgresEmptyLoginRefused()
    {
        writeIp(QString(), QStringLiteral("PostgreSQL"), QStringLiteral("stored_role"));
        const QString before = ip(QStringLiteral("ID"));
        ScriptedDialogs d;
        auto f = makeForm();
        f->FormShow();
        f->SpeedButton7Click();
        // One character typed and deleted again leaves the box empty but edited. That differs from
        // the untouched row of postgresLogin, where an equally empty box is accepted and the
        // stored login is kept.
        QTest::keyClicks(f->Edit9, QStringLiteral("x"));
        QTest::keyClick(f->Edit9, Qt::Key_Backspace);
        f->Edit8->setText(QStringLiteral("new-host"));
        // No answer is queued, because the refusal has to come before the confirmation question.
        // The host typed above must not reach the file either, so the check precedes every write.
        f->SpeedButton7Click();
        QCOMPARE(d.texts(), QStringList{QStringLiteral("请输入用户名称")});
        QCOMPARE(d.last().icon, ui::Icon::Warning);
        QVERIFY(f->editing());
        QCOMPARE(ip(QStringLiteral("ID")), before);
        QCOMPARE(ip(QStringLiteral("Data")), QStringLiteral("old-host"));
    }

    // IP.ini arrives after the window was shown: the empty, disabled database
    // name box must not blank Catalog.
    void saveKeepsCatalogOfDisabledBox()
    {
        ScriptedDialogs d;
        auto f = makeForm();
        f->FormShow();
        QCOMPARE(d.texts(), QStringList{kNoFile});
        // Written only after FormShow has failed to find it, so the name box is still empty when
        // editing begins.
        writeIp(QString());
        f->SpeedButton7Click();
        QVERIFY(f->Edit7->text().isEmpty());
        f->Edit8->setText(QStringLiteral("new-host"));
        d.answerQuestions({true});
        f->SpeedButton7Click();
        QCOMPARE(d.last().text, QStringLiteral("服务器配置完成，请从新起动服务器"));
        QCOMPARE(ip(QStringLiteral("Catalog")), QStringLiteral("shop.db"));
        QCOMPARE(ip(QStringLiteral("Data")), QStringLiteral("new-host"));
        QCOMPARE(CL_JieMi(ip(QStringLiteral("ID")), key()), QStringLiteral("sa"));
    }

    // Without a server key the save says which file and key, and writes nothing.
    void saveWithoutServerKey()
    {
        writeIp(QString());
        QFile file(ipPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are compared instead of single keys, so even a partial or reordered write
        // would be caught.
        const QByteArray before = file.readAll();
        file.close();
        ScriptedDialogs d;
        auto f = makeForm();
        f->SpeedButton7Click();
        f->Edit8->setText(QStringLiteral("new-host"));
        // Blanked only now, because writeIp above needs the key to scramble its values and this
        // test is about the save alone.
        InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("PeiZhiMiYao"), QString());
        d.answerQuestions({true});
        f->SpeedButton7Click();
        // Restores the key before the first check. A failing QCOMPARE returns at once, and a
        // restore placed further down would then be skipped, leaving later tests without a key.
        DbFixture::installTestSettings();
        QCOMPARE(d.shown.size(), 2);
        QCOMPARE(d.last().kind, ScriptedDialogs::Kind::ErrorBox);
        QVERIFY(d.last().text.contains(QStringLiteral("Keys/PeiZhiMiYao")));
        QVERIFY(d.last().text.contains(QDir::toNativeSeparators(InstallSettings::filePath())));
        QVERIFY(f->editing());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void aboutShowsVersion()
    {
        ScriptedDialogs d;
        auto f = makeForm();
        // Requires exactly three groups of digits: "1.2.3" matches, while "1.2" and "1.2.3-beta"
        // do not.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(programVersion()).hasMatch());
        QCOMPARE(f->LabelVersion->text(), QStringLiteral("版本：") + programVersion());
        QCOMPARE(f->LabelVersion->parentWidget(), f->TabSheet2);
        // Asks isHidden and not isVisible, because the form is never shown here and isVisible
        // would be false for every widget on it.
        QVERIFY(!f->LabelVersion->isHidden());
    }

    void exitAndMinimise_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("answer");
        QTest::newRow("退出 yes") << QByteArray("SpeedButton8Click") << QStringLiteral("是否关闭服务器") << true;
        QTest::newRow("退出 no") << QByteArray("SpeedButton8Click") << QStringLiteral("是否关闭服务器") << false;
        QTest::newRow("最小化 yes") << QByteArray("SpeedButton5Click") << QStringLiteral("是否最小化服务器") << true;
        QTest::newRow("最小化 no") << QByteArray("SpeedButton5Click") << QStringLiteral("是否最小化服务器") << false;
    }
    void exitAndMinimise()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, question);
        QFETCH(bool, answer);
        writeIp(QString());
        ScriptedDialogs d;
        auto f = makeForm();
        // Unlike most tests this one really shows the form, so that minimising acts on a window
        // that is on screen.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QSignalSpy closed(f.get(), &TForm1::closed);
        d.answerQuestions({answer});
        QVERIFY(QMetaObject::invokeMethod(f.get(), slot.constData()));
        QCOMPARE(d.texts(), QStringList{question});
        QCOMPARE(d.last().icon, ui::Icon::Question);
        const bool closing = slot == "SpeedButton8Click";
        // Only 退出 with "yes" gives one closed signal; the other three rows give none. The next
        // check mirrors this for 最小化, where only "yes" leaves the window minimised.
        QCOMPARE(closed.count(), closing && answer ? 1 : 0);
        // The cast is needed because QCOMPARE wants both sides to have the same type, and the
        // expression yields window state flags.
        QCOMPARE(bool(f->windowState() & Qt::WindowMinimized), !closing && answer);
    }

    void managerPasswordAtExit_data()
    {
        QTest::addColumn<QString>("stored"); // null: no DataGL key
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("right");
        // The stored value comes in three kinds: a hash, the older scrambled text, and nothing at
        // all. Each is tried with entries that match and entries that do not.
        const QString hash = hashPassword(QStringLiteral("mgr-pw"));
        const QString scrambled = CL_JiaMi(QStringLiteral("mgr-pw"), key());
        QTest::newRow("hash right") << hash << "mgr-pw" << false << true;
        QTest::newRow("hash wrong") << hash << "mgr-px" << false << false;
        QTest::newRow("hash cancelled") << hash << "" << true << false;
        QTest::newRow("scrambled right") << scrambled << "mgr-pw" << false << true;
        QTest::newRow("scrambled wrong") << scrambled << "other" << false << false;
        // Cancelling counts as entering nothing. With no password stored that matches and the exit
        // goes on; in the "hash cancelled" row the same cancel counts as a wrong entry.
        QTest::newRow("empty, cancelled") << "" << "" << true << true;
        QTest::newRow("empty, typed") << "" << "x" << false << false;
        QTest::newRow("no key, empty") << QString() << "" << false << true;
    }
    void managerPasswordAtExit()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(bool, right);
        writeIp(stored);
        ScriptedDialogs d;
        auto f = makeForm();
        QSignalSpy closed(f.get(), &TForm1::closed);
        d.answerInputs({{typed, !cancel}});
        // The exit question follows only an accepted password, so an answer is queued only for
        // those rows.
        if (right)
            d.answerQuestions({true});
        f->N2Click();

        if (!right) {
            // The password prompt itself does not appear in texts(), so a refused entry leaves
            // just the warning.
            QCOMPARE(d.texts(), QStringList{kWrong});
            QCOMPARE(d.last().icon, ui::Icon::Warning);
            QCOMPARE(f->wrongPasswordCount(), 1);
            QCOMPARE(closed.count(), 0);
            QCOMPARE(ip(QStringLiteral("DataGL")), stored.isNull() ? QString() : stored);
            return;
        }
        QCOMPARE(d.texts(), QStringList{QStringLiteral("是否退出当前服务器")});
        QCOMPARE(f->wrongPasswordCount(), 0);
        QCOMPARE(closed.count(), 1);
        const QString now = ip(QStringLiteral("DataGL"));
        // A hash stays as it is, and an empty or absent password is not turned into a hash of
        // nothing. Only the scrambled kind is rewritten.
        if (stored.isEmpty() || isPasswordHash(stored)) {
            QCOMPARE(now, stored.isNull() ? QString() : stored);
        } else {
            // An old scrambled value is replaced by a hash on its first use.
            QVERIFY(isPasswordHash(now));
            QVERIFY(verifyPassword(typed, now));
            // The rewrite must also narrow the permissions, since writeIp left the file readable
            // by others.
            QVERIFY(ownerOnly(ipPath()));
        }
    }

    // The right password alone does not close the server; the question after it still decides.
    void exitDeclinedAfterRightPassword()
    {
        writeIp(hashPassword(QStringLiteral("mgr-pw")));
        ScriptedDialogs d;
        auto f = makeForm();
        QSignalSpy closed(f.get(), &TForm1::closed);
        d.answerInputs({{QStringLiteral("mgr-pw"), true}});
        d.answerQuestions({false});
        f->N2Click();
        QCOMPARE(closed.count(), 0);
    }

    void manageRestoresHiddenWindow()
    {
        writeIp(hashPassword(QStringLiteral("mgr-pw")));
        ScriptedDialogs d;
        auto f = makeForm();
        // Two attempts in order: the wrong one must leave the window hidden, the right one must
        // bring it up.
        d.answerInputs({{QStringLiteral("bad"), true}, {QStringLiteral("mgr-pw"), true}});
        f->N1Click();
        QVERIFY(!f->isVisible());
        QCOMPARE(d.texts(), QStringList{kWrong});
        f->N1Click();
        QVERIFY(f->isVisible());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
        // The right entry does not reset the counter, so the earlier mistake still counts.
        QCOMPARE(f->wrongPasswordCount(), 1);
    }

    void passwordChange_data()
    {
        // The current password is read from Edit6, while the new one is asked for in an input box.
        // A wrong current password must stop before that box, which is why its row queues no
        // input.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("edit6");
        QTest::addColumn<QString>("newPassword"); // null: no input box expected
        QTest::addColumn<QString>("message");
        const QString hash = hashPassword(QStringLiteral("mgr-pw"));
        QTest::newRow("changed") << hash << "mgr-pw" << "new-pw" << "管理员密码修改成功";
        QTest::newRow("from scrambled") << CL_JiaMi(QStringLiteral("mgr-pw"), key()) << "mgr-pw" << "new-pw"
                                        << "管理员密码修改成功";
        QTest::newRow("empty new") << hash << "mgr-pw" << "" << "管理员密码不能为空";
        QTest::newRow("wrong") << hash << "nope" << QString() << kWrong;
    }
    void passwordChange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, edit6);
        QFETCH(QString, newPassword);
        QFETCH(QString, message);
        writeIp(stored);
        ScriptedDialogs d;
        auto f = makeForm();
        f->Edit6->setText(edit6);
        if (!newPassword.isNull())
            d.answerInputs({{newPassword, true}});
        f->SpeedButton6Click();
        QCOMPARE(d.texts(), QStringList{message});
        QCOMPARE(d.last().caption, QStringLiteral("您好"));
        // Nothing may be left in the queue. This proves that the input box really was opened in
        // the rows that supplied a new password.
        QCOMPARE(d.pendingAnswers(), 0);

        const QString now = ip(QStringLiteral("DataGL"));
        if (message == QStringLiteral("管理员密码修改成功")) {
            QCOMPARE(d.last().icon, ui::Icon::Information);
            QVERIFY(isPasswordHash(now));
            QVERIFY(verifyPassword(newPassword, now));
            // The old password must stop working, not merely be joined by the new one.
            QVERIFY(!verifyPassword(edit6, now));
        } else {
            QCOMPARE(d.last().icon, ui::Icon::Warning);
            QVERIFY(verifyPassword(QStringLiteral("mgr-pw"), now) || now == stored);
        }
        // An empty new password is refused with a warning but is not a wrong entry, so the counter
        // stays at 0.
        QCOMPARE(f->wrongPasswordCount(), message == kWrong ? 1 : 0);
    }

    // The wrong-entry counter is shared by every prompt; at three the change refuses and closes.
    void thirdWrongEntryForcesExit()
    {
        writeIp(hashPassword(QStringLiteral("mgr-pw")));
        ScriptedDialogs d;
        auto f = makeForm();
        QSignalSpy closed(f.get(), &TForm1::closed);
        // Two wrong entries come from the exit prompt and the third from the change button, which
        // shows that both feed the same counter.
        d.answerInputs({{QStringLiteral("a"), true}, {QStringLiteral("b"), true}});
        f->N2Click();
        f->N2Click();
        f->Edit6->setText(QStringLiteral("c"));
        f->SpeedButton6Click();
        QCOMPARE(f->wrongPasswordCount(), 3);
        // The third mistake by itself only raises the counter to 3; the form closes on the next
        // attempt.
        QCOMPARE(closed.count(), 0);

        // Drops the three earlier warnings so that the list below holds only the message of the
        // fourth attempt.
        d.clear();
        f->Edit6->setText(QStringLiteral("mgr-pw")); // even the right one is not looked at
        f->SpeedButton6Click();
        QCOMPARE(d.texts(), QStringList{QStringLiteral("您输入的密码次数已超过三次，系统强制退出")});
        QCOMPARE(d.last().caption, QStringLiteral("对不起"));
        QCOMPARE(closed.count(), 1);
        QVERIFY(verifyPassword(QStringLiteral("mgr-pw"), ip(QStringLiteral("DataGL"))));
    }

    // Replaces the stored manager password with a hash of the preset, without asking for the old
    // password and without any dialog. Starting from a scrambled "old" shows that the previous
    // value is really overwritten.
    void generateWritesHash()
    {
        writeIp(CL_JiaMi(QStringLiteral("old"), key()));
        ScriptedDialogs d;
        auto f = makeForm();
        f->SpeedButton10Click();
        const QString now = ip(QStringLiteral("DataGL"));
        QVERIFY(isPasswordHash(now));
        QVERIFY(verifyPassword(QStringLiteral("preset-mgr"), now));
        QVERIFY(d.shown.isEmpty());
        QVERIFY(ownerOnly(ipPath()));
    }

    void updaterOnNineteenthTick_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("updater present") << true;
        QTest::newRow("updater missing") << false;
    }
    void updaterOnNineteenthTick()
    {
        QFETCH(bool, present);
        const QString marker = m_dir->filePath(QStringLiteral("updater-ran"));
        if (present) {
            QFile script(m_dir->filePath(QStringLiteral("QVHOSTRENEW.dll")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script appends, so a second start would leave two lines and the comparison with
            // a single "ran" at the end would fail.
            script.write("#!/bin/sh\necho ran >> '" + QFile::encodeName(marker) + "'\n");
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        }
        ScriptedDialogs d;
        // Built directly because makeForm would stop the timer, and the test has to see it active
        // until the nineteenth tick.
        TForm1 f(m_dir->path());
        f.setProgramDir(m_dir->path());
        QSignalSpy started(&f, &TForm1::updaterStarted);
        QVERIFY(f.ShengJi->isActive());
        // The ticks are called by hand, so the test need not wait out nineteen seconds: 18 calls
        // must do nothing, and the next one must stop the timer and start the updater if it is
        // there.
        for (int i = 0; i < 18; ++i)
            f.ShengJiTimer();
        QCOMPARE(started.count(), 0);
        QVERIFY(f.ShengJi->isActive());

        f.ShengJiTimer();
        QVERIFY(!f.ShengJi->isActive());
        QCOMPARE(started.count(), present ? 1 : 0);
        // Thirty more calls, 49 in all, must not start it again, even when they arrive after the
        // timer was stopped. A missing updater is passed over without a message.
        for (int i = 0; i < 30; ++i)
            f.ShengJiTimer();
        QCOMPARE(started.count(), present ? 1 : 0);
        QVERIFY(d.shown.isEmpty());
        if (present) {
            // The shell makes the file before it writes the line.
            const auto ran = [&marker] {
                // Until the script has run the file does not open and the result is empty, so
                // QTRY_COMPARE keeps polling until the whole line is there.
                QFile m(marker);
                return m.open(QIODevice::ReadOnly) ? m.readAll() : QByteArray();
            };
            QTRY_COMPARE(ran(), QByteArray("ran\n"));
        }
    }
};

// Supplies main with an application object, which the widgets need before any form is built. The
// moc include below is required because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(tst_Manager)
#include "tst_manager.moc"
