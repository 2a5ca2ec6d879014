#pragma once
// The session module: one per client session, living on that session's
// thread with its own database connection and its command-text providers.
#include "platform/wire/Protocol.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

class TServerMethods1 {
public:
    // dir: the server's working folder, where IP.ini lives.
    explicit TServerMethods1(const QString& dir);
    ~TServerMethods1();
    TServerMethods1(const TServerMethods1&) = delete;
    TServerMethods1& operator=(const TServerMethods1&) = delete;

    // Connects the session to the database; false with the database's text.
    bool DSServerModuleCreate(QString* error);

    wire::Reply handle(const wire::Request& req);

    QString EchoString(const QString& value) const { return value; }

    static bool isProvider(const QString& name);
    // The first table named after FROM in a command text; empty when none.
    static QString tableOfCommand(const QString& sql);

private:
    wire::Reply query(const wire::Request& req);
    wire::Reply execute(const wire::Request& req);
    wire::Reply apply(const wire::Request& req);
    wire::Reply transaction(wire::Op op);
    bool runCommand(const wire::Request& req, class QSqlQuery& q, QString* error);

    QString m_dir;
    QString m_connName;
    QSqlDatabase ADOConnection1;
    QHash<QString, QString> m_commandText;  // provider -> last command text
    bool m_inSessionTransaction = false;
};
