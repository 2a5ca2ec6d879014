// The SMS platform settings against the real server core and the provider
// stand-in: the account stored with its password scrambled by the
// installation's key (never shown, never in the log), changes guarded by
// the stored password, 改密 followed by a send from the sender, 检测 at the
// provider, and the preset texts with their two-step add.
#include "client/kit/Data.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/office/FXTWH_TXPTPZ.h"
#include "client/office/SmsService.h"
#include "platform/sys/Scramble.h"
#include "support/ClientFixture.h"
#include "support/SmsStandIn.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Operates the settings window and checks what reaches the account table, the preset table and the
// operation log. SpeedButton1 to 3 act on the account (store, change password, check at the
// provider) and SpeedButton4 to 6 on the presets. Rows are seeded before open, and expected
// passwords are computed here with the fixture's key and compared in scrambled form. One case goes
// on to the sender to show that it uses the password stored here. Questions and password prompts
// are answered from queues that must be empty at cleanup.
const QString kPassword = QStringLiteral("s3cret!");
// The SMS key the fixture installs.
const QByteArray kKey = QByteArray::fromHex("F0E1D2C3B4A59687");

}  // namespace

// The dialog pointer is null between cases and after a case has closed the window, so helpers that
// look at it have to test it first.
class TestSmsSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<SmsStandIn> provider;
    std::unique_ptr<TXTWH_TXPTPZ> d;

    // Scrambles with kKey directly instead of through sms::scramble, which makes the seeded row
    // independent of how the client finds its key. The fixed registration date differs from the
    // current day that a real add writes.
    void storeAccount(const QString& name, const QString& password) {
        fx->exec(QStringLiteral("INSERT INTO ") + sms::kAccountTable +
                     QStringLiteral(" (C_ZHMC, C_KHMM, M_ZCRQ) VALUES (?, ?, '2026-01-05')"),
                 {name, CL_JiaMi(password, kKey)});
    }
    void storePreset(const QString& text, const QString& kind) {
        fx->exec(QStringLiteral("INSERT INTO ") + sms::kPresetTable + QStringLiteral(" (C_YSNR, C_DXLB) VALUES (?, ?)"),
                 {text, kind});
    }
    // Seed accounts and presets first, as the cases read the loaded boxes right after this call.
    // The address is set after show so that it replaces whatever the window put there.
    TXTWH_TXPTPZ* open() {
        d = std::make_unique<TXTWH_TXPTPZ>();
        d->show();
        d->service_url->setText(provider->url());
        return d.get();
    }
    // Every account as name|scrambled password in ID order. Comparing the complete list also
    // catches a row added or lost by mistake.
    QStringList accounts() {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT C_ZHMC, C_KHMM FROM ") + sms::kAccountTable + QStringLiteral(" ORDER BY ID"));
        while (q.next()) out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        return out;
    }
    QStringList presets() {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT C_YSNR, C_DXLB FROM ") + sms::kPresetTable + QStringLiteral(" ORDER BY ID"));
        while (q.next()) out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        return out;
    }
    // The expected form of one accounts() entry; both have to join the fields in the same way.
    QString stored(const QString& name, const QString& password) {
        return name + QLatin1Char('|') + CL_JiaMi(password, kKey);
    }
    // The log and the boxes shown never hold secret; after a stored change
    // the password box is empty again.
    void noSecretShownOrLogged(const QString& secret, bool reloaded = true) {
        for (const QString& t : fx->logRows()) QVERIFY2(!t.contains(secret), qPrintable(t));
        for (const QString& t : fx->dialogs->texts()) QVERIFY2(!t.contains(secret), qPrintable(t));
        // Skipped where the change was refused, since the box then still holds what was typed, and
        // where the window is already closed.
        if (d && reloaded) QVERIFY(d->Edit2->text().isEmpty());
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        d.reset();
        fx.reset();
    }
    void init() {
        fx->reset();
        provider = std::make_unique<SmsStandIn>();
        provider->addAccount(QStringLiteral("shop"), kPassword);
    }
    // Closes the window before the provider whose address it holds, then checks that every
    // scripted answer was used.
    void cleanup() {
        d.reset();
        provider.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    // Stored as the scramble with the installation's key: two upper-case
    // hex digits a character, read back whole; the box emptied after.
    void addAccountStoredScrambled() {
        open();
        QCOMPARE(d->SpeedButton1->text(), QStringLiteral("添加"));
        // With no account stored there is nothing to change or check, so only 添加 is on offer.
        QVERIFY(!d->SpeedButton2->isEnabled());
        QVERIFY(!d->SpeedButton3->isEnabled());
        QVERIFY(!d->PageControl1->isTabVisible(1));
        // The blanks are trimmed: the table and the log both end up with shop.
        d->Edit1->setText(QStringLiteral(" shop "));
        d->Edit2->setText(kPassword);
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否添加当前账户"), QStringLiteral("短信账户添加成功")}));
        QCOMPARE(accounts(), QStringList{stored(QStringLiteral("shop"), kPassword)});
        const QString hex = fx->scalar(QStringLiteral("SELECT C_KHMM FROM ") + sms::kAccountTable).toString();
        // Seven characters of password make 14 hex digits.
        QCOMPARE(hex.size(), kPassword.size() * 2);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(hex).hasMatch());
        QVERIFY(!hex.contains(kPassword));
        // The sms function is given no key here, whereas the expected row was built with kKey.
        // Both agree only if the client uses the key the fixture installed.
        QCOMPARE(sms::unscramble(hex), kPassword);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ZCRQ FROM ") + sms::kAccountTable).toString(), todayText());
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("通信平台配置|admin添加短信账户shop|添加成功")});
        // Loaded again: the name, never the password.
        QCOMPARE(d->Edit1->text(), QStringLiteral("shop"));
        // With an account stored the same button now changes it, so a second click would not add
        // another row.
        QCOMPARE(d->SpeedButton1->text(), QStringLiteral("修改"));
        QVERIFY(d->SpeedButton2->isEnabled() && d->SpeedButton3->isEnabled());
        noSecretShownOrLogged(kPassword);
    }

    // Each row breaks one rule and meets the others, so the message shown can only come from that
    // rule.
    void accountRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "" << "pw" << "请输入短信账户";
        QTest::newRow("no password") << "shop" << "" << "请输入管理密码";
        // The scramble keeps one byte a character: refused, not stored broken.
        QTest::newRow("full-width password") << "shop" << "密码1" << "账户密码不能含有中文等全角字符";
    }
    void accountRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        open();
        d->Edit1->setText(name);
        d->Edit2->setText(password);
        d->SpeedButton1Click();
        // A list with just the refusal also shows that no question was asked before it.
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QVERIFY(accounts().isEmpty());
    }

    // A change of the stored account asks for its stored password; only the
    // first row counts.
    void modifyNeedsTheStoredPassword_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("inputOk");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("message");
        QTest::newRow("right password") << true << true << kPassword << "短信账户修改成功";
        // The stored password without its last character, so a matching beginning is not enough.
        QTest::newRow("wrong password") << true << true << "s3cret" << "原短信密码错误，不能修改当前密码";
        QTest::newRow("nothing entered") << true << true << "" << "请输入原密码";
        // Cancelling the prompt gives the same message as leaving it empty.
        QTest::newRow("cancelled") << true << false << "" << "请输入原密码";
        // Answering No ends the operation before the prompt, and the empty message stands for no
        // second box.
        QTest::newRow("answered no") << false << true << "" << "";
    }
    void modifyNeedsTheStoredPassword() {
        QFETCH(bool, yes);
        QFETCH(bool, inputOk);
        QFETCH(QString, old);
        QFETCH(QString, message);
        storeAccount(QStringLiteral("shop"), kPassword);
        // A second account that has to come through every row unchanged, whatever happens to the
        // first.
        storeAccount(QStringLiteral("second"), QStringLiteral("x"));
        open();
        QCOMPARE(d->Edit1->text(), QStringLiteral("shop"));
        QVERIFY(d->Edit2->text().isEmpty());
        d->Edit1->setText(QStringLiteral("shop2"));
        d->Edit2->setText(QStringLiteral("n3w"));
        fx->dialogs->answerQuestions({yes});
        // Queued only when the question gets a yes; after a No the prompt never opens and the
        // entry would be left over.
        if (yes) fx->dialogs->answerInputs({{old, inputOk}});
        d->SpeedButton1Click();
        QStringList shown{QStringLiteral("是否修改当前账户")};
        if (!message.isEmpty()) shown << message;
        QCOMPARE(fx->dialogs->texts(), shown);
        if (yes) QCOMPARE(fx->dialogs->inputPrompts, QStringList{QStringLiteral("请输入原密码")});
        // The one outcome that writes. The expected first row, the log and the state of the
        // password box all depend on it.
        const bool changed = message == QStringLiteral("短信账户修改成功");
        QCOMPARE(accounts(), (QStringList{changed ? stored(QStringLiteral("shop2"), QStringLiteral("n3w"))
                                                  : stored(QStringLiteral("shop"), kPassword),
                                          stored(QStringLiteral("second"), QStringLiteral("x"))}));
        // The log names the account as it is after the change, shop2. A refused or declined change
        // leaves no entry.
        QCOMPARE(fx->logRows(), changed ? QStringList{QStringLiteral("通信平台配置|admin修改短信账户shop2|修改成功")}
                                        : QStringList());
        // After a refusal n3w is still in the box, so only the log and the shown boxes are
        // searched for it.
        noSecretShownOrLogged(QStringLiteral("n3w"), changed);
    }

    // 改密 changes the stored copy only: the sender then sends the new
    // password, which the provider refuses until it is changed there too.
    void changeStoredPasswordThenSend() {
        storeAccount(QStringLiteral("shop"), kPassword);
        open();
        // Tried first with the password box empty: it stops at the missing new password, before
        // the question and the prompt.
        d->SpeedButton2Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入新管理密码")});
        // Empties the record of shown boxes, so the list compared below belongs to the second
        // attempt.
        fx->dialogs->clear();
        d->Edit2->setText(QStringLiteral("n3w"));
        fx->dialogs->answerQuestions({true});
        // The prompt wants the password stored until now; the new one is already in Edit2.
        fx->dialogs->answerInputs({{kPassword, true}});
        d->SpeedButton2Click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否修改当前账户密码"), QStringLiteral("短信密码修改成功")}));
        QCOMPARE(accounts(), QStringList{stored(QStringLiteral("shop"), QStringLiteral("n3w"))});
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("通信平台配置|admin修改短信密码shop|修改成功")});
        noSecretShownOrLogged(QStringLiteral("n3w"));
        // The provider still holds the old password, which is why the send below is refused.
        QCOMPARE(provider->password(QStringLiteral("shop")), kPassword);
        d.reset();

        // Created only after the change, so it loads the new stored password. As a local it is
        // gone before cleanup removes the provider.
        auto sender = std::make_unique<TTXPT_DXFS>();
        sender->emobno->setPlainText(QStringLiteral("13800000000"));
        sender->NR = QStringLiteral("测试");
        sender->show();
        sender->service_url->setText(provider->url());
        fx->dialogs->answerQuestions({true});
        sender->SpeedButton2Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("短信发送失败，原因：-2"));
        // Shows that the refusal comes from the changed stored copy: n3w went out while the
        // provider still expected s3cret!.
        QCOMPARE(provider->requests.last().params.value(QStringLiteral("pwd")), QStringLiteral("n3w"));
        // 修改密码 at the provider with its password typed.
        sender->epwd->setText(kPassword);
        // The old password typed in epwd proves the right to change it; this box holds the one to
        // set.
        sender->enewpwd->setText(QStringLiteral("n3w"));
        sender->Button4->click();
        QCOMPARE(sender->Memo2->toPlainText(), QStringLiteral("密码修改成功"));
        // With the box empty the sender falls back on the stored n3w, which now matches the
        // provider's.
        sender->epwd->clear();
        fx->dialogs->answerQuestions({true});
        sender->SpeedButton2Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("短信发送成功，中心号码：10657120"));
    }

    // 检测 asks the provider with the typed account; nothing is stored.
    void checkAtTheProvider_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("right") << kPassword << "短信返回结果: 账户：shop，余额：100条";
        QTest::newRow("wrong") << "nope" << "短信返回结果: -2";
    }
    void checkAtTheProvider() {
        QFETCH(QString, password);
        QFETCH(QString, message);
        storeAccount(QStringLiteral("shop"), kPassword);
        open();
        // Typed with a blank on each side; the request checked below carries the password without
        // them.
        d->Edit2->setText(QStringLiteral(" ") + password + QStringLiteral(" "));
        fx->dialogs->answerQuestions({true});
        d->SpeedButton3Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否检测当前短信账户，请连接到网络"), message}));
        // The same icon for both rows: the provider's reply is passed on as it is, and a -2 is not
        // turned into an error here.
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QCOMPARE(provider->requests.size(), 1);
        QCOMPARE(provider->requests.first().params.value(QStringLiteral("pwd")), password);
        // The stored password stays even when another one was typed for the check.
        QCOMPARE(accounts(), QStringList{stored(QStringLiteral("shop"), kPassword)});
        QVERIFY(fx->logRows().isEmpty());
    }

    // 添加 then 保存 (No keeps the second step), 修改, 放弃 and 删除.
    void presetTexts() {
        // Walks through the two states of the preset buttons. At rest SpeedButton4 reads 添加 and
        // SpeedButton5 修改; once an add is started they read 保存 and 放弃, and the same clicks save or
        // abandon it. The steps build on each other, each starting from the row and the state the
        // one before it left.
        open();
        QVERIFY(!d->SpeedButton5->isEnabled() && !d->SpeedButton6->isEnabled());
        d->SpeedButton4Click();
        QCOMPARE(d->SpeedButton4->text(), QStringLiteral("保存"));
        QCOMPARE(d->SpeedButton5->text(), QStringLiteral("放弃"));
        // During an add the second button has to work, being the way out, while 删除 stays off.
        QVERIFY(d->SpeedButton5->isEnabled() && !d->SpeedButton6->isEnabled());
        // The text is checked before the kind, and neither refusal ends the add: the next click on
        // the same button still tries to save.
        d->SpeedButton4Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入短信内容")});
        d->Memo1->setPlainText(QStringLiteral(" 您的电器已修好 "));
        d->SpeedButton4Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("请选择或输入短信类别"));
        // The trailing blank here and those around the text above are trimmed, as the stored row
        // shows.
        d->ComboBox1->setEditText(QStringLiteral("维修业务 "));
        // After a No the typed text and kind remain, so the following click saves them without
        // entering anything again.
        fx->dialogs->answerQuestions({false});
        d->SpeedButton4Click();
        QCOMPARE(d->SpeedButton4->text(), QStringLiteral("保存"));
        QCOMPARE(d->SpeedButton5->text(), QStringLiteral("放弃"));
        // Clears the earlier refusals and the declined question from the record before the attempt
        // that succeeds.
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        d->SpeedButton4Click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否添加当前预设内容"), QStringLiteral("短信预设内容添加成功")}));
        QCOMPARE(presets(), QStringList{QStringLiteral("您的电器已修好|维修业务")});
        QCOMPARE(d->SpeedButton4->text(), QStringLiteral("添加"));
        QCOMPARE(d->SpeedButton5->text(), QStringLiteral("修改"));
        QVERIFY(d->SpeedButton5->isEnabled() && d->SpeedButton6->isEnabled());
        // The box shows the trimmed text, as the table holds it, and no longer what was typed.
        QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("您的电器已修好"));

        // 修改 the current one.
        d->Memo1->setPlainText(QStringLiteral("请来取件"));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        // Only the text was edited, so the kind in the row stays 维修业务.
        d->SpeedButton5Click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否修改当前预设内容"), QStringLiteral("短信预设内容修改成功")}));
        QCOMPARE(presets(), QStringList{QStringLiteral("请来取件|维修业务")});

        // 放弃 a started add.
        d->SpeedButton4Click();
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        // The button that changed the preset a moment ago now abandons the add, because the state
        // is different.
        d->SpeedButton5Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否放弃添加当前预设内容")});
        QCOMPARE(d->SpeedButton4->text(), QStringLiteral("添加"));
        // Giving up brings back the text of the stored preset.
        QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("请来取件"));

        // 删除.
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        d->SpeedButton6Click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否删除当前预设内容"), QStringLiteral("预设内容删除成功")}));
        QVERIFY(presets().isEmpty());
        // Without a preset left the buttons are as they were when the window opened.
        QVERIFY(!d->SpeedButton5->isEnabled() && !d->SpeedButton6->isEnabled());
        QVERIFY(d->Memo1->toPlainText().isEmpty());
        // Three log rows for the three changes that were stored; refusals, the declined save and
        // the abandoned add leave none.
        QCOMPARE(fx->logRows(), (QStringList{QStringLiteral("通信平台配置|admin添加短信预设内容|添加成功"),
                                             QStringLiteral("通信平台配置|admin修改短信预设内容|修改成功"),
                                             QStringLiteral("通信平台配置|admin删除预设内容|删除成功")}));
    }

    // The grid's current row fills the boxes.
    void presetFollowsTheGrid() {
        storePreset(QStringLiteral("甲"), QStringLiteral("维修业务"));
        storePreset(QStringLiteral("乙"), QStringLiteral("销售业务"));
        open();
        // The first preset is loaded at start, without a click.
        QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("甲"));
        d->DBGrid1->selectRow(1);
        // A real click on the second row at the middle of its first column, after which both the
        // text and the kind have to follow.
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {},
                          d->DBGrid1->visualRect(d->DBGrid1->model()->index(1, 0)).center());
        QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("乙"));
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("销售业务"));
    }
};

QTEST_MAIN(TestSmsSettings)
#include "tst_smssettings.moc"
