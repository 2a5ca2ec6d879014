// QVDESK: the desktop client.
#include "client/frame/QvdeskMain.h"
#include "platform/ui/Locale.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::useChineseLocale(app);
    QApplication::setApplicationName(QStringLiteral("QVDESK"));
    QApplication::setApplicationDisplayName(QStringLiteral("QVDESK"));
    return runClient();
}
