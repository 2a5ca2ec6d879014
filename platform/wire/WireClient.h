#pragma once
// Client end of the dataset protocol: one blocking request/reply at a time
// over one TCP connection, which is one server session.
#include "platform/ui/AppError.h"
#include "platform/wire/Protocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPair>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace wire {

// Raised for every failure of the road to the server: not reachable, dropped
// connection, or an error the server reported (its text as it stands).
class WireError : public AppError {
public:
    using AppError::AppError;
};

// The server could not be reached, or the connection broke; no reply came.
class TransportError : public WireError {
public:
    using WireError::WireError;
};

// The server undid the transaction because another session's work crossed
// it (a serialization failure or a deadlock): the whole work may run again.
class ConflictError : public WireError {
public:
    using WireError::WireError;
};
// Its text for the person: the engine's own says nothing to shop staff.
QString conflictText();

class WireClient {
public:
    WireClient();
    ~WireClient();

    void setHost(const QString& host) { m_host = host; }
    void setPort(quint16 port) { m_port = port; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    void setServerClass(const QString& cls) { m_serverClass = cls; }
    // The key sent when a session opens; by default the installation's
    // connection key (install.ini), read at each open.
    void setConnectionKey(const QByteArray& key) {
        m_key = key;
        m_keySet = true;
    }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The local address each connection is made from (none: the system's
    // choice). The server bounds the sessions of one address: tests and
    // benchmarks give each workstation they stand for a loopback address of
    // its own.
    void setLocalAddress(const QHostAddress& a) { m_local = a; }
    // Called with every request before it is sent (tests put another
    // workstation's work between two statements with it).
    void setBeforeRequest(std::function<void(const Request&)> f) { m_beforeRequest = std::move(f); }

    // Opens a session: the connection plus the request naming the server class.
    void open();
    // The same, but the request naming the server class goes out with the
    // session's first request, and its answer is read before that one's: a
    // reconnect then costs one round trip less. A refusal is raised by that
    // first request.
    void openDeferred();
    // Waits for the answer to a deferred open now (nothing when none waits).
    void confirmOpen();
    // Ends the session and starts a new one, deferred like openDeferred(). A
    // sound connection is kept: the server ends the session it carries when
    // a new open arrives on it. A connection the server has closed meanwhile,
    // or one to another host or port than those set now, is replaced.
    void renew();
    void close();
    // The caller has told its user that the open transaction was lost with
    // its session; the next call opens a new session without that error.
    void forgetTransaction() { m_inTransaction = false; }
    bool isOpen() const;

    // Sends one request and waits for its reply. Opens the session first when
    // needed, except inside a session transaction: a session that ended then
    // took the transaction with it, and the request fails. Throws WireError
    // on any failure, including an error reply.
    Reply call(const Request& req);

    ResultSet query(const QString& provider, const QString& sql, const QVariantList& params = {});
    qint64 execute(const QString& provider, const QString& sql, const QVariantList& params = {});
    ApplyResult apply(const QString& provider, const QVector<Change>& changes, int maxErrors);
    void begin();
    void commit();
    void rollback();

private:
    // How often a session is opened when the server drops the connection
    // before it has answered the open.
    static constexpr int kOpenTries = 5;
    void openOnSocket();
    static void pauseBeforeOpening(int tried);
    Reply roundTrip(const Request& req);
    void connectSocket();
    bool connectionQuiet() const;
    // op: the request whose answer it is (its words when the connection breaks).
    QByteArray readFrame(QElapsedTimer& t, Op op);
    [[noreturn]] void failTransport(const QString& what);
    QString brokenText(Op op) const;

    std::unique_ptr<QTcpSocket> m_sock;
    QString m_host = QStringLiteral("localhost");
    QHostAddress m_local;
    quint16 m_port = 8008;
    QString m_serverClass = QStringLiteral("tServerMethods1");
    QByteArray m_key;
    bool m_keySet = false;
    int m_timeoutMs = kReplyWaitMs;
    bool m_sessionOpen = false;
    QPair<QString, quint16> m_connectedTo;  // host and port of m_sock
    QByteArray m_openFrame;  // a deferred open, sent with the next request
    bool m_inTransaction = false;
    bool m_openUnanswered = false;  // the last round trip carried an open, and no byte of its answer came
    std::function<void(const Request&)> m_beforeRequest;
};

}  // namespace wire
