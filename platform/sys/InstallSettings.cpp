#include "platform/sys/InstallSettings.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/Scramble.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtDebug>

#include <cctype>

namespace {

const QLatin1String kFileName("install.ini");

struct State
{
    QMutex mutex;
    bool loaded = false;
    QString path;
    QHash<QString, QString> values;    // "section\nkey", lower case
    QHash<QString, QString> overrides; // same keys
    QHash<QString, QByteArray> keys;   // parsed scramble keys
    QSet<QString> warned;              // key names already warned about
};

State& state()
{
    static State s;
    return s;
}

QString slot(const QString& section, const QString& key)
{
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

QString locate()
{
    const QString env = qEnvironmentVariable("QV_INSTALL_INI");
    if (!env.isEmpty())
        return env;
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
    if (o != s.overrides.constEnd())
        return *o;
    auto v = s.values.constFind(id);
    return v == s.values.constEnd() ? def : *v;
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
    s.warned.clear();
    loadLocked(s);
}

QString InstallSettings::filePath()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    loadLocked(s);
    return s.path;
}

QByteArray InstallSettings::key(const QString& name)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    loadLocked(s);
    auto cached = s.keys.constFind(name);
    if (cached != s.keys.constEnd())
        return *cached;
    QByteArray k = scrambleKeyFromHex(valueLocked(s, QStringLiteral("Keys"), name, QString()));
    if (k.isEmpty()) {
        k = QByteArray(8, '\0');
        if (!s.warned.contains(name)) {
            s.warned.insert(name);
            qWarning().noquote() << "install settings: key Keys/" + name + " in " + s.path
                                        + " is missing or not 16 hex digits; using an all-zero key";
        }
    }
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

QByteArray InstallSettings::connectionKey()
{
    const QString hex = value(QStringLiteral("Keys"), QStringLiteral("LianJieMiYao")).trimmed();
    if (hex.size() != 32)
        return QByteArray();
    for (const QChar c : hex) {
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            return QByteArray();
    }
    return QByteArray::fromHex(hex.toLatin1());
}
