#pragma once
// A small stand-in for the SMS provider's web service on loopback: HTTP/1.1
// with SOAP 1.1 bodies, the three operations the client calls, accounts
// with a password and a balance. It answers as a provider does:
//   GetUserInfo  -> "账户：<uid>，余额：<n>条"           or "-2" (bad account)
//   EditUserPwd  -> "密码修改成功" (the password changes) or "-2"
//   SendMessages -> the centre number (the balance drops by one per number),
//                   "-2" bad account, "-3" no number or no text,
//                   or sendReply when a test set one (a failure code, say)
// A SOAPAction header that does not name the body's operation gets a fault,
// as does every request while faultText is set. Runs on the thread that
// made it; the client's waiting loop lets it answer.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class SmsStandIn : public QObject {
public:
    static const QString kNamespace;  // the service's XML namespace

    explicit SmsStandIn(QObject* parent = nullptr);
    ~SmsStandIn() override;

    // http://127.0.0.1:<port>/Service.asmx
    QString url() const;

    void addAccount(const QString& uid, const QString& pwd, int balance = 100);
    QString password(const QString& uid) const { return m_accounts.value(uid).pwd; }
    int balance(const QString& uid) const { return m_accounts.value(uid).balance; }

    QString centreNumber = QStringLiteral("10657120");
    QString sendReply;   // when not empty, every SendMessages answers this
    QString faultText;   // when not empty, every request gets a fault with it
    // When not empty, every request is answered with exactly these bytes and
    // rawStatus (a hostile or broken provider); a 3xx points back here.
    QByteArray rawReply;
    int rawStatus = 200;

    struct Request {
        QString path;
        QString soapAction;   // unquoted
        QString contentType;
        QString userAgent;
        QString operation;
        QHash<QString, QString> params;  // as the XML reader decoded them
        QByteArray body;                 // as it came
    };
    QList<Request> requests;
    // The messages accepted: "tos|msg".
    QStringList sent;

private:
    struct Account {
        QString pwd;
        int balance = 0;
    };
    void readFrom(QTcpSocket* s);
    QByteArray answer(Request& r, int* status);

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QString, Account> m_accounts;
};
