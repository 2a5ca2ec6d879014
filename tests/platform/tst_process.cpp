/*
 * Checks that processRunning finds a program by its whole file name in any letter case, and that
 * launchHidden starts only an executable file and passes arguments on untouched. The programs
 * looked for are copies of small system tools, placed under unusual names in temporary folders so
 * that nothing else on the machine matches. The helpers start and stop such copies, write shell
 * scripts, read back their output and search /proc for ended processes.
 */
#include "platform/sys/Process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of sleep under the given file name, started; stopped on leaving.
class RunningCopy {
public:
    // If the copy fails nothing is started and running() stays false, so callers check running()
    // first.
    RunningCopy(const QString& dir, const QString& fileName)
    {
        m_path = QDir(dir).filePath(fileName);
        if (!QFile::copy(QStringLiteral("/bin/sleep"), m_path))
            return;
        m_proc.start(m_path, {QStringLiteral("60")});
        m_proc.waitForStarted();
    }
    ~RunningCopy()
    {
        m_proc.kill();
        m_proc.waitForFinished();
    }
    bool running() const { return m_proc.state() == QProcess::Running; }
    QString path() const { return m_path; }
    // Waiting after the kill also reaps the child, so the process is gone when this returns. The
    // destructor may repeat both calls without effect.
    void stop()
    {
        m_proc.kill();
        m_proc.waitForFinished();
    }

private:
    QString m_path;
    QProcess m_proc;
};

QString writeScript(const QString& path, const QByteArray& body, bool executable = true)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body);
    // Linux refuses to execute a file that is still open for writing, so the script is closed
    // before its path is handed out.
    f.close();
    QFile::Permissions perm = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        perm |= QFile::ExeOwner;
    f.setPermissions(perm);
    return path;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Text ending in a line break splits into one empty piece too many: "a\nb\n" gives a, b and an
    // empty string. Only that last piece is dropped; blank lines in between stay.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Whether /proc shows an ended, unreaped process of this name.
bool zombieNamed(const QString& name)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folders in /proc that are not processes have no readable stat file and are passed over.
    for (const QString& pid : pids) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        // The stat line reads "pid (name) state", with Z for an ended process not yet reaped. The
        // kernel keeps 15 characters of the name, so longer names would not be found here.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("(" + name.toUtf8() + ") Z"))
            return true;
    }
    return false;
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT
private slots:
    void findsRunningProgram_data();
    void findsRunningProgram();
    void endedProcessIsNotRunning();
    void launchRefusesWhatCannotRun();
    void launchPassesArgumentsWithoutShell();
};

void TestProcess::findsRunningProgram_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("same case") << "QvProbe.dll" << "QvProbe.dll" << false;
    QTest::newRow("upper case") << "QvProbe.dll" << "QVPROBE.DLL" << false;
    QTest::newRow("lower case") << "QvProbe.dll" << "qvprobe.dll" << false;
    // Longer than the kernel keeps as the process name.
    QTest::newRow("long name") << "QvProbeWithLongName.dll" << "qvprobewithlongname.DLL" << false;
    QTest::newRow("full path") << "QvProbe.dll" << "QVPROBE.DLL" << true;
}

void TestProcess::findsRunningProgram()
{
    QFETCH(QString, fileName);
    QFETCH(QString, asked);
    QFETCH(bool, withFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString query = withFolder ? QDir(dir.path()).filePath(asked) : asked;

    // Asked before the start as well, so the later match can come only from the copy.
    QVERIFY(!processRunning(query));
    RunningCopy copy(dir.path(), fileName);
    QVERIFY(copy.running());
    QVERIFY(processRunning(query));
    QVERIFY(!processRunning(QStringLiteral("QvProbe")));   // a part of the name is not the name
    copy.stop();
    QVERIFY(!processRunning(query));
}

void TestProcess::endedProcessIsNotRunning()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("QvEnded"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), path));
    // The shell becomes sleep, which never reaps the copy of true.
    QProcess parent;
    // The argument after the command text becomes $0, which keeps the path out of the script
    // itself. The exec keeps the process id, so sleep is now the parent of the background copy.
    parent.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" & exec sleep 60"), path});
    QVERIFY(parent.waitForStarted());
    // The copy ends in its own time, so the test polls until the ended process shows up.
    QTRY_VERIFY(zombieNamed(QStringLiteral("QvEnded")));
    QVERIFY(!processRunning(QStringLiteral("QvEnded")));
    parent.kill();
    parent.waitForFinished();
}

void TestProcess::launchRefusesWhatCannotRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QByteArray body = "touch '" + QFile::encodeName(marker) + "'\n";
    // A sound script without the execute right, so the missing right is the only reason to refuse
    // it.
    const QString plain = writeScript(dir.filePath(QStringLiteral("plain.sh")), body, false);

    QVERIFY(!launchHidden(dir.filePath(QStringLiteral("missing.dll"))));
    QVERIFY(!launchHidden(plain));
    // A folder usually has its execute bit set, yet it is not a program.
    QVERIFY(!launchHidden(dir.path()));
    QVERIFY(!QFile::exists(marker));
}

void TestProcess::launchPassesArgumentsWithoutShell()
{
    QTemporaryDir dir, work;
    QVERIFY(dir.isValid() && work.isValid());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // Writes its folder and each argument on a line of its own, then moves
    // the file into place so the test never reads half of it.
    const QString script = writeScript(dir.filePath(QStringLiteral("echoargs")),
                                       "o=\"$1\"; shift\n"
                                       "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$o.tmp\"\n"
                                       "mv \"$o.tmp\" \"$o\"\n");
    // A shell would split the first, run a command from the second and fourth, and expand the
    // third; the last checks non-ASCII text.
    const QStringList args = {QStringLiteral("two words"), QStringLiteral("x; touch pwned"),
                              QStringLiteral("$HOME"), QStringLiteral("`id`"), QStringLiteral("来电")};

    // The script takes the first argument as its output path and shifts it away, so only args are
    // printed.
    QVERIFY(launchHidden(script, QStringList{out} + args, work.path()));
    QTRY_VERIFY(QFile::exists(out));
    // pwd prints the resolved path, so the expected folder is resolved too in case the temporary
    // path holds a link.
    QCOMPARE(readLines(out), QStringList{QDir(work.path()).canonicalPath()} + args);
    QVERIFY(!QFile::exists(work.filePath(QStringLiteral("pwned"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

QTEST_MAIN(TestProcess)
#include "tst_process.moc"
