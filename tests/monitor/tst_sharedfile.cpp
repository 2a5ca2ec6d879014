/*
 * Checks the ini file through which the monitor and its client pass calls, dial requests and
 * status texts: what may be written, in which order the keys land and what a reader gets back.
 * init() puts a file with two empty sections at the same path before every test row, because
 * SharedFile refuses to create a missing one. Results are read as raw bytes where order or an
 * unchanged file matters, and through SharedFile where values matter. One test runs two writers on
 * two threads, held in step by the IniFile write hooks, to show that neither loses the other's
 * keys.
 */
#include "monitor/SharedFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

class tst_SharedFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // Gives an empty array both for an empty file and for one that cannot be opened, so whether
    // the file exists is asked separately with QFile::exists().
    static QByteArray content(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("QVDESKID.ini"));
        QFile::remove(m_path);
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The sections are there but hold no keys. The text is flushed when f goes out of scope,
        // before the test opens the path.
        f.write("[DianHuaJianShi]\n[BrivonJK]\n");
    }

    void missingFileIsNeverCreated()
    {
        QFile::remove(m_path);
        SharedFile f(m_path);
        QVERIFY(!f.exists());
        // The numbers and the status used here are accepted in other tests, so the refusals come
        // from the missing file alone. The exists() check after the writes covers them together.
        QVERIFY(!f.writeCall({QStringLiteral("LD20240301120000"), QStringLiteral("8888"), QString()}));
        QVERIFY(!f.writeDialRequest(QStringLiteral("8888")));
        QVERIFY(!f.mirrorStatus(QStringLiteral("拨号完成")));
        QVERIFY(!f.writeMonitorExit());
        QVERIFY(!f.writeMonitorSettings({}));
        QVERIFY(!QFile::exists(m_path));
        // A file without the keys reads as empty texts.
        QCOMPARE(f.readCall().id, QString());
        QVERIFY(!f.readDialRequest().waiting);
        QVERIFY(!f.openBoxAtStart());
    }

    // An id is LD and the time to the second. If that is not later than the last id, the last id
    // plus one second is taken: at 12:00:00.900 after LD20240301120000 the result is
    // LD20240301120001.
    void callIdsGrowWithinOneSecond_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("id");
        QTest::newRow("first") << "2024-03-01 12:00:00.400" << "" << "LD20240301120000";
        QTest::newRow("later") << "2024-03-01 12:00:05.000" << "LD20240301120000" << "LD20240301120005";
        QTest::newRow("same second") << "2024-03-01 12:00:00.900" << "LD20240301120000" << "LD20240301120001";
        QTest::newRow("third in it") << "2024-03-01 12:00:00.950" << "LD20240301120001" << "LD20240301120002";
        // The step is made on the time and not on the digits: 235959 plus one second carries into
        // the next day.
        QTest::newRow("over midnight") << "2024-03-01 23:59:59.100" << "LD20240301235959" << "LD20240302000000";
        // With the clock an hour back, ids go on from the last one, 12:00:00 to 12:00:01, and so
        // keep growing.
        QTest::newRow("clock set back") << "2024-03-01 11:00:00.000" << "LD20240301120000" << "LD20240301120001";
        // A last id that cannot be read as a time is ignored, and the current time is used as it
        // is.
        QTest::newRow("foreign last") << "2024-03-01 12:00:00.000" << "LDxyz" << "LD20240301120000";
    }

    void callIdsGrowWithinOneSecond()
    {
        QFETCH(QString, now);
        QFETCH(QString, last);
        QFETCH(QString, id);
        const QDateTime t = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        QVERIFY(t.isValid());
        QCOMPARE(SharedFile::callId(t, last), id);
        // The first 19 characters are the date and time without the milliseconds.
        QCOMPARE(SharedFile::callTime(t), now.left(19));
    }

    void callWrittenMarkerLast()
    {
        SharedFile f(m_path);
        QVERIFY(f.writeCall({QStringLiteral("LD20240301120000"), QStringLiteral("+86-13800138000"),
                             QStringLiteral("2024-03-01 12:00:00")}));
        const QByteArray text = content(m_path);
        const int n = text.indexOf("HaoMa="), t = text.indexOf("ShiJian="), b = text.indexOf("BianHao=");
        // indexOf() gives -1 for a missing key, so n >= 0 is needed; with the two comparisons it
        // proves all three keys present. The id comes last, so whoever reads down to it has
        // already passed its number and time.
        QVERIFY(n >= 0 && n < t && t < b);
        // A new object reads the values, so they come from the file and not from anything f may
        // have kept.
        const SharedFile::Call c = SharedFile(m_path).readCall();
        QCOMPARE(c.id, QStringLiteral("LD20240301120000"));
        QCOMPARE(c.number, QStringLiteral("+86-13800138000"));
        QCOMPARE(c.time, QStringLiteral("2024-03-01 12:00:00"));
        QVERIFY(f.writeCallId(QString()));
        QCOMPARE(f.readCallId(), QString());
        QCOMPARE(f.readCall().number, QStringLiteral("+86-13800138000")); // data keys stay
    }

    void numbersAreCheckedBeforeTheyAreWritten_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("digits") << "13800138000" << true;
        QTest::newRow("plus minus") << "+86-10-8888" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("twenty") << "12345678901234567890" << true;
        QTest::newRow("twenty-one") << "123456789012345678901" << false;
        // Written as it stands, this text would put a second BianHao line into the file and so
        // forge a call id.
        QTest::newRow("line break") << "8888\r\nBianHao=LD1" << false;
        QTest::newRow("letters") << "8888abc" << false;
        QTest::newRow("markup") << "<b>8</b>" << false;
        QTest::newRow("space") << "88 88" << true;
        QTest::newRow("star and hash") << "*#06#" << true;
        QTest::newRow("extension") << "0571-88886666#123" << true;
        QTest::newRow("parentheses") << "+86 (571) 8888-6666" << true;
        QTest::newRow("twenty dialled, grouped") << "(0571) 8888-6666-12345678" << true;
        // Separators do not count towards the twenty: 0571, 8888, 6666 and nine more digits make
        // 21, one too many, while the row above has exactly 20.
        QTest::newRow("twenty-one dialled, grouped") << "(0571) 8888-6666-123456789" << false;
        QTest::newRow("tab") << "8888\t1" << false;
        QTest::newRow("comma pause") << "8888,1" << false;
        // 37 blanks and four digits make 41 characters. Only four would be dialled, so the whole
        // text has a length limit of its own.
        QTest::newRow("forty-one characters") << QString(37, QLatin1Char(' ')) + "8888" << false;
        // QChar::isDigit() accepts these characters, so the check has to compare with the ASCII
        // digits.
        QTest::newRow("fullwidth digit") << "８８" << false;
    }

    // Blanks, '-' and parentheses only group: the rest is dialled.
    void dialledCharacters_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("dialled");
        QTest::newRow("grouped") << "+86 (571) 8888-6666" << "+8657188886666";
        QTest::newRow("pad keys") << "*#06#" << "*#06#";
        // Nothing is left to dial; callerNumbers_data() therefore expects a text like this to
        // become the unknown caller.
        QTest::newRow("separators only") << " - " << "";
    }

    void dialledCharacters()
    {
        QFETCH(QString, number);
        QFETCH(QString, dialled);
        QCOMPARE(SharedFile::dialled(number), dialled);
    }

    // A withheld caller or one whose id is not a telephone number is still a
    // call: it is kept as the unknown caller.
    void callerNumbers_data()
    {
        QTest::addColumn<QString>("callerId");
        QTest::addColumn<QString>("kept");
        QTest::newRow("number") << "13912345678" << "13912345678";
        // An accepted number is kept as it was received, with its separators, and not reduced to
        // what would be dialled.
        QTest::newRow("grouped") << "0571-8888 6666" << "0571-8888 6666";
        QTest::newRow("withheld") << "P" << "未知号码";
        QTest::newRow("out of area") << "O" << "未知号码";
        QTest::newRow("none") << "" << "未知号码";
        QTest::newRow("letters in it") << "8888abc" << "未知号码";
        QTest::newRow("separators only") << "--" << "未知号码";
        // A number over the limit is replaced as a whole; cutting it to twenty digits would show a
        // caller who does not exist.
        QTest::newRow("too long") << "123456789012345678901" << "未知号码";
        QTest::newRow("a line") << "8888\nBianHao=LD1" << "未知号码";
    }

    void callerNumbers()
    {
        QFETCH(QString, callerId);
        QFETCH(QString, kept);
        QCOMPARE(SharedFile::callerNumber(callerId), kept);
        SharedFile f(m_path);
        // Whatever callerNumber() returns must also pass writeCall(), including 未知号码, which has no
        // dialling character in it.
        QVERIFY(f.writeCall({QStringLiteral("LD20240301120000"), SharedFile::callerNumber(callerId),
                             QStringLiteral("2024-03-01 12:00:00")}));
        QCOMPARE(SharedFile(m_path).readCall().number, kept);
        QVERIFY(SharedFile::callerAllowed(kept));
        // Only the monitor's own word for it: other text is still refused.
        QVERIFY(!SharedFile::callerAllowed(QStringLiteral("未知")));
        QVERIFY(!f.writeCall({QStringLiteral("LD20240301120001"), QStringLiteral("未知"), QString()}));
    }

    void numbersAreCheckedBeforeTheyAreWritten()
    {
        QFETCH(QString, number);
        QFETCH(bool, allowed);
        QCOMPARE(SharedFile::numberAllowed(number), allowed);
        SharedFile f(m_path);
        // Both writers must give the same verdict as numberAllowed(), and a refusal must leave the
        // file as it was, byte for byte.
        const QByteArray before = content(m_path);
        QCOMPARE(f.writeDialRequest(number), allowed);
        QCOMPARE(f.writeCall({QStringLiteral("LD20240301120000"), number, QStringLiteral("2024-03-01 12:00:00")}),
                 allowed);
        if (!allowed) {
            QCOMPARE(content(m_path), before);
            QVERIFY(!f.errorString().isEmpty());
        } else {
            QCOMPARE(f.readDialRequest().number, number);
            // Holds for the empty number too: the flag decides whether a request is waiting, not
            // the number.
            QVERIFY(f.readDialRequest().waiting);
        }
    }

    void theIniWriterRefusesLineBreaks()
    {
        // What the number check does not cover (a folder, a status) still
        // cannot add a line to the file.
        SharedFile f(m_path);
        const QByteArray before = content(m_path);
        SharedFile::MonitorSettings s;
        // Written unchecked, this folder would open the dial section and set its flag, and a mere
        // setting would become a dial request.
        s.folder = QStringLiteral("/rec/\n[BrivonJK]\nKaiQi=Yes");
        QVERIFY(!f.writeMonitorSettings(s));
        QVERIFY(!content(m_path).contains("KaiQi=Yes"));
        QVERIFY(!f.readDialRequest().waiting);
        Q_UNUSED(before)
    }

    // A writer that reads the file while another one writes keeps the
    // other's keys: the second writer, running between the first one's read
    // and its replacement of the file, waits for the first one's lock.
    void aWriteBetweenReadAndReplaceIsKept_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("status mirrored") << "status";
        QTest::newRow("request done") << "done";
        QTest::newRow("call handed on") << "call";
    }

    void aWriteBetweenReadAndReplaceIsKept()
    {
        QFETCH(QString, first);
        // The hooks are shared by every IniFile in the process, so both threads run through them.
        // That is why each hook asks which thread it is in, and why they are cleared at the end.
        IniFile::WriteHooks& hooks = IniFile::writeHooks();
        const std::thread::id firstThread = std::this_thread::get_id();
        std::mutex m;
        std::condition_variable cv;
        bool secondDone = false, secondWaits = false, secondRan = false, secondWrote = false;
        std::thread second;
        // Called when a writer finds the lock taken. For the second writer this is the sign that
        // it really is held up.
        hooks.lockBusy = [&](const QString&) {
            if (std::this_thread::get_id() == firstThread)
                return;
            std::lock_guard<std::mutex> l(m);
            secondWaits = true;
            cv.notify_all();
        };
        hooks.afterRead = [&](const QString&) {
            // Once, in the first writer: the client asks to dial meanwhile.
            if (std::this_thread::get_id() != firstThread || secondRan)
                return;
            secondRan = true;
            // Needs its own thread: called directly, the write would wait for a lock that this
            // thread gives up only after the hook has returned.
            second = std::thread([&] {
                // The write runs before m is taken, because lockBusy locks m on this same thread
                // while the write waits.
                const bool ok = SharedFile(m_path).writeDialRequest(QStringLiteral("(0571) 8888-6666"));
                std::lock_guard<std::mutex> l(m);
                secondWrote = ok;
                secondDone = true;
                cv.notify_all();
            });
            std::unique_lock<std::mutex> l(m);
            // Normally secondWaits ends this, and the first writer goes on to replace the file.
            // secondDone covers a writer that was not held up, so that the test fails on a lost
            // key instead of hanging. The condition also holds if the notice came before the wait
            // began.
            cv.wait(l, [&] { return secondDone || secondWaits; });
        };
        SharedFile monitor(m_path);
        bool ok = false;
        if (first == QLatin1String("status"))
            ok = monitor.mirrorStatus(QStringLiteral("拨号完成"));
        else if (first == QLatin1String("done"))
            ok = monitor.writeDialDone();
        else
            ok = monitor.writeCall({QStringLiteral("LD20240301120000"), QStringLiteral("8888"),
                                    QStringLiteral("2024-03-01 12:00:00")});
        // Joined before any check, as a failing QVERIFY returns and destroying a thread that is
        // still joinable ends the program. It also settles the flags that are read below without
        // the mutex.
        second.join();
        // Must happen while the captured locals still exist; a later write would otherwise call
        // into variables that are gone.
        hooks = {};
        QVERIFY(ok);
        QVERIFY(secondRan);
        QVERIFY(secondWrote);
        // The request stands whole: its number and its flag.
        const SharedFile::DialRequest r = SharedFile(m_path).readDialRequest();
        QCOMPARE(r.number, QStringLiteral("(0571) 8888-6666"));
        // In the "done" row both writers set this flag. Yes can only stand if the request was
        // applied after the first writer's change and not overwritten by it.
        QVERIFY(r.waiting);
        // And the first writer's key too.
        if (first == QLatin1String("status"))
            QCOMPARE(SharedFile(m_path).readStatus(), QStringLiteral("拨号完成。。。。"));
        if (first == QLatin1String("call"))
            QCOMPARE(SharedFile(m_path).readCall().number, QStringLiteral("8888"));
        // No lock file is left behind.
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".lock")));
    }

    void dialRequestOrderAndExit()
    {
        SharedFile f(m_path);
        QVERIFY(f.writeDialRequest(QStringLiteral("10086")));
        const QByteArray text = content(m_path);
        // The flag is to a request what the id is to a call: it follows the data it announces.
        QVERIFY(text.indexOf("HaoMa=10086") < text.indexOf("KaiQi=Yes"));
        QCOMPARE(f.readDialFlag(), QStringLiteral("Yes"));
        QVERIFY(f.writeDialDone());
        QVERIFY(!f.readDialRequest().waiting);
        QVERIFY(f.writeDialRequest(QStringLiteral("10010")));
        // The request for 10010 is still waiting here, so the exit has to take its flag from Yes
        // to No.
        QVERIFY(f.writeMonitorExit());
        QCOMPARE(f.readDialFlag(), QStringLiteral("No"));
        QCOMPARE(f.readStatus(), QStringLiteral("设备打开中。。。。"));
        QCOMPARE(f.readDialRequest().number, QStringLiteral("10010")); // never cleared
    }

    // An empty client text means that the status is not passed on. The match is exact: one blank
    // after 拨号完成 is enough to miss it.
    void statusMap_data()
    {
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QString>("client");
        QTest::newRow("idle") << "待机中......" << "待机中。。。。";
        QTest::newRow("off hook") << "摘机，请输入您要拨出的号码" << "正在拨出中。。。。";
        QTest::newRow("dialled") << "拨号完成" << "拨号完成。。。。";
        QTest::newRow("recording") << "正在录音" << "正在录音中。。。。";
        QTest::newRow("busy") << "检测到忙音" << "检测到忙音";
        QTest::newRow("removed") << "设备已拔出,请接入设备" << "设备已拔出,请接入设备";
        QTest::newRow("no line") << "线路悬空" << "线路悬空";
        QTest::newRow("found") << "设备找到" << "设备找到";
        QTest::newRow("opening") << "正在开启来电硬件，请等待...." << "来电监视没有开启，请开启设备";
        QTest::newRow("ringing") << "有电话呼入，请注意接听......" << "";
        QTest::newRow("config") << "正在开启配置模式，请等待...." << "";
        QTest::newRow("polarity") << "线路反极" << "";
        QTest::newRow("near miss") << "拨号完成 " << "";
    }

    void statusMap()
    {
        QFETCH(QString, monitor);
        QFETCH(QString, client);
        QCOMPARE(SharedFile::statusForClient(monitor), client);
        SharedFile f(m_path);
        // A known status goes in first, so that a text without a counterpart can be seen to return
        // false and leave that status standing.
        QVERIFY(f.mirrorStatus(QStringLiteral("设备找到")));
        QCOMPARE(f.mirrorStatus(monitor), !client.isEmpty());
        QCOMPARE(f.readStatus(), client.isEmpty() ? QStringLiteral("设备找到") : client);
    }

    void monitorSettingsInOrder()
    {
        SharedFile f(m_path);
        SharedFile::MonitorSettings s;
        s.startWithSystem = true;
        s.openBoxAtStart = true;
        s.folder = QStringLiteral("/home/录音/");
        QVERIFY(f.writeMonitorSettings(s));
        const QByteArray text = content(m_path);
        QVERIFY(text.indexOf("KaiQi=1") < text.indexOf("SheBei=1"));
        QVERIFY(text.indexOf("SheBei=1") < text.indexOf("WeiZhi="));
        QVERIFY(f.openBoxAtStart());
        // The folder has Chinese characters in it, so this also checks that they survive being
        // written and read back.
        QCOMPARE(f.recordingFolder(), s.folder);
        // The two KaiQi keys do not meet.
        QVERIFY(!f.readDialRequest().waiting);
        // Only "1" counts as set.
        QFile raw(m_path);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write("[DianHuaJianShi]\nSheBei=Yes\nKaiQi=true\n");
        // Closing flushes the text; without it the object below could read a file that is still
        // empty.
        raw.close();
        const SharedFile::MonitorSettings r = SharedFile(m_path).readMonitorSettings();
        QVERIFY(!r.openBoxAtStart);
        QVERIFY(!r.startWithSystem);
    }
};

QTEST_MAIN(tst_SharedFile)
#include "tst_sharedfile.moc"
