/*
 * Makes one blocking SOAP request per call and hands back the result text. call() checks the
 * endpoint, lets envelope() build the body, posts it and runs a local event loop until the reply
 * finishes or is aborted for lateness or size. readReply() then sorts the bytes into result, fault
 * or unreadable, and call() turns everything except a result with a 2xx status into a SoapError.
 * The network objects live only as long as the call; what stays in the client is its endpoint,
 * namespace, user agent and timeout.
 */
#include "platform/soap/SoapClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace soap {

const char* const kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

namespace {

// A reply larger than this is no answer of a text service.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

// Characters XML 1.0 cannot carry, even escaped.
bool xmlSafe(const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return false;
            // Steps over the low half of the pair, which the next round would otherwise reject as
            // a lone surrogate.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

SoapClient::SoapClient(const QUrl& endpoint, const QString& ns, const QString& userAgent)
    : m_endpoint(endpoint), m_ns(ns), m_userAgent(userAgent) {}

QByteArray SoapClient::envelope(const QString& ns, const QString& operation, const Params& params) {
    // The values are checked before anything is written, so a bad one throws instead of giving a
    // malformed document. Parameter names and the operation must already be valid XML names.
    for (const auto& p : params)
        if (!xmlSafe(p.second)) throw SoapError(QStringLiteral("要发送的内容含有不能传送的控制字符"));
    const QString env = QLatin1String(kEnvelopeNs);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // No element is open yet, so the writer holds these declarations back and puts them on
    // Envelope.
    w.writeNamespace(env, QStringLiteral("soap"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeStartElement(env, QStringLiteral("Envelope"));
    w.writeStartElement(env, QStringLiteral("Body"));
    // Lands on the Body tag, which is still open; the operation and its parameters then need no
    // prefix.
    w.writeDefaultNamespace(ns);
    w.writeStartElement(ns, operation);
    for (const auto& p : params) w.writeTextElement(ns, p.first, p.second);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Walks the start tags in document order: first Body, then either Fault or the response, then the
// element with the text. For operation Login that is LoginResponse, then LoginResult. Those two
// match by local name in any namespace, while Body and Fault must be in the envelope's. *text can
// hold partial text after Unreadable, so use it only with the other two outcomes.
SoapClient::Reply SoapClient::readReply(const QByteArray& reply, const QString& operation, QString* text) {
    const QString env = QLatin1String(kEnvelopeNs);
    const QString response = operation + QStringLiteral("Response");
    const QString resultName = operation + QStringLiteral("Result");
    QXmlStreamReader r(reply);
    bool inBody = false, inResponse = false, inFault = false;
    QString faultText;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // A document type may declare entities that expand a small reply
        // into gigabytes: a service's answer never needs one.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) return Reply::Unreadable;
        if (token != QXmlStreamReader::StartElement) continue;
        const auto name = r.name();
        if (!inBody) {
            inBody = name == QLatin1String("Body") && r.namespaceUri() == env;
        } else if (inFault) {
            if (name == QLatin1String("faultstring")) {
                faultText = r.readElementText(QXmlStreamReader::IncludeChildElements);
                break;
            }
        } else if (!inResponse) {
            if (name == QLatin1String("Fault") && r.namespaceUri() == env)
                inFault = true;
            else if (name == response)
                inResponse = true;
        } else if (name == resultName) {
            *text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            // Parsing stops at the end of the result element; an error up to there makes the reply
            // unreadable.
            return r.hasError() ? Reply::Unreadable : Reply::Result;
        }
    }
    // A fault without a faultstring still counts as a fault, with empty text.
    if (inFault && !r.hasError()) {
        *text = faultText;
        return Reply::Fault;
    }
    // A response without its result element: a null result.
    if (inResponse && !r.hasError()) {
        text->clear();
        return Reply::Result;
    }
    return Reply::Unreadable;
}

QString SoapClient::call(const QString& operation, const Params& params) {
    const QString scheme = m_endpoint.scheme().toLower();
    // Refused before the body is built; the address in the message leaves out any user name and
    // password.
    if (!m_endpoint.isValid() || m_endpoint.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw SoapError(QStringLiteral("服务地址无效：") + m_endpoint.toString(QUrl::RemoveUserInfo));
    const QByteArray body = envelope(m_ns, operation, params);

    QNetworkAccessManager nam;
    QNetworkRequest req(m_endpoint);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    req.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    req.setRawHeader("SOAPAction", '"' + (m_ns + operation).toUtf8() + '"');
    // The account travels in the body: never to wherever a redirect points.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nam.post(req, body);

    bool timedOut = false, tooLarge = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // abort() makes the reply emit finished(), which ends the loop below; the flag keeps the cause
    // for the checks after it.
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        // The limit is 4194304 bytes, and a reply of exactly that size still passes.
        if (received > kMaxReplyBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The deadline covers the whole exchange, not the pause between two pieces of the reply.
    deadline.start(m_timeoutMs);
    // A reply that is already finished has sent its signal, and the loop would wait for a quit
    // that never comes. Timers and other non-input events still run during the wait, so their
    // handlers can execute before call() returns.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    // Our own aborts are tested first, because abort() also leaves a network error on the reply
    // that would hide the real cause.
    if (timedOut)
        throw SoapError(QStringLiteral("服务在 %1 秒内没有回复").arg(m_timeoutMs / 1000.0, 0, 'g', 3));
    if (tooLarge) throw SoapError(QStringLiteral("服务的回复过大"));
    const QByteArray data = reply->readAll();
    QString text;
    const Reply kind = data.isEmpty() ? Reply::Unreadable : readReply(data, operation, &text);
    // A fault is the service's refusal whatever the status (SOAP 1.1 sends
    // it with 500).
    if (kind == Reply::Fault) throw SoapError(QStringLiteral("服务返回错误：") + text);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP status the connection itself failed. Qt reports a 404 as an error too, but
    // that has a status and goes on to the check below.
    if (reply->error() != QNetworkReply::NoError && !status.isValid())
        throw SoapError(QStringLiteral("服务连接失败：") + reply->errorString());
    // Only a success carries the answer: a redirect's or an error page's
    // body is not the service's result, whatever it holds.
    const int code = status.toInt();
    // A missing status converts to 0 and is refused here as well.
    if (code < 200 || code > 299) throw SoapError(QStringLiteral("服务的回复状态异常：HTTP %1").arg(code));
    if (kind != Reply::Result) throw SoapError(QStringLiteral("服务的回复无法识别"));
    return text;
}

}  // namespace soap
