#include "platform/ui/Opening.h"

#include "platform/ui/Dialogs.h"

#include <QDialog>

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

} // namespace ui
