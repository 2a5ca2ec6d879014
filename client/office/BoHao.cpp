#include "client/office/BoHao.h"

#include "client/kit/Frame.h"
#include "client/office/FTXPT_BHQK.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Opening.h"

#include <QDir>
#include <QFile>
#include <QLabel>

bool CL_BoHao(const QString& HaoMa, const QString& missingText, ui::Icon missingIcon) {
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
