#pragma once
// A SOAP 1.1 client for document/literal services whose parameters and
// results are all texts (the shape of an .asmx web service): one POST per
// call, the body written by an XML writer, the result read from
// <op>Response/<op>Result. The call waits for its reply (input to the
// windows is held back meanwhile) and gives up after the timeout.
#include "platform/ui/AppError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace soap {

// A transport failure, a SOAP fault or a reply that is not one; the
// message is for the person (it never holds the request's body).
class SoapError : public AppError {
public:
    using AppError::AppError;
};

using Params = QList<QPair<QString, QString>>;  // name, value; in the order sent

extern const char* const kEnvelopeNs;  // http://schemas.xmlsoap.org/soap/envelope/

class SoapClient {
public:
    // endpoint: an http or https URL; ns: the service's XML namespace (the
    // SOAPAction of an operation is ns followed directly by its name).
    SoapClient(const QUrl& endpoint, const QString& ns, const QString& userAgent);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Calls operation with params and returns its result text; only a 2xx
    // reply carries one. Throws SoapError.
    QString call(const QString& operation, const Params& params);

    // The request's envelope, UTF-8. Throws SoapError for a value holding a
    // character XML cannot carry.
    static QByteArray envelope(const QString& ns, const QString& operation, const Params& params);
    // What a reply envelope holds: the result text of operation, or a
    // fault with its faultstring in *text, or neither. A reply with a
    // document type (which could declare entities) is unreadable.
    enum class Reply { Result, Fault, Unreadable };
    static Reply readReply(const QByteArray& reply, const QString& operation, QString* text);

private:
    QUrl m_endpoint;
    QString m_ns;
    QString m_userAgent;
    int m_timeoutMs = 30000;
};

}  // namespace soap
