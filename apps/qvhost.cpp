#include "server/Schema.h"
#include "server/ServerContainerUnit1.h"
#include "platform/sys/InstallSettings.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--init-db") {
            QCoreApplication app(argc, argv);
            return runInitDb(QDir::currentPath());
        }
    QApplication app(argc, argv);
    const QString addr = InstallSettings::value(QStringLiteral("Server"), QStringLiteral("ListenAddress"), QStringLiteral("127.0.0.1"));
    const quint16 port = quint16(InstallSettings::value(QStringLiteral("Server"), QStringLiteral("Port"), QStringLiteral("8008")).toUInt());
    TServerContainer1 container(QDir::currentPath(), QHostAddress(addr), port);
    return app.exec();
}
