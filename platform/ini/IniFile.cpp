/*
 * Reads and writes an INI file that other programs may change at the same time. Reads come from a
 * parsed copy that is rebuilt whenever the file's stamp differs from the one last seen.
 * writeString() ignores that copy: it edits the lines now on disk, replaces the file as a whole
 * and then refreshes the copy from what it wrote, so comments, blank lines and order survive.
 * Names match without regard to case, and the first of several equal keys wins in both directions.
 */
#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// How long a writer waits for another one's write to end: each holds the
// lock for one read and one replacement of a small file.
constexpr int kLockWaitMs = 5000;

// The file split into lines, with what is needed to write it back the way
// it came (byte-order mark, line-end style).
struct Lines
{
    bool bom = false;
    QString eol = QStringLiteral("\n");
    QStringList lines;
};

// One CRLF anywhere makes CRLF the line end for the whole file when it is written back.
Lines splitLines(const QByteArray& raw)
{
    Lines out;
    QByteArray data = raw;
    if (data.startsWith(kBom)) {
        out.bom = true;
        data.remove(0, kBom.size());
    }
    const QString text = QString::fromUtf8(data);
    if (text.contains(QLatin1String("\r\n")))
        out.eol = QStringLiteral("\r\n");
    if (text.isEmpty())
        return out;
    out.lines = text.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one extra empty item: "a\nb\n" gives a, b and an
    // empty one. Kept, it would add a blank line to the file on each write.
    if (text.endsWith(QLatin1Char('\n')))
        out.lines.removeLast();
    for (QString& l : out.lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return out;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed and unquoted
};

// Takes off one pair of quotes at most; a single quote character alone is too short and stays.
QString unquote(const QString& v)
{
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        return v.mid(1, v.size() - 2);
    return v;
}

ParsedLine parseLine(const QString& line)
{
    ParsedLine p;
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return p;
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        p.kind = LineKind::Section;
        // Text after the bracket is ignored, and a missing bracket is tolerated: "[Main] x" and
        // "[Main" both give Main.
        p.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return p;
    }
    const int eq = t.indexOf(QLatin1Char('='));
    // Covers a line without an equals sign and one that starts with it, which has no key name. The
    // first sign splits, so "a=b=c" is key a with value b=c.
    if (eq <= 0)
        return p;
    p.kind = LineKind::Key;
    p.name = t.left(eq).trimmed();
    p.value = unquote(t.mid(eq + 1).trimmed());
    return p;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Quote a value whose outer blanks or quotes would otherwise be lost on the
// way back in, so every accepted value reads back exactly as written.
QString encodeValue(const QString& v)
{
    const bool quoted = v.size() >= 2 && v.startsWith(QLatin1Char('"'))
                        && v.endsWith(QLatin1Char('"'));
    // A value that already has quotes gets a second pair, because reading strips one: "a" is
    // written as ""a"" and reads back as "a" with its quotes.
    if (v != v.trimmed() || quoted)
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
}

IniFile::WriteHooks& IniFile::writeHooks()
{
    // One set of hooks shared by all IniFile objects.
    static WriteHooks hooks;
    return hooks;
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

IniFile::Stamp IniFile::statFile() const
{
    Stamp s;
    // Set even when the file is missing, so "looked and found nothing" differs from "never looked"
    // and a missing file is not parsed again on each read.
    s.valid = true;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    // A replaced file usually gets another inode, which reveals a change that keeps size and time
    // the same.
    s.inode = quint64(st.st_ino);
#ifdef Q_OS_LINUX
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + qint64(st.st_mtim.tv_nsec);
#else
    s.mtimeNs = qint64(st.st_mtime) * 1000000000LL;
#endif
#else
    QFileInfo fi(m_path);
    if (!fi.exists())
        return s;
    s.exists = true;
    s.size = fi.size();
    s.mtimeNs = fi.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return s;
}

bool IniFile::changedSinceLastRead() const
{
    return !m_stamp.valid || statFile() != m_stamp;
}

void IniFile::ensureFresh() const
{
    // The stamp is taken before the content is read. If the file changes in between, the stored
    // stamp is the older one and the next read loads again; taken afterwards, it could hide that
    // change.
    const Stamp now = statFile();
    if (m_stamp.valid && now == m_stamp)
        return;
    QByteArray data;
    if (now.exists) {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
    }
    parse(data);
    m_stamp = now;
}

void IniFile::parse(const QByteArray& data) const
{
    m_sections.clear();
    m_sectionIndex.clear();
    const Lines split = splitLines(data);
    int current = -1;
    for (const QString& line : split.lines) {
        const ParsedLine p = parseLine(line);
        if (p.kind == LineKind::Section) {
            // A repeated section header continues the first one's lookups
            // only where that one has no such key, as the profile API does.
            const QString lower = p.name.toLower();
            auto it = m_sectionIndex.constFind(lower);
            if (it == m_sectionIndex.constEnd()) {
                current = int(m_sections.size());
                m_sectionIndex.insert(lower, current);
                m_sections.append(Section{p.name, {}, {}});
            } else {
                current = *it;
            }
        } else if (p.kind == LineKind::Key && current >= 0) {
            Section& s = m_sections[current];
            const QString lower = p.name.toLower();
            // The first value of a repeated key stays. Lookups use the lower-case name, while
            // keyOrder keeps the file's spelling for keys().
            if (!s.values.contains(lower)) {
                s.values.insert(lower, p.value);
                s.keyOrder.append(p.name);
            }
        }
    }
}

// The pointer leads into m_sections and holds until the next parse, so callers use it at once and
// do not keep it.
const IniFile::Section* IniFile::findSection(const QString& section) const
{
    ensureFresh();
    auto it = m_sectionIndex.constFind(section.trimmed().toLower());
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(*it);
}

// The default stands in for a missing section or key. A key that is present with nothing after its
// equals sign gives an empty string, not the default.
QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = findSection(section);
    if (!s)
        return def;
    auto it = s->values.constFind(key.trimmed().toLower());
    return it == s->values.constEnd() ? def : *it;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const
{
    ensureFresh();
    QStringList out;
    for (const Section& s : m_sections)
        out.append(s.name);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    const Section* s = findSection(section);
    return s ? s->keyOrder : QStringList();
}

void IniFile::setFileMode(QFileDevice::Permissions mode)
{
    m_hasFileMode = true;
    m_fileMode = mode;
}

// Returns false with the reason in m_error. The file on disk stays as it was in those cases,
// because it is replaced in the last step.
bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    m_error.clear();
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    // Anything that would not read back as the same section/key/value is
    // refused rather than written half-right.
    if (sec.isEmpty() || hasLineBreak(section) || sec.contains(QLatin1Char(']'))) {
        m_error = QStringLiteral("invalid section name");
        return false;
    }
    if (k.isEmpty() || hasLineBreak(key) || k.contains(QLatin1Char('='))
        || k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';'))) {
        m_error = QStringLiteral("invalid key name");
        return false;
    }
    if (hasLineBreak(value)) {
        m_error = QStringLiteral("value contains a line break");
        return false;
    }

    // Another program's write between our read and our replacement would be
    // lost: shared files are read and replaced under their lock file.
    std::unique_ptr<QLockFile> lock;
    if (m_writeLock) {
        lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
        // The first try does not wait, so the lockBusy hook runs before the wait of up to 5
        // seconds. The lock is held until the function returns, past the replacement.
        if (!lock->tryLock(0)) {
            if (writeHooks().lockBusy)
                writeHooks().lockBusy(m_path);
            if (!lock->tryLock(kLockWaitMs)) {
                m_error = QStringLiteral("%1 is being written by another program").arg(m_path);
                return false;
            }
        }
    }

    // Always start from what is on disk now, not from the cached parse, so a
    // change made by another program since our last read is kept.
    QByteArray raw;
    QFile in(m_path);
    const bool existed = in.exists();
    if (existed) {
        // An existing file that cannot be read must end the write. Treated as empty, it would be
        // replaced by a file with just this one key.
        if (!in.open(QIODevice::ReadOnly)) {
            m_error = in.errorString();
            return false;
        }
        raw = in.readAll();
        // Closed before the replacement, since Windows does not replace a file that is still open.
        in.close();
    }

    if (writeHooks().afterRead)
        writeHooks().afterRead(m_path);

    Lines doc = splitLines(raw);
    QStringList& lines = doc.lines;
    const QString newLine = k + QLatin1Char('=') + encodeValue(value);

    // The search stops at the first section of that name, the one whose keys win on reading.
    int secLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const ParsedLine p = parseLine(lines.at(i));
        if (p.kind == LineKind::Section && p.name.compare(sec, Qt::CaseInsensitive) == 0) {
            secLine = i;
            break;
        }
    }

    if (secLine < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + sec + QLatin1Char(']'));
        lines.append(newLine);
    } else {
        // Remembers the last non-blank line of the section, so a new key goes above the blank
        // lines before the next header. With "[A]", "x=1", a blank and "[B]", lastContent is 1 and
        // the key is inserted at index 2.
        int lastContent = secLine;
        int keyLine = -1;
        for (int i = secLine + 1; i < lines.size(); ++i) {
            const ParsedLine p = parseLine(lines.at(i));
            if (p.kind == LineKind::Section)
                break;
            if (!lines.at(i).trimmed().isEmpty())
                lastContent = i;
            if (p.kind == LineKind::Key && p.name.compare(k, Qt::CaseInsensitive) == 0) {
                keyLine = i;
                break;
            }
        }
        if (keyLine >= 0) {
            // Keep the key as the file spells it.
            const QString& old = lines.at(keyLine);
            // The part before the equals sign stays as it is, blanks included: "Name = old"
            // becomes "Name =new".
            lines[keyLine] = old.left(old.indexOf(QLatin1Char('='))) + QLatin1Char('=')
                             + encodeValue(value);
        } else {
            lines.insert(lastContent + 1, newLine);
        }
    }

    QByteArray out;
    if (doc.bom)
        out += kBom;
    // The last line gets a line end too, even if the file came without one.
    for (const QString& l : lines) {
        out += l.toUtf8();
        out += doc.eol.toLatin1();
    }

    QFileDevice::Permissions mode;
    bool setMode = false;
    // A mode given through setFileMode() wins over the one the file has. For a new file with
    // neither, the mode is left to QSaveFile.
    if (m_hasFileMode) {
        mode = m_fileMode;
        setMode = true;
    } else if (existed) {
        mode = QFile::permissions(m_path);
        setMode = true;
    }

    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the old content intact.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    // Set before any content is written, so the new file does not appear under its name with other
    // permissions.
    if (setMode && !f.setPermissions(mode)) {
        m_error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (f.write(out) != out.size() || !f.commit()) {
        m_error = f.errorString();
        return false;
    }

    // The copy is rebuilt from the bytes just written and stamped afresh, so the next read need
    // not load the file again.
    parse(out);
    m_stamp = statFile();
    return true;
}
