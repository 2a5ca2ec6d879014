/*
 * Stores a database login and password in the DataIP section of IP.ini, scrambled with the server
 * key. runSetDbLogin drives this from the command line: it checks the file and the login, has the
 * install keys created, obtains the password and passes both to writeDbLogin. That function makes
 * the same checks again, now with the password too, so it can also be called on its own.
 */
#include "server/DbLogin.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/Scramble.h"
#include "platform/sys/Terminal.h"
#include "platform/ui/AppError.h"
#include "server/Schema.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The scramble keeps the low byte of each character, and the reader trims.
bool storable(const QString& text)
{
    for (const QChar c : text) {
        // The bound is inclusive: é (U+00E9) passes, 中 (U+4E2D) does not, as its high byte would
        // be lost.
        if (c.unicode() > 0xFF)
            return false;
    }
    return text == text.trimmed();
}

} // namespace

namespace {

// Why the login or password cannot be stored; empty when they can.
QString refusal(const QString& login, const QString& password)
{
    if (login.trimmed().isEmpty())
        return QStringLiteral("数据库登录名不能为空");
    if (!storable(login) || !storable(password))
        return QStringLiteral("数据库登录名和密码只能使用西文字符，且首尾不能有空格");
    return QString();
}

QString ipIniPath(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("IP.ini"));
}

} // namespace

bool writeDbLogin(const QString& dir, const QString& login, const QString& password, QString* error)
{
    IniFile ini(ipIniPath(dir));
    const QString where = QDir::toNativeSeparators(ini.path());
    if (!ini.exists()) {
        *error = QStringLiteral("配置文件不存在：") + where;
        return false;
    }
    *error = refusal(login, password);
    if (!error->isEmpty())
        return false;
    // Fetched before the first write, so a key that cannot be had leaves IP.ini unchanged.
    QByteArray key;
    try {
        key = InstallSettings::serverKey();
    } catch (const AppError& e) {
        *error = e.message();
        return false;
    }
    // It holds the database login: owner only.
    ini.setFileMode(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString sec = QStringLiteral("DataIP");
    // Both values use the same key; the first write that fails ends the loop, and its name goes
    // into the error.
    for (const auto& [name, value] : {std::pair{QStringLiteral("ID"), login}, std::pair{QStringLiteral("Password"), password}}) {
        if (!ini.writeString(sec, name, CL_JiaMi(value, key))) {
            *error = QStringLiteral("无法写入服务器配置文件 %1（%2）：%3").arg(where, name, ini.errorString());
            return false;
        }
    }
    return true;
}

int runSetDbLogin(const QString& dir, const QString& login)
{
    auto fail = [](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 1;
    };
    // What can be refused is refused before any file is touched or a password asked for.
    const QString where = QDir::toNativeSeparators(ipIniPath(dir));
    if (!QFileInfo::exists(ipIniPath(dir)))
        return fail(QStringLiteral("配置文件不存在：") + where);
    // The password is not known yet; an empty one passes storable, so only the login can be
    // refused here.
    const QString bad = refusal(login, QString());
    if (!bad.isEmpty())
        return fail(bad);
    if (!createInstallKeys())
        return 1;
    // A variable that is set but empty counts as given: the password is then empty and nothing is
    // asked.
    const QString password = qEnvironmentVariableIsSet("QV_DB_PASSWORD")
                                 ? qEnvironmentVariable("QV_DB_PASSWORD")
                                 : readSecretLine(QStringLiteral("请输入数据库用户“%1”的密码：").arg(login));
    QString error;
    if (!writeDbLogin(dir, login, password, &error))
        return fail(error);
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("数据库登录名和密码已写入 %1").arg(where)));
    return 0;
}
