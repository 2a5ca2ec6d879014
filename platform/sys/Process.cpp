/*
 * Finds running processes by walking /proc and starts programs detached from the caller. For each
 * live process processRunning tries the kernel's short name, then the exe link, then argv[0], and
 * stops at the first match. A source that cannot be read gives empty text, which matches nothing,
 * so the search simply goes on to the next one. The program folder is the application's own unless
 * an override is set.
 */
#include "platform/sys/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

QString& programDirOverride()
{
    static QString path;
    return path;
}

QString fileNamePart(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name with a folder is compared with the whole path; a bare name with
// the file-name part.
bool matches(const QString& candidate, const QString& wanted, bool withFolder)
{
    if (candidate.isEmpty())
        return false;
    return sameText(withFolder ? candidate : fileNamePart(candidate), wanted);
}

QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The start is enough for all callers: comm and stat are short, and of cmdline only argv[0] is
    // used.
    return f.read(4096);
}

// A process that has ended but is not reaped yet keeps its name in /proc.
bool hasEnded(const QString& procDir)
{
    const QByteArray stat = readSmallFile(procDir + QStringLiteral("stat"));
    // The name stands in parentheses and may itself hold spaces or ')', so the last ')' is the one
    // to look for. In "12 (a) b) S 1" the state S is two places after it. A process that vanished
    // meanwhile gives empty text and counts as ended.
    const int close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return true;
    const char state = stat.at(close + 2);
    return state == 'Z' || state == 'X';
}

} // namespace

bool processRunning(const QString& programFileName)
{
    const QString wanted = programFileName.trimmed();
    if (wanted.isEmpty())
        return false;
    const bool withFolder = wanted.contains(QLatin1Char('/'));
    // The kernel keeps only the first 15 bytes of a process name.
    const bool commUsable = !withFolder && QFile::encodeName(wanted).size() <= 15;

    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        bool isPid = false;
        // Only the numeric folders are processes; entries such as "self" or "sys" fail the
        // conversion.
        pid.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString base = QStringLiteral("/proc/") + pid + QLatin1Char('/');
        if (hasEnded(base))
            continue;

        // For a script this is the script's name, not the interpreter's.
        const QString comm = QFile::decodeName(readSmallFile(base + QStringLiteral("comm"))).trimmed();
        if (commUsable && sameText(comm, wanted))
            return true;

        QString exe = QFile::symLinkTarget(base + QStringLiteral("exe"));
        // The kernel adds this to the link when the executable was removed or replaced while
        // running; without the cut such a process would not match.
        const QLatin1String deleted(" (deleted)");
        if (exe.endsWith(deleted))
            exe.chop(deleted.size());
        if (matches(exe, wanted, withFolder))
            return true;

        const QByteArray cmdline = readSmallFile(base + QStringLiteral("cmdline"));
        // The arguments are separated by null bytes, so the text before the first one is argv[0].
        const int end = cmdline.indexOf('\0');
        const QString argv0 = QFile::decodeName(end < 0 ? cmdline : cmdline.left(end));
        if (matches(argv0, wanted, withFolder))
            return true;
    }
    return false;
}

bool launchHidden(const QString& programPath, const QStringList& args,
                  const QString& workingDirectory)
{
    const QFileInfo fi(programPath);
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    QProcess p;
    // Made absolute so that the file just checked is the one started: a bare name would be
    // searched for in PATH.
    p.setProgram(fi.absoluteFilePath());
    p.setArguments(args);
    p.setWorkingDirectory(workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory);
    // Nothing to read from and nobody to talk to.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

QString programDir()
{
    const QString& o = programDirOverride();
    return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

void setProgramDirOverride(const QString& path)
{
    programDirOverride() = path;
}
