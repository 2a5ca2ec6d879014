/*
 * Drives three client windows (system settings, company details, about box) and the local database
 * opener through Qt Test, checking stored rows, operation log, dialogs shown and session values
 * after each action. init() puts the port, both fixtures and the list of opened links back before
 * each test row, so rows don't depend on one another. Window handlers are mostly called directly.
 * Questions get their answers from a queue in the dialog recorder, which must be filled before the
 * handler runs, and the same recorder is then read to see what the user was told.
 */
#include "client/kit/Data.h"
#include "client/frame/FBZZX_GY.h"
#include "client/frame/FWTWH_XTQTSZ.h"
#include "client/frame/FXTWH_GSJBXX.h"
#include "client/kit/LocalDb.h"
#include "client/kit/Session.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/Version.h"
#include "platform/wire/Protocol.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Any text that no stored setting contains will do, so a title replaced at start-up can be told
// from one left alone.
const QString kDesigned = QStringLiteral("designed title");
// Log rows read as window, action with the operator's name, and result, joined by '|'. The name is
// admin in tests that don't call loginAs().
const QString kAdminLog = QStringLiteral("系统基本设置|admin修改公司基本配置成功|修改成功");
// The settings row as it stands after a reset: the title, then four switches. CheckBox4 is stored
// in the first switch, CheckBox2 in the third and CheckBox3 in the fourth; these tests expect 0 in
// the second throughout.
const QString kShipped = QStringLiteral("Brivon家电维修管理系统|0|0|0|0");
// Eleven columns in the order companyRow() joins them. Its loop bound is a literal 11, so a column
// added here must be counted there too.
const QString kCompanyCols = QStringLiteral("C_MingCheng, C_JianCheng, I_DianBua, I_ChuanZhen, C_DiZhi, C_JianJie, "
                                            "C_ZiDing1, C_ZiDing2, C_ZiDing3, C_ZiDing4, C_ZiDing5");

}  // namespace

// Qt Test runs the private slots as tests, pairing each name with its _data slot for rows.
// openUrl() is a public slot so that it can be invoked by name without being run as a test.
class TestLocalSettings : public QObject {
    Q_OBJECT

public slots:
    // Stands in for the desktop's link handler.
    void openUrl(const QUrl& url) { opened << url.toString(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void missingLocalFileIsAnError();
    void settingsShownAndSaved();
    void startupTitle_data();
    void startupTitle();
    void settingsRefusedOrAllowed_data();
    void settingsRefusedOrAllowed();
    void failedSaveRollsBack_data();
    void failedSaveRollsBack();
    void missingSettingsRow();

    void companyFilled();
    void companySaved_data();
    void companySaved();
    void companyNotSaved_data();
    void companyNotSaved();
    void companyStrip_data();
    void companyStrip();
    void companyArrowsFollowWidth();
    void companyServerDownOneBoxPerFailure();

    void aboutLinks_data();
    void aboutLinks();

private:
    // Gives the company row with the lowest ID as one '|' joined string, or a null string when the
    // table is empty.
    QString companyRow();
    // Fills the settings window and presses 确定 with the question answered yes.
    void saveSettings(TWTWH_XTQTSZ& w, const QString& title, bool useTitle);

    // Server side of the fixtures: test database, port, scripted dialogs, employees, permissions
    // and log rows.
    std::unique_ptr<ClientFixture> fx;
    // Local database side: the settings row, plus direct SQL for breaking or emptying its table.
    std::unique_ptr<LocalDbFixture> local;
    // Links handed to openUrl() since the last init(), in order.
    QStringList opened;
};

void TestLocalSettings::initTestCase() {
    fx = std::make_unique<ClientFixture>();
    local = std::make_unique<LocalDbFixture>();
    // The handler is looked up by the slot name "openUrl", so renaming that slot breaks link
    // capture without a compile error. These four schemes cover the links the about box tests
    // open; a scheme not registered here would go to the real desktop.
    for (const char* scheme : {"http", "https", "mailto", "tencent"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

void TestLocalSettings::cleanupTestCase() {
    // The handlers hold a pointer to this object, so they are removed before it goes away.
    for (const char* scheme : {"http", "https", "mailto", "tencent"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Torn down in the reverse of the order initTestCase() built them.
    local.reset();
    fx.reset();
}

void TestLocalSettings::init() {
    // companyServerDownOneBoxPerFailure() points the shared connection at a closed port. Setting
    // the port first means the resets and the next test start from a reachable server even if that
    // test stopped halfway.
    Tdata->SQLConnection1->setPort(fx->port());
    fx->reset();
    local->reset();
    opened.clear();
}

QString TestLocalSettings::companyRow() {
    QSqlQuery q(fx->db());
    q.exec(QStringLiteral("SELECT ") + kCompanyCols + QStringLiteral(" FROM XTWH_GongSiJiBenXinXi_SJB ORDER BY ID"));
    // A deleted company row gives a null string here, not eleven empty parts.
    if (!q.next()) return QString();
    QStringList parts;
    for (int i = 0; i < 11; ++i) parts << q.value(i).toString();
    return parts.join(QLatin1Char('|'));
}

void TestLocalSettings::saveSettings(TWTWH_XTQTSZ& w, const QString& title, bool useTitle) {
    w.Edit1->setText(title);
    w.CheckBox4->setChecked(useTitle);
    // The answer is queued before the click because SpeedButton1Click() asks its question while it
    // runs. CheckBox2 and CheckBox3 are left as the caller set them.
    fx->dialogs->answerQuestions({true});
    w.SpeedButton1Click();
}

void TestLocalSettings::missingLocalFileIsAnError() {
    QVERIFY(localdb::open());
    // Closed before removal so that no open handle keeps the file in place or usable.
    localdb::close();
    QVERIFY(QFile::remove(localdb::bdataPath()));
    QString error;
    QVERIFY(!localdb::open(&error));
    QVERIFY2(error.contains(QStringLiteral("Bdata.db")), qPrintable(error));
    // SQLite creates a missing database file on open by default. An empty file made that way would
    // hide the loss of the data, so neither open() nor bdata() may leave one behind.
    QVERIFY(!QFile::exists(localdb::bdataPath()));
    // bdata() has no error argument, so it reports the same missing file by throwing.
    QVERIFY_THROWS_EXCEPTION(LocalDbError, localdb::bdata());
    QVERIFY(!QFile::exists(localdb::bdataPath()));
}

void TestLocalSettings::settingsShownAndSaved() {
    TWTWH_XTQTSZ w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("系统基本设置"));
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet2);
    QCOMPARE(w.Edit1->text(), QStringLiteral("Brivon家电维修管理系统"));
    QVERIFY(!w.CheckBox4->isChecked());

    // CheckBox2 is ticked as well as the title switch, so the row expected below, 1|0|1|0, shows
    // that each box reaches its own column.
    w.CheckBox2->setChecked(true);
    saveSettings(w, QStringLiteral("城东家电维修"), true);

    // The order matters: the question comes first and success is told only after the answer.
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否保存基本配置"), QStringLiteral("公司基本配置修改成功！")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(local->settingsRow(), QStringLiteral("城东家电维修|1|0|1|0"));
    QCOMPARE(fx->logRows(), QStringList{kAdminLog});
}

void TestLocalSettings::startupTitle_data() {
    QTest::addColumn<bool>("useTitle");
    // The title is saved in both rows. Only the switch decides whether start-up uses it, so the
    // cleared row expects the designed title despite the stored one.
    QTest::addColumn<QString>("expected");
    QTest::newRow("switch on") << true << QStringLiteral("城东家电维修");
    QTest::newRow("switch cleared") << false << kDesigned;
}

void TestLocalSettings::startupTitle() {
    QFETCH(bool, useTitle);
    QFETCH(QString, expected);
    QWidget mainWindow;
    mainWindow.setWindowTitle(kDesigned);
    {
        // The inner scope destroys the settings window before start-up is imitated, so the title
        // can only come from what was stored.
        TWTWH_XTQTSZ w;
        w.show();
        saveSettings(w, QStringLiteral("城东家电维修"), useTitle);
    }
    // The title changes only at the next start.
    QCOMPARE(mainWindow.windowTitle(), kDesigned);
    // Plays the next program start for this window: reads the saved settings and applies the title
    // if the switch is on.
    CL_QiDong(&mainWindow);
    QCOMPARE(mainWindow.windowTitle(), expected);
}

void TestLocalSettings::settingsRefusedOrAllowed_data() {
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("no row") << false << QString() << false;
    // All flags but the first are set here and all but the first are cleared in the last row, so
    // together they prove that the first character alone decides.
    QTest::newRow("flag 1 cleared") << true << QStringLiteral("011111111111111111") << false;
    // A permission row with no characters must count as a refusal, just like having no row.
    QTest::newRow("empty flags") << true << QString() << false;
    QTest::newRow("flag 1 set") << true << QStringLiteral("100000000000000000") << true;
}

void TestLocalSettings::settingsRefusedOrAllowed() {
    QFETCH(bool, hasRow);
    QFETCH(QString, flags);
    QFETCH(bool, allowed);
    const QString no = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店员"));
    // Permissions are stored under the window's title, so the granted name has to match it
    // exactly.
    if (hasRow) fx->grant(no, QStringLiteral("系统基本设置"), flags);
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("张三"), no);

    TWTWH_XTQTSZ w;
    w.show();
    if (allowed) {
        saveSettings(w, QStringLiteral("张三的店"), true);
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司基本配置修改成功！"));
        QCOMPARE(local->settingsRow(), QStringLiteral("张三的店|1|0|0|0"));
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("系统基本设置|张三修改公司基本配置成功|修改成功")});
        return;
    }
    // Set by hand instead of through saveSettings(), which would queue an answer for a question
    // that must not come up.
    w.Edit1->setText(QStringLiteral("张三的店"));
    w.CheckBox4->setChecked(true);
    w.SpeedButton1Click();  // no question may be asked
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限，请与超级管理员联系")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    // The boxes were changed on screen, so an unchanged row shows that the refusal came before any
    // write.
    QCOMPARE(local->settingsRow(), kShipped);
    QVERIFY(fx->logRows().isEmpty());
}

void TestLocalSettings::failedSaveRollsBack_data() {
    QTest::addColumn<QString>("fault");
    // The two rows fail at different ends: the trigger aborts the local update itself, while the
    // dropped log table makes the server side fail. Either way the local row must end up
    // unchanged.
    QTest::newRow("settings row refuses the write") << QStringLiteral("trigger");
    QTest::newRow("log row cannot be written") << QStringLiteral("log");
}

void TestLocalSettings::failedSaveRollsBack() {
    QFETCH(QString, fault);
    TWTWH_XTQTSZ w;
    w.show();
    if (fault == QLatin1String("trigger"))
        local->execAdata(QStringLiteral("CREATE TRIGGER no_write BEFORE UPDATE ON 系统配置数据表 "
                                        "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    else
        fx->exec(QStringLiteral("DROP TABLE YGJL_YuanGongCaoZuoJiLu_SJB"));

    saveSettings(w, QStringLiteral("城东家电维修"), true);

    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否保存基本配置"), QStringLiteral("公司基本配置修改失败")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    // With the log fault the local table accepts writes, so the shipped row here means the
    // settings change was not kept without its log entry.
    QCOMPARE(local->settingsRow(), kShipped);
    QVERIFY(w.isVisible());
    // With the log fault there is no log table left to read, so only the trigger row can check it.
    if (fault == QLatin1String("trigger")) QVERIFY(fx->logRows().isEmpty());

    // Nothing is left half-open: the next save goes through once the fault is gone.
    if (fault == QLatin1String("trigger")) {
        // Retried only for the trigger, which can be dropped again; the log table stays missing
        // for the rest of its row. A transaction left open by the failed save would show up here.
        local->execAdata(QStringLiteral("DROP TRIGGER no_write"));
        fx->dialogs->clear();
        saveSettings(w, QStringLiteral("城东家电维修"), true);
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司基本配置修改成功！"));
        QCOMPARE(local->settingsRow(), QStringLiteral("城东家电维修|1|0|0|0"));
    }
}

void TestLocalSettings::missingSettingsRow() {
    local->execAdata(QStringLiteral("DELETE FROM 系统配置数据表"));
    TWTWH_XTQTSZ w;
    w.show();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("数据不存在或已删除，请与我们联系")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    // The window still opens without a row, with the title box empty rather than holding a
    // default.
    QCOMPARE(w.Edit1->text(), QString());

    // Saving then gives the empty table its first row.
    fx->dialogs->clear();
    w.CheckBox3->setChecked(true);
    saveSettings(w, QStringLiteral("新标题"), false);
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司基本配置修改成功！"));
    // Only CheckBox3 was ticked, so the new row has 1 in its last place and 0 in the other three.
    QCOMPARE(local->settingsRow(), QStringLiteral("新标题|0|0|0|1"));
}

void TestLocalSettings::companyFilled() {
    fx->exec(QStringLiteral("UPDATE XTWH_GongSiJiBenXinXi_SJB SET I_DianBua = ?, I_ChuanZhen = ?, C_DiZhi = ?, "
                            "C_JianJie = ?, C_ZiDing1 = ?, C_ZiDing5 = ?"),
             {QStringLiteral("0571-88886666"), QStringLiteral("0571-88887777"), QStringLiteral("城东路1号"),
              QStringLiteral("第一行\n第二行"), QStringLiteral("自定一"), QStringLiteral("自定五")});
    // Built after the update, because the window reads the company row when it is created and
    // shown.
    TXTWH_GSJBXX w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("公司基本信息"));
    // 446 is the narrow width, with the custom fields folded away; companyStrip() checks the wide
    // one.
    QCOMPARE(w.width(), 446);
    QCOMPARE(w.Edit1->text(), QStringLiteral("家电维修服务中心"));
    QCOMPARE(w.Edit2->text(), QStringLiteral("维修中心"));
    QCOMPARE(w.Edit3->text(), QStringLiteral("0571-88886666"));
    QCOMPARE(w.Edit4->text(), QStringLiteral("0571-88887777"));
    QCOMPARE(w.Edit5->text(), QStringLiteral("城东路1号"));
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("第一行\n第二行"));
    QCOMPARE(w.Edit6->text(), QStringLiteral("自定一"));
    // The first four custom fields use Edit6 to Edit9, but the fifth is a multi-line box, Memo2.
    QCOMPARE(w.Memo2->toPlainText(), QStringLiteral("自定五"));
    QVERIFY(fx->dialogs->shown.isEmpty());

    // Telephone and fax boxes keep digits and '-' only.
    for (QLineEdit* e : {w.Edit3, w.Edit4}) {
        e->clear();
        // Sent as key events because setText() would bypass filtering of typed input. From
        // "0571-8a8 b8" the a, the space and the b are dropped, leaving "0571-888".
        QTest::keyClicks(e, QStringLiteral("0571-8a8 b8"));
        QCOMPARE(e->text(), QStringLiteral("0571-888"));
    }
}

void TestLocalSettings::companySaved_data() {
    QTest::addColumn<bool>("hasRow");
    QTest::newRow("company row updated") << true;
    // Saving must work as an insert too: with the table emptied, the same save has to create the
    // row.
    QTest::newRow("first company row added") << false;
}

void TestLocalSettings::companySaved() {
    QFETCH(bool, hasRow);
    if (!hasRow) fx->exec(QStringLiteral("DELETE FROM XTWH_GongSiJiBenXinXi_SJB"));
    TXTWH_GSJBXX w;
    w.show();
    // Each field gets a different value so that two swapped columns would show in the joined row.
    w.Edit1->setText(QStringLiteral("城东家电"));
    w.Edit2->setText(QStringLiteral("城东"));
    w.Edit3->setText(QStringLiteral("0571-1234"));
    w.Edit4->setText(QStringLiteral("0571-5678"));
    w.Edit5->setText(QStringLiteral("城东路2号"));
    w.Memo1->setPlainText(QStringLiteral("简介"));
    w.Edit6->setText(QStringLiteral("a"));
    w.Edit7->setText(QStringLiteral("b"));
    w.Edit8->setText(QStringLiteral("c"));
    w.Edit9->setText(QStringLiteral("d"));
    w.Memo2->setPlainText(QStringLiteral("e"));
    fx->dialogs->answerQuestions({true});
    w.SpeedButton2Click();

    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否保存公司基本信息"), QStringLiteral("公司基本信息修改成功")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // One row in both cases: the update must not add a second, and the insert must add exactly
    // one.
    QCOMPARE(fx->count(QStringLiteral("XTWH_GongSiJiBenXinXi_SJB")), 1);
    QCOMPARE(companyRow(), QStringLiteral("城东家电|城东|0571-1234|0571-5678|城东路2号|简介|a|b|c|d|e"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司基本信息|admin修改公司基本信息|修改成功")});
    // Name, phone and address held in the session follow the save at once, without a new login,
    // while operator and role stay as they were.
    QCOMPARE(session::companyName(), QStringLiteral("城东家电"));
    QCOMPARE(session::companyPhone(), QStringLiteral("0571-1234"));
    QCOMPARE(session::companyAddress(), QStringLiteral("城东路2号"));
    QCOMPARE(session::operatorName(), QStringLiteral("admin"));
    QCOMPARE(session::role(), kSuperAdminRole);
}

void TestLocalSettings::companyNotSaved_data() {
    // The "-" marker keeps a missing permission row apart from a row whose flags are empty.
    QTest::addColumn<QString>("flags");  // "-" no permission row
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("intro");  // 公司简介
    QTest::addColumn<QStringList>("texts");
    // This text has an ASCII comma where the settings window uses a full-width one, and it comes
    // with a Warning icon instead of Information. The two must not be merged into one constant.
    const QString refusal = QStringLiteral("您没有当前权限,请与超级管理员联系");
    const QString ask = QStringLiteral("是否保存公司基本信息");
    QTest::newRow("no row") << QStringLiteral("-") << false << QString() << QStringList{refusal};
    QTest::newRow("flag 1 cleared") << QStringLiteral("0111") << false << QString() << QStringList{refusal};
    QTest::newRow("answered no") << QStringLiteral("1000") << false << QString() << QStringList{ask};
    // Refused by the server: the window's failure, the reason beneath.
    const QString over(wire::kStoredTextLimit / 3 + 1, QChar(0x7EF4));
    QTest::newRow("简介 over the bound")
        << QStringLiteral("1000") << true << over
        << QStringList{ask, QStringLiteral("公司基本信息修改失败\n") + wire::storedTextTooLong()};
}

void TestLocalSettings::companyNotSaved() {
    QFETCH(QString, flags);
    QFETCH(bool, answer);
    QFETCH(QString, intro);
    QFETCH(QStringList, texts);
    const QString no = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("店员"));
    if (flags != QLatin1String("-")) fx->grant(no, QStringLiteral("公司基本信息"), flags);
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("李四"), no);
    // Taken before the window opens, so the comparison at the end covers all eleven columns.
    const QString before = companyRow();

    TXTWH_GSJBXX w;
    w.show();
    w.Edit1->setText(QStringLiteral("改掉的名称"));
    if (!intro.isEmpty()) w.Memo1->setPlainText(intro);
    // An answer is queued only for rows that expect the question; refused rows must stop before
    // asking.
    if (texts.first().startsWith(QStringLiteral("是否"))) fx->dialogs->answerQuestions({answer});
    w.SpeedButton2Click();

    QCOMPARE(fx->dialogs->texts(), texts);
    // When the answer is no, the question itself is the last box, so there is no warning icon to
    // check.
    if (texts.last() != QStringLiteral("是否保存公司基本信息")) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(companyRow(), before);
    QVERIFY(fx->logRows().isEmpty());
    // The session must keep the old name too, even though the new one was typed into the window.
    QCOMPARE(session::companyName(), QStringLiteral("家电维修服务中心"));
    QVERIFY(w.isVisible());
}

void TestLocalSettings::companyStrip_data() {
    // Both rows also store a title for departments. Without titles for the company, a lookup that
    // ignored the kind would find that one and unfold the window instead of reporting an error.
    QTest::addColumn<bool>("titles");
    QTest::newRow("no titles") << false;
    QTest::newRow("titles") << true;
}

void TestLocalSettings::companyStrip() {
    QFETCH(bool, titles);
    if (titles)
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShuJuKuoZhanPeiZhi_SJB (Xiang_mu, Biao_ti1, Biao_ti2, Biao_ti3, Biao_ti4, Biao_ti5) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("公司信息数据扩展"), QStringLiteral("开户行"), QStringLiteral("账号"),
                  QStringLiteral("税号"), QString(), QStringLiteral("备忘")});
    // Titles of another kind are not the company's.
    fx->exec(QStringLiteral("INSERT INTO SJZD_ShuJuKuoZhanPeiZhi_SJB (Xiang_mu, Biao_ti1) VALUES (?, ?)"),
             {QStringLiteral("公司部门数据扩展"), QStringLiteral("部门标题")});
    TXTWH_GSJBXX w;
    w.show();
    // Hovering over the strip brings up the unfold arrow; clicking the strip must then hide both
    // arrows, whether or not the window unfolds.
    w.Panel1MouseMove();
    QVERIFY(!w.SpeedButton4->isHidden());
    w.Panel1Click();
    QVERIFY(w.SpeedButton4->isHidden());
    QVERIFY(w.SpeedButton5->isHidden());

    if (!titles) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有设置公司信息数据扩展")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        // Without titles the window stays narrow, and the labels and buttons keep their designed
        // text and place.
        QCOMPARE(w.width(), 446);
        QCOMPARE(w.Label7->text(), QStringLiteral("自定标题1"));
        QCOMPARE(w.SpeedButton2->x(), 307);
        return;
    }
    QVERIFY(fx->dialogs->shown.isEmpty());
    // Unfolding adds 380 pixels, 446 to 826, and both buttons move by the same amount: 307 to 687
    // and 365 to 745.
    QCOMPARE(w.width(), 826);
    QCOMPARE(w.SpeedButton2->x(), 687);
    QCOMPARE(w.SpeedButton3->x(), 745);
    const QStringList labels = {w.Label7->text(), w.Label8->text(), w.Label9->text(), w.Label10->text(), w.Label11->text()};
    // The empty fourth title must leave its label blank and not shift the fifth title up.
    QCOMPARE(labels, (QStringList{QStringLiteral("开户行"), QStringLiteral("账号"), QStringLiteral("税号"), QString(),
                                  QStringLiteral("备忘")}));
    // QRect::right() is the last pixel inside, so below 826 means within the window. The strip
    // must also clear the custom fields it has just uncovered.
    QVERIFY(w.Panel1->geometry().right() < 826 && w.Panel1->x() > w.GroupBox2->geometry().right());

    // Folding back has to restore the exact starting positions, so repeated use does not make the
    // buttons drift.
    w.SpeedButton5Click();
    QCOMPARE(w.width(), 446);
    QCOMPARE(w.SpeedButton2->x(), 307);
    QCOMPARE(w.SpeedButton3->x(), 365);
    QVERIFY(w.Panel1->geometry().right() < 446);
}

void TestLocalSettings::companyArrowsFollowWidth() {
    fx->exec(QStringLiteral("INSERT INTO SJZD_ShuJuKuoZhanPeiZhi_SJB (Xiang_mu, Biao_ti1) VALUES (?, ?)"),
             {QStringLiteral("公司信息数据扩展"), QStringLiteral("开户行")});
    TXTWH_GSJBXX w;
    w.show();
    QVERIFY(w.SpeedButton4->isHidden() && w.SpeedButton5->isHidden());
    // The arrow shown depends on the current width: SpeedButton4 unfolds while narrow,
    // SpeedButton5 folds while wide, and never both at once.
    w.Panel1MouseMove();
    QVERIFY(!w.SpeedButton4->isHidden() && w.SpeedButton5->isHidden());
    w.FormMouseMove();
    QVERIFY(w.SpeedButton4->isHidden());

    // Unfolds through the arrow itself, where companyStrip() uses a click on the strip.
    w.SpeedButton4Click();
    w.Panel1MouseMove();
    QVERIFY(w.SpeedButton4->isHidden() && !w.SpeedButton5->isHidden());
}

// With the server away, each failure is told by one box: the box takes the
// activation from the window and gives it back, which must not bring the
// next box. A reconnect that works ends the failure; the next one is told.
void TestLocalSettings::companyServerDownOneBoxPerFailure() {
    const auto boxes = [this] {
        int n = 0;
        for (const auto& m : fx->dialogs->shown) {
            if (m.kind != ScriptedDialogs::Kind::ErrorBox) continue;
            ++n;
            // A box with other text still counts; printing it explains a count that comes out too
            // high.
            if (!m.text.startsWith(QStringLiteral("无法连接到服务器"))) qWarning() << m.text;
        }
        return n;
    };
    // A second shown window is needed to take the activation away, since activating an already
    // active window changes nothing.
    QWidget other;
    other.show();
    const auto activations = [&](TXTWH_GSJBXX& w, int n) {
        for (int i = 0; i < n; ++i) {
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(&w);
            // QVERIFY returns from the lambda only, so after a failure here the test is marked
            // failed but the caller runs on.
            QVERIFY(w.isActiveWindow());
        }
    };
    const quint16 port = fx->port();
    const auto serverAway = [] {
        // Dropping the connection first forces the next use to connect again, and that attempt
        // meets the closed port.
        Tdata->SQLConnection1->setConnected(false);
        Tdata->SQLConnection1->setPort(DbFixture::closedPort());
    };

    serverAway();
    TXTWH_GSJBXX w;
    w.show();  // the company row cannot be read: the first box
    QCOMPARE(boxes(), 1);
    activations(w, 3);
    QCOMPARE(boxes(), 1);
    QVERIFY(w.Edit1->text().isEmpty());

    // 确定 is an action of its own: told once, and its box brings no other.
    w.SpeedButton2->click();
    QCOMPARE(boxes(), 2);
    activations(w, 2);
    QCOMPARE(boxes(), 2);

    // Back, then away again: a new failure, one new box.
    Tdata->SQLConnection1->setPort(port);
    // Only the port was put back, so it is this activation that reconnects. The connected() check
    // below depends on it.
    activations(w, 1);
    QCOMPARE(boxes(), 2);
    QVERIFY(Tdata->SQLConnection1->connected());
    serverAway();
    activations(w, 3);
    // Running count: one box at show, one for the save, one for the second outage, and none for
    // the nine activations in between or after beyond that.
    QCOMPARE(boxes(), 3);
    Tdata->SQLConnection1->setPort(port);
    QVERIFY(fx->dialogs->texts().filter(QStringLiteral("无法连接到服务器")).size() == 3);
}

void TestLocalSettings::aboutLinks_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("url");  // "" opens nothing
    QTest::newRow("web site") << QStringLiteral("WebAddress") << QStringLiteral("www.brivon.example") << QStringLiteral("http://www.brivon.example");
    QTest::newRow("web site with scheme") << QStringLiteral("WebAddress") << QStringLiteral("https://brivon.example/q?a=1&b=2") << QStringLiteral("https://brivon.example/q?a=1&b=2");
    QTest::newRow("mail") << QStringLiteral("MailAddress") << QStringLiteral("service@brivon.example") << QStringLiteral("mailto:service@brivon.example");
    QTest::newRow("chat") << QStringLiteral("ChatAddress") << QStringLiteral("tencent://message/?uin=12345") << QStringLiteral("tencent://message/?uin=12345");
    // An empty setting hides its label and must open nothing, even if the link signal arrives.
    QTest::newRow("chat not set") << QStringLiteral("ChatAddress") << QString() << QString();
}

void TestLocalSettings::aboutLinks() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, url);
    const QString links = QStringLiteral("Links");
    // All three links are emptied first so that only the one named by the row is set.
    for (const char* k : {"WebAddress", "MailAddress", "ChatAddress"})
        InstallSettings::setOverride(links, QString::fromLatin1(k), QString());
    InstallSettings::setOverride(links, QStringLiteral("AboutTitle"), QStringLiteral("Brivon家电维修管理系统 V1.0"));
    InstallSettings::setOverride(links, QStringLiteral("AboutText"), QStringLiteral("传真：0571-1 热线：400-1"));
    InstallSettings::setOverride(links, key, value);

    TBZZX_GY w;
    QCOMPARE(w.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Brivon家电维修管理系统 V1.0"));
    QCOMPARE(w.Label2->text(), QStringLiteral("传真：0571-1 热线：400-1"));
    QVERIFY(!programVersion().isEmpty());
    const auto labels = w.findChildren<QLabel*>();
    // Exactly one label may carry the version; it is searched for by text because it isn't one of
    // the named labels used here.
    QCOMPARE(std::count_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("版本：") + programVersion(); }), 1);
    QLabel* label = key == QLatin1String("WebAddress") ? w.Label3 : key == QLatin1String("MailAddress") ? w.Label4 : w.Label5;
    QCOMPARE(label->isHidden(), value.isEmpty());
    // The label holds rich text, so the & in the second row's address appears escaped there, while
    // the address that is opened must keep it plain.
    if (!value.isEmpty()) QVERIFY(label->text().contains(value.toHtmlEscaped()));
    // The signal carries "#" on purpose: the address opened has to come from the setting, not from
    // the link text passed along. It is sent for the hidden label as well.
    emit label->linkActivated(QStringLiteral("#"));
    QCOMPARE(opened, url.isEmpty() ? QStringList() : QStringList{url});
    InstallSettings::clearOverrides();
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// after it or the link fails.
QTEST_MAIN(TestLocalSettings)
#include "tst_localsettings.moc"
