#include "platform/ui/Opening.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QDialog>
#include <QShowEvent>

namespace ui {

int showModalOwned(QDialog* d)
{
    struct Free {
        QDialog* d;
        ~Free() { d->deleteLater(); }
    } free{d};
    return dialogs().execModal(d);
}

void showStartupWindow(QWidget* w)
{
    w->show();
    w->raise();
}

void LongLivedDialog::setVisible(bool visible)
{
    // show() on a visible window changes nothing in Qt: here it is a new request.
    const bool again = visible && isVisible();
    QDialog::setVisible(visible);
    if (!again)
        return;
    raise();
    activateWindow();
    guarded([this] { showRequested(); });
}

void LongLivedDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window restored from minimised is not a new request.
    if (!e->spontaneous())
        guarded([this] { showRequested(); });
}

} // namespace ui
