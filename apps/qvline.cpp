// QVLINE: the phone-line monitor.
#include "monitor/QvlineMain.h"
#include "platform/ui/Locale.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::useChineseLocale(app);
    // The name the client looks for and starts it under.
    QApplication::setApplicationName(QStringLiteral("QVLINE"));
    QApplication::setApplicationDisplayName(QStringLiteral("QVLINE"));
    // Living in the notification area, it ends only when its window closes.
    QApplication::setQuitOnLastWindowClosed(true);
    return runMonitor();
}
