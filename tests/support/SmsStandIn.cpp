/*
 * Serves SOAP over a local TCP port. readFrom gathers a connection's bytes in m_buffers until a
 * whole request is there, answer parses it and acts on the accounts, and the reply goes out before
 * the connection is closed. Tests steer it through the public fields, read at each request, and
 * afterwards look at requests and sent. Sockets are handled by signals, so the owning thread's
 * events must be processed for anything to be answered.
 */
#include "support/SmsStandIn.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

const QString SmsStandIn::kNamespace = QStringLiteral("http://tempuri.org/");

namespace {

const QString kEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Declares the soap prefix before Envelope opens, so that the envelope's elements use it. The
// faultcode text in fault() relies on this same prefix.
QByteArray envelopeWith(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnv, QStringLiteral("soap"));
    w.writeStartElement(kEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kEnv, QStringLiteral("Body"));
    body(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray fault(const QString& text) {
    return envelopeWith([&](QXmlStreamWriter& w) {
        w.writeStartElement(kEnv, QStringLiteral("Fault"));
        w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Server"));
        w.writeTextElement(QStringLiteral("faultstring"), text);
        w.writeEndElement();
    });
}

QByteArray result(const QString& op, const QString& text) {
    return envelopeWith([&](QXmlStreamWriter& w) {
        w.writeStartElement(SmsStandIn::kNamespace, op + QStringLiteral("Response"));
        w.writeDefaultNamespace(SmsStandIn::kNamespace);
        w.writeTextElement(SmsStandIn::kNamespace, op + QStringLiteral("Result"), text);
        w.writeEndElement();
    });
}

}  // namespace

SmsStandIn::SmsStandIn(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which url() then reads from the server, so several
    // instances can run side by side.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_buffers.remove(s);
                // Deleted later because the socket is still emitting the signal that led here.
                s->deleteLater();
            });
        }
    });
}

SmsStandIn::~SmsStandIn() = default;

QString SmsStandIn::url() const {
    return QStringLiteral("http://127.0.0.1:%1/Service.asmx").arg(m_server->serverPort());
}

void SmsStandIn::addAccount(const QString& uid, const QString& pwd, int balance) { m_accounts.insert(uid, {pwd, balance}); }

// Runs at each readyRead and may see just part of a request. An early return keeps the bytes, and
// the next call parses the head again from its start.
void SmsStandIn::readFrom(QTcpSocket* s) {
    QByteArray& buf = m_buffers[s];
    buf += s->readAll();
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0) return;
    Request r;
    int length = 0;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    r.path = QString::fromLatin1(lines.value(0).split(' ').value(1));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        if (name == "content-length") length = value.toInt();
        else if (name == "content-type") r.contentType = value;
        else if (name == "user-agent") r.userAgent = value;
        else if (name == "soapaction") r.soapAction = value.mid(1, value.size() - 2);
    }
    // The 4 is the blank line's two CRLF pairs: with the head ending at 200 and a Content-Length
    // of 500, it waits for 704 bytes. Without that header the body counts as empty.
    if (buf.size() < end + 4 + length) return;
    r.body = buf.mid(end + 4, length);
    buf.clear();
    int status = 200;
    QByteArray reply = answer(r, &status);
    // Replaces the reply alone: answer() has already run, so balances, passwords and sent have
    // changed as for a normal request.
    if (!rawReply.isEmpty()) {
        reply = rawReply;
        status = rawStatus;
    }
    // Stored after answer(), which fills in operation and params.
    requests << r;
    const QByteArray reason = status == 200                    ? " OK"
                              : status >= 300 && status < 400 ? " Temporary Redirect\r\nLocation: " + url().toLatin1()
                                                               : " Internal Server Error";
    s->write("HTTP/1.1 " + QByteArray::number(status) + reason +
             "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(reply.size()) +
             "\r\nConnection: close\r\n\r\n" + reply);
    // Closing leads to the disconnected handler, which removes the entry buf refers to, so buf
    // must not be used after this.
    s->disconnectFromHost();
}

// The first element of the service's namespace inside Body names the operation, and the elements
// after it become parameters. Unreadable requests, a wrong SOAPAction and faultText are tested in
// that order, each giving status 500. A refused account or message is an ordinary result with
// status 200.
QByteArray SmsStandIn::answer(Request& r, int* status) {
    QXmlStreamReader x(r.body);
    bool inBody = false;
    QString current;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (!inBody) {
            inBody = x.name() == QLatin1String("Body") && x.namespaceUri() == kEnv;
        } else if (r.operation.isEmpty()) {
            if (x.namespaceUri() == kNamespace) r.operation = x.name().toString();
        } else {
            // readElementText reads through to the end tag and raises a reader error on a nested
            // element, so such a request ends in the fault below.
            r.params.insert(x.name().toString(), x.readElementText());
        }
    }
    *status = 500;
    if (x.hasError() || r.operation.isEmpty()) return fault(QStringLiteral("Server was unable to read request."));
    if (r.soapAction != kNamespace + r.operation)
        return fault(QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: ") + r.soapAction);
    if (!faultText.isEmpty()) return fault(faultText);
    *status = 200;

    const QString uid = r.params.value(QStringLiteral("uid"));
    // contains() is needed because value() gives a default account for an unknown uid, whose empty
    // password would match a request without one.
    const bool known = m_accounts.contains(uid) && m_accounts.value(uid).pwd == r.params.value(QStringLiteral("pwd"));
    QString text;
    if (r.operation == QLatin1String("GetUserInfo")) {
        text = known ? QStringLiteral("账户：%1，余额：%2条").arg(uid).arg(m_accounts.value(uid).balance)
                     : QStringLiteral("-2");
    } else if (r.operation == QLatin1String("EditUserPwd")) {
        if (known) m_accounts[uid].pwd = r.params.value(QStringLiteral("newpwd"));
        text = known ? QStringLiteral("密码修改成功") : QStringLiteral("-2");
    } else if (r.operation == QLatin1String("SendMessages")) {
        const QString tos = r.params.value(QStringLiteral("tos"));
        const QString msg = r.params.value(QStringLiteral("msg"));
        const QStringList numbers = tos.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Comes first, so a set sendReply hides the account and content checks, costs no balance
        // and adds nothing to sent.
        if (!sendReply.isEmpty())
            text = sendReply;
        else if (!known)
            text = QStringLiteral("-2");
        else if (numbers.isEmpty() || msg.isEmpty())
            text = QStringLiteral("-3");
        else {
            // Charged per non-empty number, repeats included: "a,,b" counts as two and takes a
            // balance of 100 to 98. The sent entry keeps tos as it was given.
            m_accounts[uid].balance -= int(numbers.size());
            sent << tos + QLatin1Char('|') + msg;
            text = centreNumber;
        }
    } else {
        *status = 500;
        return fault(QStringLiteral("Unknown operation ") + r.operation);
    }
    return result(r.operation, text);
}
