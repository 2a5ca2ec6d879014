#include "client/office/BoHao.h"

#include "client/kit/Frame.h"
#include "client/office/FTXPT_BHQK.h"
#include "monitor/SharedFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Opening.h"

#include <QLabel>

bool dialNumberAllowed(const QString& number) { return SharedFile::numberAllowed(number); }

bool CL_BoHao(const QString& HaoMa, const QString& missingText, ui::Icon missingIcon) {
    // The monitor dials what it reads; a stored number may hold anything.
    if (!dialNumberAllowed(HaoMa)) {
        ui::warn(SharedFile::numberRule());
        return false;
    }
    if (!ui::dialogs().question(QString(), QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话"))) return false;
    SharedFile file;
    if (!file.exists()) {
        ui::dialogs().message(QStringLiteral("您好"), missingText, missingIcon);
        return false;
    }
    // The number first, then the flag: the monitor never sees a flag before its number.
    if (!file.writeDialRequest(HaoMa)) throw AppError(file.errorString());

    auto* w = new TTXPT_BHQK(kit::mainWindow());
    w->Label4->setText(HaoMa);
    ui::showModalOwned(w);
    return true;
}
