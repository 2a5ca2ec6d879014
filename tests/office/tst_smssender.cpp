// The SMS sender against the provider stand-in and the real server core: a
// send with the stored account (the password never in a control), the
// provider's answer deciding success by its length, each answered message
// recorded, refusals, a fault or a dead provider storing nothing, the
// signature rebuilt from the base text, and the account's state and
// password change at the provider.
#include "client/kit/Data.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/office/SmsService.h"
#include "platform/wire/Protocol.h"
#include "server/SessionDb.h"
#include "support/ClientFixture.h"
#include "support/SmsStandIn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("s3cret!");
// Two recipients joined by a comma; the length case below expects such a message to cost the
// account two units.
const QString kNumbers = QStringLiteral("13800000000,13900000000");

// The sender checks a message against the bound the server stores by.
static_assert(wire::kStoredTextLimit == kMaxStoredText);

// Builds n distinct numbers of 11 characters, the index padded to eight digits: 13800000000,
// 13800000001 and so on. With the commas the text is 12n - 1 characters long, which gives 16,379
// for 1,365 numbers and 16,799 for 1,400.
QString numbers(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    return out.join(QLatin1Char(','));
}

}  // namespace

// The members are declared as fixture, provider, dialog, and C++ destroys them in reverse, the
// order that the explicit resets follow as well.
class TestSmsSender : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<SmsStandIn> provider;
    std::unique_ptr<TTXPT_DXFS> d;

    // Writes the client's copy of the account, scrambled as the sender expects to read it. It is
    // independent of provider->addAccount, so a case can make the two passwords differ. Call it
    // before open, which is when the dialog picks up the name.
    void storeAccount(const QString& name, const QString& password) {
        fx->exec(QStringLiteral("INSERT INTO ") + sms::kAccountTable +
                     QStringLiteral(" (C_ZHMC, C_KHMM, M_ZCRQ) VALUES (?, ?, '2026-01-05')"),
                 {name, sms::scramble(password)});
    }
    TTXPT_DXFS* open(const QString& numbers = kNumbers, const QString& text = QStringLiteral("您的空调已修好，请取件")) {
        d = std::make_unique<TTXPT_DXFS>();
        d->emobno->setPlainText(numbers);
        d->NR = text;
        d->show();
        d->service_url->setText(provider->url());
        return d.get();
    }
    // Every text a control of the dialog holds.
    QStringList controlTexts() const {
        QStringList out;
        for (auto* e : d->findChildren<QLineEdit*>()) out << e->text();
        for (auto* m : d->findChildren<QPlainTextEdit*>()) out << m->toPlainText();
        return out;
    }
    // Gives the whole table in ID order, so a surplus row fails a comparison as surely as a wrong
    // one. The time of sending cannot be known exactly; only its date is checked, and a mismatch
    // appends a field that no expected row has.
    QStringList sentRows() {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT C_DXLB, C_DXNR, I_FSHM, C_FSQK, D_CJRQ, C_CZYG, T_FSSJ FROM ") + sms::kSentTable +
               QStringLiteral(" ORDER BY ID"));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 6; ++i) r << q.value(i).toString();
            if (!q.value(6).toString().startsWith(todayText())) r << QStringLiteral("bad time");
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
    // The expected counterpart of a sentRows entry, with the fields in the same order; a change to
    // the SELECT there needs the same change here.
    QString sentRow(const QString& outcome, const QString& text = QStringLiteral("您的空调已修好，请取件"),
                    const QString& numbers = kNumbers) {
        return QStringList{QStringLiteral("维修业务"), text, numbers, outcome, todayText(), QStringLiteral("admin")}.join(
            QLatin1Char('|'));
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        d.reset();
        fx.reset();
    }
    // A new provider for each case, so requests, balances and prepared replies do not carry over
    // to the next.
    void init() {
        fx->reset();
        provider = std::make_unique<SmsStandIn>();
        provider->addAccount(QStringLiteral("shop"), kPassword);
    }
    // The dialog holds the provider's address, so it is closed before the provider goes.
    void cleanup() {
        d.reset();
        provider.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    // The stored account goes out without its password entering a control.
    void sendWithTheStoredAccount() {
        storeAccount(QStringLiteral("shop"), kPassword);
        open();
        QCOMPARE(d->euid->text(), QStringLiteral("shop"));
        // The box stays empty although a password is stored; the request checked further down
        // carries it all the same.
        QVERIFY(d->epwd->text().isEmpty());
        QCOMPARE(d->econtent->toPlainText(), QStringLiteral("您的空调已修好，请取件"));
        QVERIFY(!d->SpeedButton1->isEnabled());  // no presets
        for (const QString& t : controlTexts()) QVERIFY2(!t.contains(kPassword), qPrintable(t));

        fx->dialogs->answerQuestions({true});
        // One yes produces two boxes, the question and the result.
        d->SpeedButton2Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否发送短信"),
                                                    QStringLiteral("短信发送成功，中心号码：10657120")}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("10657120"));
        QCOMPARE(provider->sent, QStringList{kNumbers + QStringLiteral("|您的空调已修好，请取件")});
        // A reference into the provider's own list, so no further request may be made while it is
        // in use.
        const auto& r = provider->requests.first();
        QCOMPARE(r.params.value(QStringLiteral("uid")), QStringLiteral("shop"));
        QCOMPARE(r.params.value(QStringLiteral("pwd")), kPassword);
        QCOMPARE(r.params.value(QStringLiteral("otime")), QString());
        QCOMPARE(sentRows(), QStringList{sentRow(QStringLiteral("短信发送成功，中心号码：10657120"))});
        for (const QString& t : controlTexts()) QVERIFY2(!t.contains(kPassword), qPrintable(t));
        // Sending writes no operation-log row.
        QVERIFY(fx->logRows().isEmpty());
    }

    // Four characters or more: the centre number; fewer: the refusal's reason.
    void replyLengthDecides_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("failure code") << "-1" << "短信发送失败，原因：-1" << int(ui::Icon::Warning);
        QTest::newRow("three characters") << "-10" << "短信发送失败，原因：-10" << int(ui::Icon::Warning);
        // The reply is trimmed before it is measured: five characters arrive, two remain, and that
        // is a refusal with 12 as its reason.
        QTest::newRow("short, padded") << "  12 " << "短信发送失败，原因：12" << int(ui::Icon::Warning);
        // The shortest reply that counts as success, one character above the -10 row.
        QTest::newRow("four digits") << "1234" << "短信发送成功，中心号码：1234" << int(ui::Icon::Information);
        // An empty reply is a refusal with nothing after the colon, not a service error, and is
        // recorded like the others.
        QTest::newRow("empty") << "" << "短信发送失败，原因：" << int(ui::Icon::Warning);
    }
    void replyLengthDecides() {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(int, icon);
        storeAccount(QStringLiteral("shop"), kPassword);
        if (reply.isEmpty())
            provider->centreNumber.clear();
        else
            provider->sendReply = reply;
        open();
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
        QCOMPARE(fx->dialogs->last().text, message);
        QCOMPARE(int(fx->dialogs->last().icon), icon);
        // Memo2 shows the reply as it arrived, blanks included, while the box and the stored row
        // hold the trimmed form.
        QCOMPARE(d->Memo2->toPlainText(), reply);
        // Refusals are stored too, with the same sentence in C_FSQK that the user saw.
        QCOMPARE(sentRows(), QStringList{sentRow(message)});
    }

    // A message whose row the server would refuse is not sent (it would be
    // charged and left unrecorded); one at the bound is sent and recorded.
    void tooLongToRecordIsNotSent_data() {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");  // the box refused; empty: sent
        // This character takes three bytes in UTF-8, so 5,461 of them make 16,383 bytes and fit
        // the bound of 16,384, while 5,462 make 16,386 and do not.
        const QString han(1, QChar(0x7EF4));
        QTest::newRow("1,400 numbers") << numbers(1400) << "请取件" << "手机号码";
        QTest::newRow("5,462 characters") << kNumbers << han.repeated(5462) << "短信内容";
        // The most numbers that fit: 16,379 characters, where one more with its comma would make
        // 16,391.
        QTest::newRow("1,365 numbers") << numbers(1365) << "请取件" << "";
        QTest::newRow("5,461 characters") << kNumbers << han.repeated(5461) << "";
    }
    void tooLongToRecordIsNotSent() {
        QFETCH(QString, numbers);
        QFETCH(QString, text);
        QFETCH(QString, box);
        // Raises the balance so that 1,365 recipients can be paid for; otherwise the provider
        // could refuse for lack of credit and hide what is tested.
        provider->addAccount(QStringLiteral("shop"), kPassword, 5000);
        storeAccount(QStringLiteral("shop"), kPassword);
        open(numbers, text);
        // Only a message within the bound gets as far as the question. An answer queued for the
        // others would remain and fail cleanup.
        if (box.isEmpty()) fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
        if (!box.isEmpty()) {
            QCOMPARE(fx->dialogs->texts(),
                     QStringList{box + QStringLiteral("过长（最多 16384 个字母或数字，约 5461 个汉字）")});
            QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
            // Focus lands in the box that has to be shortened.
            QCOMPARE(d->focusWidget(), box == QStringLiteral("手机号码") ? d->emobno : d->econtent);
            // No request and an untouched balance show that the length is checked before anything
            // goes out.
            QVERIFY(provider->requests.isEmpty());
            QCOMPARE(provider->balance(QStringLiteral("shop")), 5000);
            QVERIFY(sentRows().isEmpty());
            return;
        }
        const QString outcome = QStringLiteral("短信发送成功，中心号码：10657120");
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否发送短信"), outcome}));
        // The charge is one unit a recipient, counted as commas plus one: 1,365 numbers leave
        // 3,635, and the long text to two numbers leaves 4,998, so length adds nothing.
        QCOMPARE(provider->balance(QStringLiteral("shop")), 5000 - int(numbers.count(QLatin1Char(',')) + 1));
        QCOMPARE(sentRows(), QStringList{sentRow(outcome, text, numbers)});
    }

    // The provider refuses an account it does not know, also the empty one
    // sent when no account is stored.
    void providerRefusesTheAccount_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("uid");
        // Without a stored account the dialog still sends, with an empty name and password, and
        // leaves the refusal to the provider.
        QTest::newRow("no account row") << false << "";
        QTest::newRow("wrong stored password") << true << "shop";
    }
    void providerRefusesTheAccount() {
        QFETCH(bool, stored);
        QFETCH(QString, uid);
        // Differs from the password given to the provider in init, so the client's copy is the
        // wrong one.
        if (stored) storeAccount(QStringLiteral("shop"), QStringLiteral("old"));
        open();
        QCOMPARE(d->euid->text(), uid);
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("短信发送失败，原因：-2"));
        QCOMPARE(provider->requests.first().params.value(QStringLiteral("uid")), uid);
        QCOMPARE(provider->requests.first().params.value(QStringLiteral("pwd")), stored ? QStringLiteral("old") : QString());
        // The provider accepted no message, yet the client stores a row, because a refusal is an
        // answer too.
        QVERIFY(provider->sent.isEmpty());
        QCOMPARE(sentRows().size(), 1);
    }

    // The stored password goes only with the stored account's name; a
    // typed one goes as typed.
    void whichPasswordGoes_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // The empty password box does not fall back on the stored password here, which keeps
        // shop's password from going out under another name.
        QTest::newRow("another account typed") << "other" << "" << "";
        // The name is trimmed for the comparison with the stored one but not for the request, so
        // the stored password goes out with uid still padded.
        QTest::newRow("stored name with blanks") << " shop " << "" << kPassword;
        // A typed password wins over the stored one even for the stored name, and keeps its
        // blanks.
        QTest::newRow("typed password") << "shop" << " typed " << " typed ";
    }
    void whichPasswordGoes() {
        QFETCH(QString, uid);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        storeAccount(QStringLiteral("shop"), kPassword);
        open();
        d->euid->setText(uid);
        d->epwd->setText(typed);
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
        const auto& r = provider->requests.first();
        QCOMPARE(r.params.value(QStringLiteral("uid")), uid);  // as it stands, not trimmed
        QCOMPARE(r.params.value(QStringLiteral("pwd")), sent);
    }

    // The answer column tells whether the send question is reached; where it is, the case answers
    // No. The other two rows stop at an empty box before any question.
    void refusedBeforeSending_data() {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no numbers") << "" << "hi" << false << QStringList{"请输入手机号码"};
        QTest::newRow("no text") << "138" << "" << false << QStringList{"请输入短信内容"};
        QTest::newRow("answered no") << "138" << "hi" << true << QStringList{"是否发送短信"};
    }
    void refusedBeforeSending() {
        QFETCH(QString, numbers);
        QFETCH(QString, text);
        QFETCH(bool, answer);
        QFETCH(QStringList, shown);
        storeAccount(QStringLiteral("shop"), kPassword);
        open(numbers, text);
        if (answer) fx->dialogs->answerQuestions({false});
        d->SpeedButton2Click();
        QCOMPARE(fx->dialogs->texts(), shown);
        if (!answer) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QVERIFY(provider->requests.isEmpty());
        QVERIFY(sentRows().isEmpty());
    }

    // A fault, an unreachable provider, a reply of entity references or a
    // redirect holding a result: the default error box, nothing stored.
    void serviceErrorStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("error");
        QTest::newRow("fault") << "fault" << "服务返回错误：服务暂停";
        QTest::newRow("nobody listens") << "nobody" << "服务连接失败：";
        QTest::newRow("entity references") << "entities" << "服务的回复无法识别";
        QTest::newRow("redirect holding a result") << "redirect" << "服务的回复状态异常：HTTP 307";
    }
    void serviceErrorStoresNothing() {
        QFETCH(QString, how);
        QFETCH(QString, error);
        storeAccount(QStringLiteral("shop"), kPassword);
        open();
        // The two halves of a well-formed reply; a result placed between them would normally be
        // read as the provider's answer.
        const QByteArray env = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                               "<SendMessagesResponse xmlns=\"http://tempuri.org/\"><SendMessagesResult>";
        const QByteArray end = "</SendMessagesResult></SendMessagesResponse></soap:Body></soap:Envelope>";
        QTcpServer probe;
        if (how == QLatin1String("fault")) {
            provider->faultText = QStringLiteral("服务暂停");
        } else if (how == QLatin1String("nobody")) {
            // Port 0 lets the system choose a free port.
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            // The port has to be read while the probe still listens, since serverPort gives 0
            // afterwards.
            d->service_url->setText(QStringLiteral("http://127.0.0.1:%1/Service.asmx").arg(probe.serverPort()));
            // Closing it leaves an address at which nobody answers, so the connection itself
            // fails.
            probe.close();
        } else if (how == QLatin1String("entities")) {
            // An entity of 4,000 characters referenced 2,000 times would grow to 8,000,000 once
            // expanded, from a reply of little more than 10,000 bytes. The client has to reject it
            // as unrecognisable.
            provider->rawReply = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"" + QByteArray(4000, '1') + "\">]>" +
                                 env + QByteArray("&a;").repeated(2000) + end;
        } else {
            // The body alone would pass as a success, its result having eight characters, so only
            // the status can be the reason for rejecting it.
            provider->rawReply = env + "10657120" + end;
            provider->rawStatus = 307;
        }
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
        const auto last = fx->dialogs->last();
        QCOMPARE(last.kind, ScriptedDialogs::Kind::ErrorBox);
        // Compares the beginning only, because the row for the dead address gives just the fixed
        // part of its message.
        QVERIFY2(last.text.startsWith(error), qPrintable(last.text));
        QVERIFY2(!last.text.contains(kPassword), qPrintable(last.text));
        // This is what separates an error from a refusal: no reply to show and no row, whereas a
        // refusal leaves both.
        QVERIFY(d->Memo2->toPlainText().isEmpty());
        QVERIFY(sentRows().isEmpty());
    }

    // A preset or a signature box rebuilds the message from the base text,
    // replacing what was typed.
    void signatureRebuildsTheText_data() {
        QTest::addColumn<bool>("company");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << false << false << "请来取件";
        QTest::newRow("company") << true << false << "请来取件  家电维修服务中心";
        QTest::newRow("telephone") << false << true << "请来取件，服务热线：0571-88886666";
        // The order is fixed: the company after two blanks, then the telephone after a full-width
        // comma.
        QTest::newRow("both") << true << true << "请来取件  家电维修服务中心，服务热线：0571-88886666";
    }
    void signatureRebuildsTheText() {
        QFETCH(bool, company);
        QFETCH(bool, phone);
        QFETCH(QString, expected);
        // Works on a copy of the session and installs it before the dialog opens, so that the
        // telephone number is there to be appended.
        SessionInfo s = session::info();
        s.companyPhone = QStringLiteral("0571-88886666");
        DengLuXinXi::instance().setLogin(s);
        fx->exec(QStringLiteral("INSERT INTO ") + sms::kPresetTable + QStringLiteral(" (C_YSNR, C_DXLB) VALUES (?, ?)"),
                 {QStringLiteral("请来取件"), QStringLiteral("维修业务")});
        // Opened with an empty base text, so whatever NR holds later must come from the preset.
        open(kNumbers, QString());
        QVERIFY(d->SpeedButton1->isEnabled());
        d->econtent->setPlainText(QStringLiteral("typed first"));
        d->SpeedButton1->click();
        QCOMPARE(d->NR, QStringLiteral("请来取件"));
        QCOMPARE(d->econtent->toPlainText(), QStringLiteral("请来取件"));
        // Changes the box but not NR. The next click on a signature box rebuilds from NR, and the
        // typed words disappear.
        d->econtent->setPlainText(QStringLiteral("typed again"));
        if (company) d->CheckBox1->click();
        if (phone) d->CheckBox2->click();
        // Ticking and unticking has to lead back to the bare base text, with no trace of the
        // signature.
        if (!company && !phone) {  // ticked and unticked again
            d->CheckBox1->click();
            d->CheckBox1->click();
        }
        QCOMPARE(d->econtent->toPlainText(), expected);
    }

    // 查询状态 and 修改密码 at the provider; the stored copy stays as it was.
    void stateAndPasswordAtTheProvider() {
        storeAccount(QStringLiteral("shop"), kPassword);
        open();
        d->Button1->click();
        QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("账户：shop，余额：100条"));
        // The new password is trimmed before it is sent, as the provider's n3w shows, unlike the
        // password typed for a message.
        d->enewpwd->setText(QStringLiteral(" n3w "));
        d->Button4->click();
        QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("密码修改成功"));
        QCOMPARE(provider->password(QStringLiteral("shop")), QStringLiteral("n3w"));
        // Compares scrambled forms, which works because the same password always gives the same
        // text under one key.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_KHMM FROM ") + sms::kAccountTable).toString(),
                 sms::scramble(kPassword));
        // The stored password is the old one now: the provider refuses it...
        d->Button1->click();
        QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("-2"));
        // ...and takes the new one typed.
        d->epwd->setText(QStringLiteral("n3w"));
        d->Button1->click();
        QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("账户：shop，余额：100条"));
        QVERIFY(fx->dialogs->shown.isEmpty());  // neither asks nor tells
        for (const QString& t : controlTexts()) QVERIFY2(!t.contains(kPassword), qPrintable(t));
    }
};

QTEST_MAIN(TestSmsSender)
#include "tst_smssender.moc"
