#include "client/office/BoHao.h"

#include "client/kit/Frame.h"
#include "client/office/FTXPT_BHQK.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Opening.h"

#include <QDir>
#include <QFile>
#include <QLabel>

bool dialNumberAllowed(const QString& number) {
    if (number.size() > kDialNumberMax) return false;
    for (const QChar c : number)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return false;
    return true;
}

bool CL_BoHao(const QString& HaoMa, const QString& missingText, ui::Icon missingIcon) {
    // The monitor dials what it reads; a stored number may hold anything.
    if (!dialNumberAllowed(HaoMa)) {
        ui::warn(QStringLiteral("电话号码只能由数字、+和-组成，且不超过%1位").arg(kDialNumberMax));
        return false;
    }
    if (!ui::dialogs().question(QString(), QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话"))) return false;
    const QString path = QDir::current().filePath(QStringLiteral("QVDESKID.ini"));
    if (!QFile::exists(path)) {
        ui::dialogs().message(QStringLiteral("您好"), missingText, missingIcon);
        return false;
    }
    IniFile ini(path);
    const QString section = QStringLiteral("BrivonJK");
    // The number first: the flag must never reach the monitor before it.
    if (!ini.writeString(section, QStringLiteral("HaoMa"), HaoMa) ||
        !ini.writeString(section, QStringLiteral("KaiQi"), QStringLiteral("Yes")))
        throw AppError(ini.errorString());

    auto* w = new TTXPT_BHQK(kit::mainWindow());
    w->Label4->setText(HaoMa);
    ui::showModalOwned(w);
    return true;
}
