/*
 * Builds the client in a fixed order and runs it to its exit code. runClient makes the data module
 * if none exists, shows the main window, and lets FormShow hold the login; the long-lived windows
 * are made only once that login has succeeded. These windows sit in global pointers that other
 * code reads, and each gets the main window as owner. Every early return after a failure or an
 * ended login deletes the main window first.
 */
#include "client/frame/QvdeskMain.h"

#include "client/frame/AppExit.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/frame/FSJZD_SJKZPZ.h"
#include "client/frame/FSJZD_SZLBGL.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/frame/FYGJBZL_YGQXGL.h"
#include "client/frame/ModuleTable.h"
#include "client/frame/TQVDESK.h"
#include "client/frame/XTDL.h"
#include "client/finance/FCWGL_YGJFGL.h"
#include "client/masterdata/FKHZL_KHQYGL.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_KHZDXX.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FKHZL_XGLXRXX.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/masterdata/FSJGL_SJZDXX.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/masterdata/FYGJBZL_GSBMGL.h"
#include "client/masterdata/FYGJBZL_GSBMXX.h"
#include "client/masterdata/FYGJBZL_YGGZLLGL.h"
#include "client/masterdata/FYGJBZL_YGGZPZ.h"
#include "client/masterdata/FYGJBZL_YGJYPXGL.h"
#include "client/masterdata/FYGJBZL_YGJZDZGL.h"
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"
#include "client/masterdata/FYGJBZL_YGLXGL.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/office/FTXPT_LDJS.h"
#include "client/office/FXTWH_TXPTPZ.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QScreen>

void createLongLivedWindows(QWidget* owner)
{
    makeLongLived(XTDLG, owner);
    makeLongLived(SJZD_SJKZPZ, owner);
    makeLongLived(YGJBZL_GSBMXX, owner);
    makeLongLived(YGJBZL_YGXXXX, owner);
    makeLongLived(YGJBZL_YGQXGL, owner);
    makeLongLived(GGMK_ExceDC, owner);
    makeLongLived(YGJBZL_YGLXFSGL, owner);
    makeLongLived(YGJBZL_YGJZDZGL, owner);
    makeLongLived(YGJBZL_YGJYPXGL, owner);
    makeLongLived(YGJBZL_YGGZLLGL, owner);
    makeLongLived(SJZD_SZLBGL, owner);
    makeLongLived(YGJBZL_GSBMGL, owner);
    makeLongLived(SJGL_SJXXXX, owner);
    makeLongLived(SJGL_SJZDXX, owner);
    makeLongLived(KHZL_KHQYGL, owner);
    makeLongLived(KHZL_KHXXXX, owner);
    makeLongLived(KHZL_KHZDXX, owner);
    makeLongLived(KHZL_XGLXRXX, owner);
    makeLongLived(KHZL_KHZLXZ, owner);
    makeLongLived(SJGL_SJZLXZ, owner);
    makeLongLived(YGJBZL_YGZLXZ, owner);
    makeLongLived(BGZX_KHLDXX, owner);
    makeLongLived(WTWH_DYTYMB, owner);
    makeLongLived(TXPT_DNBH, owner);
    makeLongLived(TXPT_LDJS, owner);
    // The signal can be joined only here, after TXPT_LDJS has been made and while a main window
    // exists; a caller without a TQV gets the windows but no call notices.
    if (QV)
        QObject::connect(TXPT_LDJS, &TTXPT_LDJS::callArrived, QV, &TQV::showCall);
    makeLongLived(XSLB_KHTHGL, owner);
    makeLongLived(WXYW_YWGZXX, owner);
    makeLongLived(XTWH_TXPTPZ, owner);
    makeLongLived(TXPT_DXFS, owner);
    makeLongLived(CWGL_YGJFGL, owner);
    makeLongLived(YGJBZL_YGGZPZ, owner);
    makeLongLived(WXYW_YYWXYW, owner);
    makeLongLived(WXYW_AZCJYW, owner);
    makeLongLived(WXYW_AZCJHD, owner);
    makeLongLived(YGJBZL_YGLXGL, owner);
}

int runClient(bool enterLoop)
{
    // An existing data module is kept, so a caller may set one up before calling runClient.
    if (!Tdata)
        Tdata = new TTdata;  // host and port come from the login

    // The main window is up (and its poll ticking) before the login, which
    // runs inside its showing.
    auto* qv = new TQV;
    // The whole screen also where no window manager maximises.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        qv->setGeometry(screen->availableGeometry());
    qv->showMaximized();
    // Returns only after the login dialog has closed, so the check below already knows whether the
    // user ended the program.
    qv->FormShow();
    if (programEnding()) {
        delete qv;
        return 0;
    }

    // ui::guarded yields false when making a window threw. The client then stops with exit code 1
    // instead of running with some of the windows missing.
    if (!ui::guarded([qv] { createLongLivedWindows(qv); })) {
        delete qv;
        return 1;
    }
    // The main window stays alive on this path, and the caller reaches it through QV.
    if (!enterLoop)
        return 0;

    QObject::connect(qv, &TQV::closed, qApp, &QCoreApplication::quit);
    const int rc = QApplication::exec();
    // Deletes through QV, not qv: the destructor of TQV sets QV to null, so if the window is
    // already gone this is a harmless delete of a null pointer.
    delete QV;
    return rc;
}
