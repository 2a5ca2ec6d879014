/*
 * Takes the single-instance lock, builds the main window with its two dialogs and runs the event
 * loop.
 */
#include "monitor/QvlineMain.h"

#include "monitor/FBZ_GY.h"
#include "monitor/FWTWH_LDJSPZ.h"
#include "monitor/uboxUnit.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>

bool claimMonitor(SingleInstanceLock& lock)
{
    if (lock.tryLock())
        return true;
    ui::warn(QStringLiteral("来电监视已运行"));
    return false;
}

int runMonitor()
{
    SingleInstanceLock lock(QStringLiteral("QVLINE"));
    // A second start ends with 0, since the person has already been told.
    if (!claimMonitor(lock))
        return 0;
    frmQVLINE = new TfrmQVLINE;
    // Closing the window deletes it, and the dialogs parented to it go too.
    frmQVLINE->setAttribute(Qt::WA_DeleteOnClose);
    // Made at start as the program always did; the menu opens fresh ones.
    WTWH_LDJSPZ = new TWTWH_LDJSPZ(frmQVLINE);
    BZ_GY = new TBZ_GY(frmQVLINE);
    frmQVLINE->show();
    return QApplication::exec();
}
