/*
 * Calls the timer handlers of a NewestCallPoll by hand, so that no test waits for a real interval.
 * A test plays the phone-line monitor by writing keys into a temporary settings file, ticks the
 * poll, then looks at the signal count, the notice label, the stored rows and the dialogs. The
 * updater and monitor tests work with real processes: shell scripts that leave a line in a marker
 * file, and copies of sleep run under the name the poll looks for. One fixture serves the whole
 * run, while init gives every test a new folder and settings file and cleanup takes back the
 * program folder override.
 */
#include "client/frame/CallPoll.h"
#include "client/kit/Data.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Process.h"
#include "support/ClientFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Must match the section that init writes into the settings file, since the old call's keys are
// read and overwritten under this name.
const QString kSec = QStringLiteral("DianHuaJianShi");
const QString kTable = QStringLiteral("BGZX_KehuLaiDianXiangXi_SJB");

// A copy of sleep running under the given file name until destroyed.
class RunningCopy {
public:
    // A failed copy leaves the process unstarted and raises nothing, so a test has to check
    // running() before it relies on the name being in use.
    RunningCopy(const QString& dir, const QString& fileName)
    {
        const QString path = QDir(dir).filePath(fileName);
        if (QFile::copy(QStringLiteral("/bin/sleep"), path)) {
            // Sixty seconds is longer than a test row needs; the destructor normally ends the
            // process well before that.
            m_proc.start(path, {QStringLiteral("60")});
            m_proc.waitForStarted();
        }
    }
    // The wait matters as much as the kill: a process that is still ending could be found by the
    // next data row, which looks for the same names.
    ~RunningCopy()
    {
        m_proc.kill();
        m_proc.waitForFinished();
    }
    bool running() const { return m_proc.state() == QProcess::Running; }

private:
    QProcess m_proc;
};

// A script that appends its own name, its folder and its arguments to a marker.
void writeMarkerScript(const QString& path, const QString& marker)
{
    QFile f(path);
    // QVERIFY returns only from this helper: a failure marks the test as failed, but the calling
    // test runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Appending means that two starts leave two lines, so a double start shows up. With no
    // arguments the line still ends in the blank before $*, as in "QVLINE.dll /tmp/x/work ". The
    // marker path sits in single quotes and so must not contain one.
    f.write("#!/bin/sh\necho \"$(basename \"$0\") $(pwd) $*\" >> '" + QFile::encodeName(marker) + "'\n");
    // Closing writes out the buffered text and gives up the write handle before anything tries to
    // run the script.
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A file that cannot be opened gives an empty list and no failure, so a test can poll a marker
// that its script has not written yet. Skipping empty parts drops the piece after the last
// newline.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestCallPoll : public QObject {
    Q_OBJECT
private:
    ClientFixture* fx = nullptr;
    // Replaced in init for every test and every data row, which also deletes the previous folder
    // with its scripts, copies and marker.
    std::unique_ptr<QTemporaryDir> dir;
    // The file monitorWrites writes to; missingFileKeepsPollIdle points it at another path on
    // purpose.
    QString iniPath;

    // The monitor's side: data first, the id last.
    void monitorWrites(const QString& id, const QString& number, const QString& time)
    {
        IniFile f(iniPath);
        QVERIFY(f.writeString(kSec, QStringLiteral("HaoMa"), number));
        QVERIFY(f.writeString(kSec, QStringLiteral("ShiJian"), time));
        // A null id leaves BianHao as it was, which is how a test stops half-way through a call.
        // An empty but non-null id would still be written.
        if (!id.isNull())
            QVERIFY(f.writeString(kSec, QStringLiteral("BianHao"), id));
    }
    // Stored calls as "number|time|date|state|id", in order.
    QStringList callRows()
    {
        QStringList out;
        // A query of its own, so that reading the rows does not disturb Tdata->GOSQL, whose state
        // pollLeavesSharedDataSetAlone checks after calling this.
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT I_LaiDianHaoMa, T_LaiDianShiJian, D_FaShengRiQi, C_ChuLiQiangKuang, CTQX "
                              "FROM BGZX_KehuLaiDianXiangXi_SJB ORDER BY ID"));
        while (q.next()) {
            QStringList v;
            // The order of the parts counts for callers: successiveCalls takes part 0 as the
            // number and part 4 as the id.
            for (int i = 0; i < 5; ++i) v << q.value(i).toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    int errorBoxes() const
    {
        int n = 0;
        // The comparison adds 1 or 0, so questions and plain messages in the list do not count.
        for (const auto& s : fx->dialogs->shown) n += s.kind == ScriptedDialogs::Kind::ErrorBox;
        return n;
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        iniPath = dir->filePath(QStringLiteral("QVDESKID.ini"));
        QFile f(iniPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with a complete old call, so a poll that announced whatever it found at
        // start-up would be noticed.
        f.write("[DianHuaJianShi]\nBianHao=LD20240101080000\nHaoMa=13800000000\nShiJian=2024-01-01 08:00:00\n"
                "[BrivonJK]\nKaiQi=No\n");
    }
    void cleanup()
    {
        // Runs after a failed test too, so a program folder set by one test does not reach the
        // next.
        setProgramDirOverride(QString());
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void startupClearsOldCall()
    {
        NewestCallPoll poll;
        QLabel notice;
        poll.Label1 = &notice;
        QVERIFY(poll.openSettingsFile(iniPath));
        IniFile file(iniPath);
        // Opening blanks the id only. The old number stays in the file, and ticks over it must
        // give neither a notice nor a row.
        QCOMPARE(file.readString(kSec, QStringLiteral("BianHao")), QString());
        QCOMPARE(file.readString(kSec, QStringLiteral("HaoMa")), QStringLiteral("13800000000"));
        poll.Timer1Timer();
        poll.Timer1Timer();
        QVERIFY(notice.isHidden());
        QCOMPARE(callRows(), QStringList());
        QVERIFY(fx->dialogs->shown.isEmpty());
    }

    void missingFileKeepsPollIdle()
    {
        NewestCallPoll poll;
        const QString late = dir->filePath(QStringLiteral("later/QVDESKID.ini"));
        // The folder is missing as well as the file, so the open has nothing to read and must
        // report false.
        QVERIFY(!poll.openSettingsFile(late));
        QVERIFY(!poll.hasSettingsFile());
        // Put in place after start-up: still nothing for this run.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("later")));
        // From here monitorWrites puts a complete, valid call into the very file the poll was
        // refused, so only the failed open can explain the silence.
        iniPath = late;
        monitorWrites(QStringLiteral("LD20250301101500"), QStringLiteral("13912345678"), QStringLiteral("2025-03-01 10:15:00"));
        QSignalSpy spy(&poll, &NewestCallPoll::callAnnounced);
        poll.Timer1Timer();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(callRows(), QStringList());
    }

    void newCallGivesOneNoticeAndOneRow()
    {
        NewestCallPoll poll;
        QLabel notice;
        poll.Label1 = &notice;
        QVERIFY(poll.openSettingsFile(iniPath));
        QSignalSpy spy(&poll, &NewestCallPoll::callAnnounced);
        monitorWrites(QStringLiteral("LD20250301101500"), QStringLiteral(" 13912345678 "), QStringLiteral("2025-03-01 10:15:00"));
        // One write, three ticks: the second and third must know the call again and neither
        // announce nor store it.
        for (int i = 0; i < 3; ++i) poll.Timer1Timer();

        QCOMPARE(spy.count(), 1);
        QVERIFY(!notice.isHidden());
        // The blanks around the number stay in the notice and in HaoMa, while the stored row has
        // it trimmed to "13912345678".
        QCOMPARE(notice.text(), QStringLiteral("最新来电： 13912345678 \n来电时间：2025-03-01 10:15:00"));
        QCOMPARE(poll.HaoMa, QStringLiteral(" 13912345678 "));
        QCOMPARE(poll.BianHao_s, QStringLiteral("LD20250301101500"));
        // The date column holds today, the day the poll ran, and not the 2025-03-01 of the call's
        // own time.
        QCOMPARE(callRows(), QStringList{QStringLiteral("13912345678|2025-03-01 10:15:00|%1|等待处理|LD20250301101500")
                                             .arg(todayText())});
    }

    void callWithoutATelephoneNumberIsNoCall()
    {
        // Only the monitor writes the call keys, and it checks the number;
        // anything else found there is neither announced nor stored, and the
        // next real call still is.
        NewestCallPoll poll;
        QLabel notice;
        poll.Label1 = &notice;
        QVERIFY(poll.openSettingsFile(iniPath));
        QSignalSpy spy(&poll, &NewestCallPoll::callAnnounced);
        monitorWrites(QStringLiteral("LD20250301101500"), QStringLiteral("<img src=x>"), QStringLiteral("2025-03-01 10:15:00"));
        poll.Timer1Timer();
        QCOMPARE(spy.count(), 0);
        QVERIFY(notice.isHidden());
        QVERIFY(callRows().isEmpty());
        // A new id with a short number: 8888 passes as a telephone number, and the refused call
        // before it must not block it.
        monitorWrites(QStringLiteral("LD20250301101501"), QStringLiteral("8888"), QStringLiteral("2025-03-01 10:15:01"));
        poll.Timer1Timer();
        QCOMPARE(spy.count(), 1);
        // Left on its default, a QLabel guesses whether a text is markup; plain text shows
        // whatever the file holds as it is.
        QCOMPARE(notice.textFormat(), Qt::PlainText);
        QCOMPARE(callRows().size(), 1);
    }

    void successiveCalls_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("stored");
        // Two caller ids in the same second carry the same id: only the first counts.
        QTest::newRow("same id twice") << QStringList{"LD20250301101500", "LD20250301101500"}
                                       << QStringList{"111", "222"} << QStringList{"111|LD20250301101500"};
        QTest::newRow("two ids") << QStringList{"LD20250301101500", "LD20250301101501"} << QStringList{"111", "222"}
                                 << QStringList{"111|LD20250301101500", "222|LD20250301101501"};
        QTest::newRow("three ids") << QStringList{"LD1", "LD2", "LD3"} << QStringList{"111", "222", "333"}
                                   << QStringList{"111|LD1", "222|LD2", "333|LD3"};
    }
    void successiveCalls()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, stored);
        NewestCallPoll poll;
        QLabel notice;
        poll.Label1 = &notice;
        QVERIFY(poll.openSettingsFile(iniPath));
        QSignalSpy spy(&poll, &NewestCallPoll::callAnnounced);
        for (int i = 0; i < ids.size(); ++i) {
            // The index becomes the last digit of the seconds, 10:15:00 and then 10:15:01, so a
            // data row can hold at most ten calls.
            monitorWrites(ids[i], numbers[i], QStringLiteral("2025-03-01 10:15:0%1").arg(i));
            poll.Timer1Timer();
        }
        QCOMPARE(spy.count(), stored.size());
        QStringList got;
        for (const QString& r : callRows()) {
            const QStringList v = r.split(QLatin1Char('|'));
            got << v[0] + QLatin1Char('|') + v[4];
        }
        QCOMPARE(got, stored);
        // For "same id twice" the last stored entry is "111|LD20250301101500", so the notice must
        // still say 111 although the file holds 222 by then.
        QVERIFY(notice.text().startsWith(QStringLiteral("最新来电：") + stored.last().section(QLatin1Char('|'), 0, 0)));
    }

    void numberOfNextCallWaitsForItsId()
    {
        NewestCallPoll poll;
        QLabel notice;
        poll.Label1 = &notice;
        QVERIFY(poll.openSettingsFile(iniPath));
        monitorWrites(QStringLiteral("LD1"), QStringLiteral("111"), QStringLiteral("2025-03-01 10:15:00"));
        poll.Timer1Timer();
        // The monitor is half-way through the next call.
        monitorWrites(QString(), QStringLiteral("222"), QStringLiteral("2025-03-01 10:16:00"));
        poll.Timer1Timer();
        // The file now pairs number 222 with the id LD1. As the id has not changed, the poll must
        // go on showing 111 and store nothing.
        QCOMPARE(poll.HaoMa, QStringLiteral("111"));
        QVERIFY(notice.text().contains(QStringLiteral("111")));
        QCOMPARE(callRows().size(), 1);
        // Writing the id alone completes the call; the number and time written before it are
        // picked up on the next tick.
        IniFile(iniPath).writeString(kSec, QStringLiteral("BianHao"), QStringLiteral("LD2"));
        poll.Timer1Timer();
        QCOMPARE(callRows().value(1), QStringLiteral("222|2025-03-01 10:16:00|%1|等待处理|LD2").arg(todayText()));
        QCOMPARE(poll.ShiJian, QStringLiteral("2025-03-01 10:16:00"));
    }

    void pollLeavesSharedDataSetAlone()
    {
        NewestCallPoll poll;
        QVERIFY(poll.openSettingsFile(iniPath));
        Tdata->GOSQL->query(QStringLiteral("SELECT C_YuanGongID, CTQX FROM YGJBZL_YuanGongJibenXinXi_SJB ORDER BY ID"));
        const int rows = Tdata->GOSQL->recordCount();
        QVERIFY(rows > 0);
        // Leaves the shared data set on its last row. A poll that ran its SQL through GOSQL would
        // show up below as a different row count, a closed set or another employee number.
        Tdata->GOSQL->last();
        const QString last = Tdata->GOSQL->fieldByName(QStringLiteral("C_YuanGongID")).asString();

        monitorWrites(QStringLiteral("LD1"), QStringLiteral("111"), QStringLiteral("2025-03-01 10:15:00"));
        poll.Timer1Timer();

        QCOMPARE(callRows().size(), 1);
        QVERIFY(Tdata->GOSQL->active());
        QCOMPARE(Tdata->GOSQL->recordCount(), rows);
        QCOMPARE(Tdata->GOSQL->fieldByName(QStringLiteral("C_YuanGongID")).asString(), last);
    }

    void failedRowIsToldOnceAndStoredLater()
    {
        NewestCallPoll poll;
        QLabel notice;
        poll.Label1 = &notice;
        QVERIFY(poll.openSettingsFile(iniPath));
        QSignalSpy spy(&poll, &NewestCallPoll::callAnnounced);
        // Renaming makes storing the row fail but keeps the table, so the same call can be stored
        // once the name is back.
        fx->exec(QStringLiteral("ALTER TABLE BGZX_KehuLaiDianXiangXi_SJB RENAME TO BGZX_LaiDianBeiFen"));

        monitorWrites(QStringLiteral("LD1"), QStringLiteral("111"), QStringLiteral("2025-03-01 10:15:00"));
        poll.Timer1Timer();
        QCOMPARE(errorBoxes(), 1);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!notice.isHidden());
        // The id is taken over only when the row is stored. Until then the call counts as pending,
        // although it has already been announced.
        QCOMPARE(poll.BianHao_s, QString());
        QCOMPARE(poll.pendingCalls(), 1);

        // With no interval every tick tries again, so the failures that follow need no waiting.
        poll.setRetryInterval(0);
        poll.Timer1Timer();
        poll.Timer1Timer();
        QCOMPARE(errorBoxes(), 1);   // tried again, quietly

        fx->exec(QStringLiteral("ALTER TABLE BGZX_LaiDianBeiFen RENAME TO BGZX_KehuLaiDianXiangXi_SJB"));
        // The table is back, but this tick comes too soon after the last try, so the call must
        // stay pending.
        poll.setRetryInterval(5000);
        poll.Timer1Timer();          // the last try was just now
        QCOMPARE(poll.pendingCalls(), 1);
        poll.setRetryInterval(0);
        poll.Timer1Timer();
        QCOMPARE(poll.pendingCalls(), 0);
        QCOMPARE(poll.BianHao_s, QStringLiteral("LD1"));
        QCOMPARE(callRows().size(), 1);
        QCOMPARE(errorBoxes(), 1);
        // Storing the row late must not announce the call a second time.
        QCOMPARE(spy.count(), 1);
    }

    void updaterStartsOnNineteenthTick_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("running");
        QTest::addColumn<int>("starts");
        QTest::newRow("file there") << true << QString() << 1;
        QTest::newRow("no file") << false << QString() << 0;
        // Differs from QVRENEW.dll in case only, so the check for a running updater must ignore
        // case.
        QTest::newRow("already running") << true << QStringLiteral("qvrenew.DLL") << 0;
    }
    void updaterStartsOnNineteenthTick()
    {
        QFETCH(bool, fileThere);
        QFETCH(QString, running);
        QFETCH(int, starts);
        const QString progDir = dir->filePath(QStringLiteral("prog"));
        const QString otherDir = dir->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(progDir) && QDir().mkpath(otherDir));
        const QString marker = dir->filePath(QStringLiteral("ran"));
        if (fileThere) writeMarkerScript(QDir(progDir).filePath(QStringLiteral("QVRENEW.dll")), marker);
        std::unique_ptr<RunningCopy> other;
        if (!running.isEmpty()) {
            // The copy runs from a folder other than the program's, so it has to be recognised by
            // its name and not by its path.
            other = std::make_unique<RunningCopy>(otherDir, running);
            QVERIFY(other->running());
        }
        setProgramDirOverride(progDir);

        NewestCallPoll poll;
        poll.ShengJi->start();
        // The handler is called directly and the test turns no event loop here, so the timer adds
        // no ticks of its own to the eighteen.
        for (int i = 1; i <= 18; ++i) poll.ShengJiTimer();
        QCOMPARE(poll.updaterStarts(), 0);
        QVERIFY(poll.ShengJi->isActive());
        poll.ShengJiTimer();
        // The timer stops on the nineteenth tick whether or not an updater was started; the "no
        // file" row checks this with 0 starts.
        QVERIFY(!poll.ShengJi->isActive());
        QCOMPARE(poll.updaterStarts(), starts);
        for (int i = 0; i < 10; ++i) poll.ShengJiTimer();
        QCOMPARE(poll.updaterStarts(), starts);
        if (starts) {
            QTRY_VERIFY(QFile::exists(marker));
            QVERIFY(readLines(marker).value(0).startsWith(QStringLiteral("QVRENEW.dll ")));
        }
    }

    void monitorStart_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("started");
        // An empty last column means that nothing may be started and the "already running" warning
        // must appear.
        QTest::newRow("shipped name runs") << QStringLiteral("QVLINE.dll") << QStringList{"QVLINE.dll"} << QString();
        QTest::newRow("other case runs") << QStringLiteral("qvline.DLL") << QStringList{"QVLINE.dll"} << QString();
        QTest::newRow("built monitor runs") << QStringLiteral("qvline") << QStringList{"qvline"} << QString();
        QTest::newRow("shipped file") << QString() << QStringList{"QVLINE.dll"} << QStringLiteral("QVLINE.dll");
        QTest::newRow("built file") << QString() << QStringList{"qvline"} << QStringLiteral("qvline");
        // With both files present the shipped name wins over the built one.
        QTest::newRow("both files") << QString() << QStringList{"qvline", "QVLINE.dll"} << QStringLiteral("QVLINE.dll");
    }
    void monitorStart()
    {
        QFETCH(QString, running);
        QFETCH(QStringList, files);
        QFETCH(QString, started);
        // The check sees every process on the machine, so a real monitor would make the rows that
        // expect a start fail.
        if (processRunning(QStringLiteral("QVLINE.dll")) || processRunning(QStringLiteral("qvline")))
            QSKIP("a phone-line monitor runs on this machine");
        const QString progDir = dir->filePath(QStringLiteral("prog"));
        const QString workDir = dir->filePath(QStringLiteral("work"));
        const QString otherDir = dir->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(progDir) && QDir().mkpath(workDir) && QDir().mkpath(otherDir));
        const QString marker = dir->filePath(QStringLiteral("ran"));
        for (const QString& f : files) writeMarkerScript(QDir(progDir).filePath(f), marker);
        std::unique_ptr<RunningCopy> other;
        if (!running.isEmpty()) {
            other = std::make_unique<RunningCopy>(otherDir, running);
            QVERIFY(other->running());
        }
        setProgramDirOverride(progDir);
        const QString oldCwd = QDir::currentPath();
        // The work folder differs from the program folder, so the path in the marker tells in
        // which of them the monitor was started.
        QVERIFY(QDir::setCurrent(workDir));

        NewestCallPoll poll;
        poll.startMonitor();
        // Restored before the checks, because a failing check leaves the function at once and
        // would keep the process in a temporary folder.
        QDir::setCurrent(oldCwd);

        if (started.isEmpty()) {
            QCOMPARE(fx->dialogs->shown.size(), 1);
            QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前功能已运行"));
            QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        } else {
            QVERIFY(fx->dialogs->shown.isEmpty());
            // Started without arguments, in the client's current folder; the
            // file may be there before its line is.
            QTRY_COMPARE(readLines(marker), QStringList{started + QLatin1Char(' ') + QDir(workDir).canonicalPath() + QLatin1Char(' ')});
            // Waits for the script to end; otherwise the next data row could find its process and
            // skip itself.
            QTRY_VERIFY(!processRunning(QStringLiteral("QVLINE.dll")) && !processRunning(QStringLiteral("qvline")));
        }
    }
};

QTEST_MAIN(TestCallPoll)
#include "tst_callpoll.moc"
