/*
 * Drives the monitor window through a simulated telephone box and checks what comes out in three
 * places: the window's labels and dialogs, the diary, and the ini file it shares with the client.
 * Box events travel from the fixture's box to the window and on to the file, while dial requests
 * travel the other way and are picked up by a poll. Each test starts with a fresh fixture in which
 * the box is still closed, so it must be opened before events or dialling mean anything. Box
 * events arrive through the event loop, so a test waits for a visible result or settles the
 * fixture before it checks or takes the next step.
 */
#include "monitor/MediaPlayer.h"
#include "platform/ubox/Wav.h"
#include "support/MonitorFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {
// Sections of the shared ini file. The first holds the last call (BianHao, HaoMa, ShiJian). The
// second holds the status in YunXing and the dial request in HaoMa and KaiQi, so HaoMa means a
// different number depending on the section.
const QString kCall = QStringLiteral("DianHuaJianShi");
const QString kDial = QStringLiteral("BrivonJK");
// The window shows this once it has handled the lifted handset. Tests wait for it before dialling,
// because until then a dial request stays pending and the dial button refuses.
const QString kOffHook = QStringLiteral("摘机，请输入您要拨出的号码");
} // namespace

class tst_LineAdapter : public QObject
{
    Q_OBJECT

    std::unique_ptr<MonitorFixture> fx;

    // Replaces the fixture. Tests that need no shared file, or one with given content, call it
    // again after init() has already made the default one.
    void make(bool withFile = true, const QByteArray& ini = QByteArray())
    {
        // The old fixture goes first. With the assignment alone, the new one would be built while
        // the old one was still alive, and two windows would exist side by side.
        fx.reset();
        fx = std::make_unique<MonitorFixture>(withFile, ini);
    }

private slots:
    void init() { make(); }
    // A dialog the test did not expect fails it here, with the texts in the message. A failed
    // check returns before the reset, and the next make() then drops the fixture.
    void cleanup()
    {
        QVERIFY2(fx->dialogs.unexpected.isEmpty(), qPrintable(fx->dialogs.unexpected.join('\n')));
        fx.reset();
    }

    void openingAndTheStatusMirror()
    {
        TfrmQVLINE* w = fx->w;
        QCOMPARE(w->Edit1->text(), QStringLiteral("Edit1"));
        QCOMPARE(w->Label7->text(), QStringLiteral("等待开启设备.........."));
        w->btnOpen->click();
        // Until the box answers, the client reads that monitoring is not on.
        QCOMPARE(w->Label7->text(), QStringLiteral("正在开启来电硬件，请等待...."));
        QCOMPARE(fx->key(kDial, "YunXing"), QStringLiteral("来电监视没有开启，请开启设备"));
        QCOMPARE(w->memReadAndWrite->toPlainText(), QStringLiteral("0"));
        // The click only starts the opening. The answer comes through the event loop, hence the
        // retrying compare here and the plain ones above.
        QTRY_COMPARE(w->Label7->text(), QStringLiteral("设备找到"));
        QCOMPARE(w->UboxDeviceHandle, fx->box.handle());
        QCOMPARE(fx->key(kDial, "YunXing"), QStringLiteral("设备找到"));

        // Two rings are one change: one diary line, YunXing untouched.
        fx->box.ring();
        fx->box.raise(UBOX_EVENT_RING);
        fx->settle();
        // The settle lets both ring events through before the count, so a second ring line would
        // show up here.
        QCOMPARE(fx->diary(), (QStringList{"正在开启来电硬件，请等待....", "设备找到", "有电话呼入，请注意接听......"}));
        QCOMPARE(fx->key(kDial, "YunXing"), QStringLiteral("设备找到"));
        fx->box.raise(UBOX_EVENT_RESET);
        fx->box.raise(UBOX_EVENT_DEVICE_ERROR, UboxParam{0, "x"});
        fx->box.pressKeys("7");
        fx->box.raise(UBOX_EVENT_LINE_NOT_CONNECTED);
        fx->settle();
        // mid(3) skips the three lines checked above and leaves one line for each of the four
        // events since.
        QCOMPARE(fx->diary().mid(3), (QStringList{"复位", "设备故障：故障代码：退出软件，重插拨硬件，再启动软件",
                                                  "用户按了7键0", "线路悬空"}));
        // Unlike the ring, a disconnected line does reach the client's status.
        QCOMPARE(fx->key(kDial, "YunXing"), QStringLiteral("线路悬空"));
        fx->box.pullOut();
        QTRY_COMPARE(fx->key(kDial, "YunXing"), QStringLiteral("设备已拔出,请接入设备"));
    }

    void callerIdGoesToTheSharedFile()
    {
        QVERIFY(fx->openBox());
        TfrmQVLINE* w = fx->w;
        // Taken before the ring, so it is a lower bound for the stamp inside the id.
        const QDateTime before = QDateTime::currentDateTime();
        fx->box.ring();
        fx->box.callerId("13912345678");
        QTRY_COMPARE(w->Label12->text(), QStringLiteral("13912345678"));
        // The status stays as the ring left it.
        QCOMPARE(w->Edit1->text(), QStringLiteral("有电话呼入，请注意接听......"));
        const QString id = w->Label11->text();
        QVERIFY(id.startsWith(QStringLiteral("LD")));
        // The second of slack lets a stamp without milliseconds pass: with before at 12:00:00.700,
        // a stamp of 12:00:00 is earlier than before but not earlier than 11:59:59.700.
        QVERIFY(SharedFile::idStamp(id) >= before.addSecs(-1));
        QCOMPARE(fx->key(kCall, "BianHao"), id);
        QCOMPARE(fx->key(kCall, "HaoMa"), QStringLiteral("13912345678"));
        QCOMPARE(fx->key(kCall, "ShiJian"), w->Label13->text());
        const QStringList d = fx->diary();
        // A caller id adds two diary lines, the number and then the time, so the number is the
        // last but one.
        QCOMPARE(d.at(d.size() - 2), QStringLiteral("来电号码：13912345678"));
        QVERIFY(d.last().startsWith(QStringLiteral("来电时间：") + before.toString("yyyy-MM-dd")));
    }

    // A withheld caller ("P"), one out of area or one whose id is no
    // telephone number is a call all the same: shown, logged and handed on
    // as the unknown caller, with an id of its own.
    void unknownCallersAreHandedOn_data()
    {
        QTest::addColumn<QByteArray>("callerId");
        QTest::newRow("withheld") << QByteArray("P");
        QTest::newRow("out of area") << QByteArray("O");
        QTest::newRow("markup") << QByteArray("12<b>3</b>");
        // 21 digits, one more than the 20 that are accepted as a telephone number.
        QTest::newRow("too long") << QByteArray("123456789012345678901");
    }

    void unknownCallersAreHandedOn()
    {
        QFETCH(QByteArray, callerId);
        QVERIFY(fx->openBox());
        // A known caller goes first, so that the file holds a number and an id which the unknown
        // caller must replace.
        fx->box.callerId("13912345678");
        QTRY_COMPARE(fx->key(kCall, "HaoMa"), QStringLiteral("13912345678"));
        const QString before = fx->key(kCall, "BianHao");
        fx->box.callerId(callerId);
        // Waits for the id, since only a new id tells the client that there is another call.
        QTRY_VERIFY(fx->key(kCall, "BianHao") != before);
        QCOMPARE(fx->key(kCall, "HaoMa"), QStringLiteral("未知号码"));
        QCOMPARE(fx->key(kCall, "BianHao"), fx->w->Label11->text());
        // Ids are compared as text, so a later id must also sort later as a string.
        QVERIFY(fx->key(kCall, "BianHao") > before);
        QCOMPARE(fx->key(kCall, "ShiJian"), fx->w->Label13->text());
        QCOMPARE(fx->w->Label12->text(), QStringLiteral("未知号码"));
        const QStringList d = fx->diary();
        QCOMPARE(d.at(d.size() - 2), QStringLiteral("来电号码：未知号码"));
    }

    void callerIdsWithinOneSecondGetGrowingIds()
    {
        // No lost call: each caller id gets its own, later id, also when the
        // box raises several within one second.
        QVERIFY(fx->openBox());
        // Starts out empty, which sorts before any id, so the first round passes the comparison
        // too.
        QString prev;
        for (const char* n : {"111", "222", "333", "444"}) {
            fx->box.callerId(n);
            QTRY_COMPARE(fx->w->Label12->text(), QString::fromLatin1(n));
            const QString id = fx->w->Label11->text();
            QVERIFY(SharedFile::idStamp(id).isValid());
            QVERIFY2(id > prev, qPrintable(id + " after " + prev));
            QCOMPARE(fx->key(kCall, "BianHao"), id);
            prev = id;
        }
        // Started again within the same second, the monitor continues after
        // the id the file holds.
        fx->w->Label11->clear();
        fx->box.callerId("666");
        QTRY_COMPARE(fx->w->Label12->text(), QStringLiteral("666"));
        QVERIFY(fx->w->Label11->text() > prev);
    }

    void dialRequestWaitsForTheHandset()
    {
        QVERIFY(fx->openBox());
        // A second access to the same file plays the client's part: it writes the request and
        // reads the status.
        SharedFile client = fx->file();
        QVERIFY(client.writeDialRequest(QStringLiteral("010-10086")));
        // On hook: the request waits.
        fx->pollDial();
        // Still Yes after a poll, so the request is kept and not dropped while the handset is
        // down.
        QCOMPARE(fx->key(kDial, "KaiQi"), QStringLiteral("Yes"));
        QVERIFY(fx->box.dialled().isEmpty());

        fx->box.liftHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), kOffHook);
        // The client reads other words than the window shows: lifting the handset is reported to
        // it as dialling, even before the poll has sent a digit.
        QCOMPARE(client.readStatus(), QStringLiteral("正在拨出中。。。。"));
        fx->pollDial();
        // The '-' only groups the digits: the box dials the rest.
        QCOMPARE(fx->box.dialled(), QByteArray("01010086"));
        QCOMPARE(fx->w->ComboBox1->currentText(), QStringLiteral("010-10086"));
        // Taking the request sets KaiQi to No, which keeps the next poll from dialling it again.
        QCOMPARE(fx->key(kDial, "KaiQi"), QStringLiteral("No"));
        QVERIFY(fx->diary().contains(QStringLiteral("01010086 返回值：0")));
        QTRY_COMPARE(fx->w->Edit1->text(), QStringLiteral("拨号完成"));
        QCOMPARE(client.readStatus(), QStringLiteral("拨号完成。。。。"));
        fx->box.busyTone();
        QTRY_COMPARE(client.readStatus(), QStringLiteral("检测到忙音"));
        fx->box.replaceHandset();
        QTRY_COMPARE(client.readStatus(), QStringLiteral("待机中。。。。"));
        // Done: later ticks dial nothing more.
        fx->box.liftHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), kOffHook);
        fx->pollDial();
        // The digits of the first call are no longer reported by now, so an empty result means
        // that this poll dialled nothing.
        QVERIFY(fx->box.dialled().isEmpty());
        QVERIFY(fx->dialogs.shown.isEmpty());
    }

    // An empty number is answered with a dialog and no diary line, an invalid one with a diary
    // line and no dialog.
    void dialRequestRefusals_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        // QtTest turns a plain literal into a QString, which suits the last two columns. The
        // number column holds a QByteArray and needs the explicit type.
        QTest::newRow("empty") << QByteArray() << "请输入要拨出的号码" << "";
        QTest::newRow("letters") << QByteArray("10086;rm") << "" << "拨号请求的号码不合规，未拨出";
        QTest::newRow("too long") << QByteArray("123456789012345678901") << "" << "拨号请求的号码不合规，未拨出";
        // Nothing is left once blanks, '-' and parentheses are dropped, so this counts as empty
        // and not as invalid.
        QTest::newRow("separators only") << QByteArray("( - )") << "请输入要拨出的号码" << "";
    }

    void dialRequestRefusals()
    {
        QFETCH(QByteArray, number);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        // Written by something other than the client's checked request.
        make(true, "[DianHuaJianShi]\n[BrivonJK]\nHaoMa=" + number + "\nKaiQi=Yes\n");
        QVERIFY(fx->openBox());
        fx->box.liftHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), kOffHook);
        fx->pollDial();
        QVERIFY(fx->box.dialled().isEmpty());
        // A refused request is cleared like a dialled one. Left at Yes, it would be refused again
        // at every poll.
        QCOMPARE(fx->key(kDial, "KaiQi"), QStringLiteral("No"));
        QCOMPARE(fx->dialogs.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
        if (!logged.isEmpty())
            QCOMPARE(fx->diary().last(), logged);
    }

    // What a telephone takes is dialled from the dial box: the pad's own
    // '*' and '#', an extension, blanks, '-' and parentheses grouping it.
    void dialBoxDialsWhatATelephoneTakes_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("dialled");
        QTest::newRow("pad keys") << "*#06#" << QByteArray("*#06#");
        // Blanks, parentheses and '-' go, the leading '+' stays: 14 characters are dialled from 19
        // typed.
        QTest::newRow("grouped") << "+86 (571) 8888-6666" << QByteArray("+8657188886666");
        QTest::newRow("extension") << "0571-88886666#123" << QByteArray("057188886666#123");
    }

    // Dials the same number twice, once with the button and once as a request from the file, and
    // expects the same digits from both ways.
    void dialBoxDialsWhatATelephoneTakes()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, dialled);
        QVERIFY(fx->openBox());
        fx->box.liftHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), kOffHook);
        fx->w->ComboBox1->setCurrentText(number);
        fx->w->SpeedButton14->click();
        QCOMPARE(fx->box.dialled(), dialled);
        QVERIFY(fx->dialogs.shown.isEmpty());
        // The same number as the client's request.
        fx->box.replaceHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), QStringLiteral("待机中......"));
        QVERIFY(fx->file().writeDialRequest(number));
        fx->box.liftHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), kOffHook);
        fx->pollDial();
        QCOMPARE(fx->box.dialled(), dialled);
        QCOMPARE(fx->key(kDial, "KaiQi"), QStringLiteral("No"));
    }

    // Follows the order of the button's checks: valid characters, then an empty number, then the
    // handset. The box is still closed here, so these three are answered without it.
    void dialButtonRefusals()
    {
        TfrmQVLINE* w = fx->w;
        // Not a telephone number: refused before anything else.
        w->ComboBox1->setCurrentText(QStringLiteral("8888;1"));
        w->SpeedButton14->click();
        QCOMPARE(fx->dialogs.last().text,
                 QStringLiteral("电话号码只能由数字、*、#、+组成（可用空格、-和括号分隔），且拨出的号码不超过20位"));
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Warning);
        w->ComboBox1->setCurrentText(QString());
        w->SpeedButton14->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("请输入要拨出的号码"));
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Error);
        QCOMPARE(fx->dialogs.last().caption, QStringLiteral("您好"));
        w->ComboBox1->setCurrentText(QStringLiteral("8888"));
        w->SpeedButton14->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("请先摘机"));
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Warning);
        // Sending without an open box, and to a box pulled out.
        w->btnCallphone->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("设备尚未打开"));
        QVERIFY(fx->openBox());
        fx->box.pullOut();
        // The removal must have reached the window first, since a box that is gone gives another
        // message than one never opened.
        QTRY_COMPARE(w->Edit1->text(), QStringLiteral("设备已拔出,请接入设备"));
        w->btnCallphone->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("没有这个设备，可能设备已经被拔出"));
    }

    void boxErrorsAreWrittenToTheDiary()
    {
        QVERIFY(fx->openBox());
        // The file cannot be written: the diary says so and why.
        QVERIFY(QFile::remove(fx->iniPath()));
        // A folder in the place of the ini file makes every write to that path fail.
        QVERIFY(QDir().mkdir(fx->iniPath()));
        fx->box.callerId("8888");
        fx->settle();
        // The window shows the caller although handing the call on failed.
        QCOMPARE(fx->w->Label12->text(), QStringLiteral("8888"));
        QVERIFY2(fx->diary().last().startsWith(QStringLiteral("来电未能交给客户端：")), qPrintable(fx->diary().last()));
        fx->box.busyTone();
        fx->settle();
        QVERIFY(fx->diary().last().startsWith(QStringLiteral("线路状态未能交给客户端：")));
        QCOMPARE(fx->w->Label7->text(), QStringLiteral("检测到忙音"));
    }

    void withoutTheFileTheWindowStillFollows()
    {
        make(false);
        QVERIFY(fx->openBox());
        fx->box.callerId("8888");
        fx->box.liftHandset();
        fx->settle();
        QCOMPARE(fx->w->Label12->text(), QStringLiteral("8888"));
        QCOMPARE(fx->w->Label7->text(), kOffHook);
        QVERIFY(fx->diary().contains(QStringLiteral("来电号码：8888")));
        fx->pollDial();
        // Neither the events nor the poll may create the missing file.
        QVERIFY(!QFile::exists(fx->iniPath()));
    }

    // Follows one recording from the call through the finished file to playback. Time is moved by
    // the fixture's clock, so lengths and positions can be compared exactly.
    void recordingOfACallPlaysBack()
    {
        // The slash at the end matters, because the file name is appended directly to this text.
        const QString folder = fx->dir.filePath(QStringLiteral("录音")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        SharedFile::MonitorSettings s;
        s.folder = folder;
        QVERIFY(fx->file().writeMonitorSettings(s));
        TfrmQVLINE* w = fx->w;
        QVERIFY(fx->openBox());

        // Not in a call: refused.
        w->SpeedButton15->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("当前不在通话中，不能进行录音"));

        fx->box.liftHandset();
        QTRY_COMPARE(w->Edit1->text(), kOffHook);
        w->ComboBox1->setCurrentText(QStringLiteral("8888"));
        w->SpeedButton14->click();
        // Waits until dialling is done, so that the call stands when the recording is started.
        QTRY_COMPARE(w->Label7->text(), QStringLiteral("拨号完成"));
        w->SpeedButton15->click();
        QCOMPARE(w->SpeedButton15->text(), QStringLiteral("停止电话录音"));
        QCOMPARE(w->edtWaveFile->text(), folder);
        const QString path = fx->box.recordingPath();
        QVERIFY(path.startsWith(folder + QStringLiteral("LD")));
        QVERIFY(path.endsWith(QStringLiteral("_8888.wav")));
        QCOMPARE(fx->diary().last(), QStringLiteral("0"));

        // A key in the call is a tone, the dial box stays.
        w->padKeys[4]->click();
        // padKeys counts from 0, so index 4 is the key 5. It is added to the digits already sent:
        // 8888 becomes 88885.
        QCOMPARE(fx->box.dialled(), QByteArray("88885"));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("8888"));

        // A call of 2.5 s; hanging up ends the recording.
        fx->advance(2500);
        fx->box.replaceHandset();
        QTRY_COMPARE(w->Label7->text(), QStringLiteral("待机中......"));
        QVERIFY(fx->box.recordingPath().isEmpty());
        QCOMPARE(w->SpeedButton15->text(), QStringLiteral("开始电话录音"));
        // Read only after hanging up has ended the recording, when the header can state the full
        // length.
        const wav::Info info = wav::readInfo(path);
        QVERIFY(info.valid);
        QCOMPARE(int(info.format), int(wav::ALaw));
        QCOMPARE(info.durationMs, qint64(2500));

        // Played back over its whole length.
        fx->dialogs.answerFiles({path});
        w->btnBrowse->click();
        QCOMPARE(w->Edit2->text(), path);
        // The track bar counts in milliseconds, the same unit as durationMs.
        QCOMPARE(w->TrackBar1->maximum(), 2500);
        QCOMPARE(w->MediaPlayer1->mode(), MediaPlayer::Mode::Playing);
        fx->advance(1000);
        // Called directly in place of a timer tick. The track bar follows the player only when
        // this runs.
        w->Timer1Timer();
        QCOMPARE(w->TrackBar1->value(), 1000);
        w->btnPause->click();
        fx->advance(5000);
        w->Timer1Timer();
        // The 5000 ms that passed during the pause do not count.
        QCOMPARE(w->TrackBar1->value(), 1000);
        w->btnPause->click(); // resumes
        fx->advance(5000);
        w->Timer1Timer();
        // Resumed at 1000, another 5000 ms would lead to 6000. The position stops at the length of
        // 2500 and the player with it.
        QCOMPARE(w->TrackBar1->value(), 2500);
        QCOMPARE(w->MediaPlayer1->mode(), MediaPlayer::Mode::Stopped);
        // At the end, play starts over.
        w->btnPlay->click();
        fx->advance(300);
        w->Timer1Timer();
        QCOMPARE(w->TrackBar1->value(), 300);
        w->btnStop->click();
        w->Timer1Timer();
        // Stop goes back to the start, while pause kept the position.
        QCOMPARE(w->TrackBar1->value(), 0);
        // A deleted file is no recording.
        QVERIFY(QFile::remove(path));
        w->btnPlay->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("当前没有录音文件"));
    }

    void theDialBoxNeverLeadsOutOfTheFolder()
    {
        const QString folder = fx->dir.filePath(QStringLiteral("rec")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        SharedFile::MonitorSettings s;
        s.folder = folder;
        QVERIFY(fx->file().writeMonitorSettings(s));
        QVERIFY(fx->openBox());
        fx->box.liftHandset();
        QTRY_COMPARE(fx->w->Edit1->text(), kOffHook);
        fx->w->ComboBox1->setCurrentText(QStringLiteral("8888"));
        fx->w->SpeedButton14->click();
        QTRY_COMPARE(fx->w->Label7->text(), QStringLiteral("拨号完成"));
        // Changed after dialling and before recording. Used as it stands in the file name, this
        // text would lead two folders up from the recording folder.
        fx->w->ComboBox1->setCurrentText(QStringLiteral("../../x/8888"));
        fx->w->SpeedButton15->click();
        const QString path = fx->box.recordingPath();
        QVERIFY(path.startsWith(folder));
        // 8888 is both the number dialled and the last part of the text typed, so this ending is
        // expected from either.
        QVERIFY(path.endsWith(QStringLiteral("_8888.wav")));
        QVERIFY(!path.contains(QStringLiteral("..")));
        // The second click ends the recording, this time without hanging up, and the file must be
        // complete all the same.
        fx->w->SpeedButton15->click();
        QVERIFY(fx->box.recordingPath().isEmpty());
        QVERIFY(wav::readInfo(path).valid);
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_LineAdapter)
#include "tst_lineadapter.moc"
