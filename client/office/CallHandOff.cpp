#include "client/office/CallHandOff.h"

#include "client/kit/Data.h"
#include "client/kit/Frame.h"
#include "client/kit/QuanXian.h"
#include "monitor/SharedFile.h"
#include "client/kit/Session.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QLineEdit>
#include <QToolButton>

namespace callhandoff {

namespace {

const QString kIntake = QStringLiteral("前台业务接单");
const QString kSlip = QStringLiteral("产品销售开单");
const QString kAffair = QStringLiteral("公司事务速记");

bool allowed(const QString& module) {
    if (session::isSuperAdmin() || permissionRowExists(session::employeeNo(), module)) return true;
    ui::info(QStringLiteral("您没有当前《") + module + QStringLiteral("》权限，请与超级管理员联系"));
    return false;
}

// A new window of its kind, kept in its global reference as the menu does.
// The main window owns it: the window that handed the caller on may be
// freed when it closes, and must not take the new one with it.
template<class T>
T* openNew(T*& instance) {
    T* w = ui::showNewTopLevel<T>([] { return new T(kit::mainWindow()); });
    instance = w;
    QObject::connect(w, &QObject::destroyed, [&instance, w] {
        if (instance == w) instance = nullptr;
    });
    return w;
}

}  // namespace

QStringList targets() { return {kIntake, kSlip, kAffair}; }

bool open(const QString& target, const QString& number, bool reconnect) {
    if (reconnect) CL_GengXin();
    if (target == kIntake) {
        if (!allowed(kIntake)) return false;
        TWXYW_QTYWJD* w = openNew(WXYW_QTYWJD);
        if (SharedFile::knownNumber(number)) {
            w->Edit3->setText(number.trimmed());
            w->SpeedButton3->click();
        }
        return true;
    }
    if (target == kSlip) {
        if (!allowed(QStringLiteral("产品销售管理"))) return false;
        openNew(XSLB_CPXSGL);
        return true;
    }
    if (target == kAffair) {
        if (!allowed(kAffair)) return false;
        auto* w = new TBGZX_GSSWSJ(kit::mainWindow());
        w->Var_GongNeng = QStringLiteral("1");
        w->Var_YinYong = QStringLiteral("0");
        ui::showModalOwned(w);
        return true;
    }
    return false;
}

}  // namespace callhandoff
