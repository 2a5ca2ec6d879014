// QVHOST: the application server with its manager window.
//   qvhost              window and server
//   qvhost --no-window  server only (scripts, machines without a desktop)
//   qvhost --init-db [--admin-name NAME]
//                       create the keys missing in install.ini, the database
//                       named in ./IP.ini and its seed rows; on PostgreSQL as
//                       the tables' owner (QV_DB_OWNER, QV_DB_OWNER_PASSWORD
//                       or asked for), giving IP.ini's login its rights
//   qvhost --set-db-login NAME
//                       write the database login and its password (from
//                       QV_DB_PASSWORD or asked for) into ./IP.ini
#include "platform/sys/InstallSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Locale.h"
#include "server/DbLogin.h"
#include "server/Schema.h"
#include "server/ServerContainerUnit1.h"
#include "server/Unit1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>

#include <cstdio>
#include <memory>

namespace {

struct Listen {
    QHostAddress address;
    quint16 port = 0;
    quint32 maxFrame = 0;
    QString text; // address:port as configured
    QString error;
};

Listen listenSettings()
{
    const QString sec = QStringLiteral("Server");
    Listen l;
    const QString addr = InstallSettings::value(sec, QStringLiteral("ListenAddress"), QStringLiteral("127.0.0.1")).trimmed();
    const QString portText = InstallSettings::value(sec, QStringLiteral("Port"), QStringLiteral("8008")).trimmed();
    l.text = addr + QLatin1Char(':') + portText;
    if (addr.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        l.address = QHostAddress(QHostAddress::LocalHost);
    else if (!l.address.setAddress(addr))
        l.error = QStringLiteral("监听地址无效：%1").arg(addr);
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (l.error.isEmpty() && (!ok || port == 0 || port > 65535))
        l.error = QStringLiteral("监听端口无效：%1").arg(portText);
    l.port = quint16(port);
    l.maxFrame = InstallSettings::value(sec, QStringLiteral("MaxFrameBytes")).trimmed().toUInt();
    return l;
}

// Starts the server; on failure returns nothing and sets *error.
std::unique_ptr<TServerContainer1> startServer(QString* error)
{
    const Listen l = listenSettings();
    if (!l.error.isEmpty()) {
        *error = l.error;
        return nullptr;
    }
    auto server = std::make_unique<TServerContainer1>(QDir::currentPath(), l.address, l.port, nullptr, l.maxFrame);
    if (!server->isListening()) {
        *error = QStringLiteral("服务器无法在 %1 上监听：%2").arg(l.text, server->errorString());
        return nullptr;
    }
    std::fprintf(stderr, "qvhost listening on %s:%u\n", qPrintable(l.address.toString()), unsigned(server->port()));
    return server;
}

void usage()
{
    std::fprintf(stderr, "usage: qvhost [--no-window | --init-db [--admin-name NAME] | --set-db-login NAME]\n");
}

} // namespace

int main(int argc, char** argv)
{
    bool initDb = false;
    bool noWindow = false;
    bool setDbLogin = false;
    bool namedAdmin = false;
    QString adminName = defaultAdminName();
    QString dbLogin;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--init-db") {
            initDb = true;
        } else if (arg == "--no-window") {
            noWindow = true;
        } else if (arg == "--admin-name" && i + 1 < argc) {
            namedAdmin = true;
            adminName = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--set-db-login" && i + 1 < argc) {
            setDbLogin = true;
            dbLogin = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (int(initDb) + int(noWindow) + int(setDbLogin) > 1 || (namedAdmin && !initDb)) {
        usage();
        return 2;
    }

    if (initDb) {
        QCoreApplication app(argc, argv);
        return runInitDb(QDir::currentPath(), adminName);
    }
    if (setDbLogin) {
        QCoreApplication app(argc, argv);
        return runSetDbLogin(QDir::currentPath(), dbLogin);
    }

    if (noWindow) {
        QCoreApplication app(argc, argv);
        QString error;
        const auto server = startServer(&error);
        if (!server) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return app.exec();
    }

    QApplication app(argc, argv);
    ui::useChineseLocale(app);
    // The window hides itself in the notification area, and a message box
    // closing then must not end the server; the program ends with the window.
    app.setQuitOnLastWindowClosed(false);

    TForm1 form(QDir::currentPath());
    QObject::connect(&form, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    QString error;
    const auto server = startServer(&error);
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        ui::error(error, QStringLiteral("对不起"));
        return 1;
    }

    form.show();
    return app.exec();
}
