// QVDESK: the desktop client.
#include "client/frame/QvdeskMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QVDESK"));
    QApplication::setApplicationDisplayName(QStringLiteral("QVDESK"));
    return runClient();
}
