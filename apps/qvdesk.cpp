// QVDESK: the desktop client.
#include "client/frame/QvdeskApplication.h"
#include "client/frame/QvdeskMain.h"
#include "platform/ui/Locale.h"

// Builds the application object, then sets its locale and names before runClient(), whose result
// becomes the process exit code.
int main(int argc, char** argv)
{
    QvdeskApplication app(argc, argv);
    ui::useChineseLocale(app);
    QApplication::setApplicationName(QStringLiteral("QVDESK"));
    QApplication::setApplicationDisplayName(QStringLiteral("QVDESK"));
    return runClient();
}
