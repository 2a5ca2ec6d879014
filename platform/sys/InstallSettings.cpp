/*
 * Answers lookups by section and key from one INI file, held parsed in a process-wide cache. An
 * override set in memory wins over the file's value, and the caller's default applies when neither
 * has the key. Scramble keys are decoded from their hex text on first use and kept until an
 * override changes or the file is loaded again. createMissingKeys() makes the file from the
 * built-in sample if there is none and writes random keys where no valid one is found. One mutex
 * guards all of this, so the helpers ending in Locked expect it held, while the public methods
 * take it themselves and must be called without it.
 */
#include "platform/sys/InstallSettings.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/Scramble.h"
#include "platform/ui/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <cctype>

// The shipped defaults live in this static library: register them by hand.
static void initDefaultsResource() { Q_INIT_RESOURCE(installdefaults); }

namespace {

const QLatin1String kFileName("install.ini");

struct State
{
    QMutex mutex;
    bool loaded = false;
    QString path;
    QHash<QString, QString> values;    // "section\nkey", lower case
    QHash<QString, QString> overrides; // same keys
    // Indexed by the name exactly as the caller spelled it, unlike the two maps above.
    QHash<QString, QByteArray> keys;   // parsed scramble keys
};

State& state()
{
    // Built on first use, so calls made during static initialisation find it ready.
    static State s;
    return s;
}

QString slot(const QString& section, const QString& key)
{
    // The line break keeps the two parts distinct: "a" with "bc" and "ab" with "c" would otherwise
    // share one slot. " Keys" with "LianJieMiYao" gives "keys\nlianjiemiyao".
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

QString locate()
{
    // The environment variable wins even if the file it names does not exist. Next comes a file
    // beside the program, if there is one, and last the current directory, unchecked.
    const QString env = qEnvironmentVariable("QV_INSTALL_INI");
    if (!env.isEmpty())
        return env;
    // applicationDirPath() needs an application object.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QDir::current().filePath(kFileName);
}

// Caller holds the mutex.
void loadLocked(State& s)
{
    // Does nothing until a caller clears the flag. Overrides are left alone, so they survive a
    // reload.
    if (s.loaded)
        return;
    s.path = locate();
    s.values.clear();
    s.keys.clear();
    const IniFile ini(s.path);
    for (const QString& sec : ini.sections()) {
        for (const QString& k : ini.keys(sec))
            s.values.insert(slot(sec, k), ini.readString(sec, k));
    }
    s.loaded = true;
}

QString valueLocked(State& s, const QString& section, const QString& key, const QString& def)
{
    loadLocked(s);
    const QString id = slot(section, key);
    auto o = s.overrides.constFind(id);
    // Presence decides, not content: an empty override still hides the file's value, and an empty
    // value in the file still hides the default.
    if (o != s.overrides.constEnd())
        return *o;
    auto v = s.values.constFind(id);
    return v == s.values.constEnd() ? def : *v;
}

// 32 hex digits -> the 16 bytes; anything else -> an empty array.
QByteArray connectionKeyFromHex(const QString& text)
{
    const QString hex = text.trimmed();
    if (hex.size() != 32)
        return QByteArray();
    for (const QChar c : hex) {
        // Characters outside ASCII are replaced by 'x', which is no hex digit, so they are
        // refused. The check has to come before fromHex(), which skips invalid characters and
        // would return a shorter key.
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            return QByteArray();
    }
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace

QString InstallSettings::value(const QString& section, const QString& key, const QString& def)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return valueLocked(s, section, key, def);
}

void InstallSettings::setOverride(const QString& section, const QString& key, const QString& value)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.overrides.insert(slot(section, key), value);
    // A decoded key may come from the value just replaced.
    s.keys.clear();
}

void InstallSettings::clearOverrides()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.overrides.clear();
    s.keys.clear();
}

void InstallSettings::reload()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.loaded = false;
    loadLocked(s);
}

QString InstallSettings::filePath()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    loadLocked(s);
    return s.path;
}

// The text goes through valueLocked(), so an override can supply a key. One that does not decode
// throws and is not cached.
QByteArray InstallSettings::key(const QString& name)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    loadLocked(s);
    auto cached = s.keys.constFind(name);
    if (cached != s.keys.constEnd())
        return *cached;
    const QByteArray k = scrambleKeyFromHex(valueLocked(s, QStringLiteral("Keys"), name, QString()));
    if (k.isEmpty())
        throw AppError(QStringLiteral("安装配置文件 %1 中的密钥 Keys/%2 缺失或不是16位十六进制数")
                           .arg(QDir::toNativeSeparators(s.path), name));
    s.keys.insert(name, k);
    return k;
}

QByteArray InstallSettings::serverKey()
{
    return key(QStringLiteral("PeiZhiMiYao"));
}

QByteArray InstallSettings::employeeKey()
{
    return key(QStringLiteral("YuanGongMiMaMiYao"));
}

QByteArray InstallSettings::smsKey()
{
    return key(QStringLiteral("DuanXinMiMaMiYao"));
}

// Unlike key(), a missing or malformed value gives an empty array instead of an exception, and the
// text is decoded afresh on each call.
QByteArray InstallSettings::connectionKey()
{
    return connectionKeyFromHex(value(QStringLiteral("Keys"), QStringLiteral("LianJieMiYao")));
}

// error must point to a string, while written may be null. The first failed write ends the loop;
// keys written before it stay in the file and in the list.
bool InstallSettings::createMissingKeys(QString* error, QStringList* written)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.loaded = false;
    loadLocked(s);
    s.keys.clear();

    QString path = s.path;
    IniFile ini(path);
    if (!ini.exists()) {
        // With no file found, the path may be in the current directory; unless the environment
        // names a place, the new file goes beside the program instead.
        if (qEnvironmentVariableIsEmpty("QV_INSTALL_INI") && QCoreApplication::instance())
            path = QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
        initDefaultsResource();
        QFile defaults(QStringLiteral(":/install/install.ini.sample"));
        // NewOnly makes the open fail if the file has appeared meanwhile, so its keys are not
        // overwritten. flush() brings buffered write errors out before the file counts as created.
        QFile out(path);
        // It will hold the keys: owner-only from the first byte on.
        if (!defaults.open(QIODevice::ReadOnly)
            || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || out.write(defaults.readAll()) < 0 || !out.flush()) {
            *error = QStringLiteral("无法创建安装配置文件 %1：%2")
                         .arg(QDir::toNativeSeparators(path), out.errorString());
            out.close();
            return false;
        }
        out.close();
        s.path = path;
        // The earlier object may still refer to the old path.
        ini = IniFile(path);
    }

    struct Wanted { const char* name; int bytes; };
    const Wanted wanted[] = {{"PeiZhiMiYao", 8}, {"YuanGongMiMaMiYao", 8}, {"DuanXinMiMaMiYao", 8}, {"LianJieMiYao", 16}};
    const QString sec = QStringLiteral("Keys");
    bool ok = true;
    for (const Wanted& w : wanted) {
        const QString name = QString::fromLatin1(w.name);
        // Overrides count here too: a key with a valid override is not written to the file.
        const QString current = valueLocked(s, sec, name, QString());
        // A value that is present but does not decode is replaced just like a missing one.
        const bool valid = w.bytes == 8 ? !scrambleKeyFromHex(current).isEmpty() : !connectionKeyFromHex(current).isEmpty();
        if (valid)
            continue;
        quint32 words[4] = {};
        // The count is in 32-bit words: 8 bytes take 2 and become 16 hex digits, 16 bytes take all
        // 4 and become 32.
        QRandomGenerator::system()->fillRange(words, w.bytes / 4);
        const QByteArray bytes(reinterpret_cast<const char*>(words), w.bytes);
        if (!ini.writeString(sec, name, QString::fromLatin1(bytes.toHex().toUpper()))) {
            *error = QStringLiteral("无法写入安装配置文件 %1（Keys/%2）：%3")
                         .arg(QDir::toNativeSeparators(path), name, ini.errorString());
            ok = false;
            break;
        }
        if (written)
            written->append(name);
    }
    // The lookup finds the file just made: it is the named one or the one
    // beside the program.
    s.loaded = false;
    loadLocked(s);
    return ok;
}
