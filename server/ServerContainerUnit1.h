#pragma once
// The server container: the TCP transport that serves every client
// connection on a thread of its own with a session module of its own.
#include "platform/wire/Protocol.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QThread>
#include <memory>

class KeyGate;
class MemoryBudget;
class SessionWorker;
class StatementWatch;

// The server's limits, install.ini section [Server] (times in seconds there;
// 0 turns a time limit off).
struct ServerLimits {
    int maxConnections = 200;        // MaxConnections
    // MaxConnectionsPerAddress: sessions from one address at once, within
    // maxConnections: what one workstation's client holds (its session, two
    // while its next one begins as the old one ends) with a margin. So one
    // workstation runs at most this many statements in the database at once.
    int maxPerAddress = 4;
    static constexpr int kMaxPerAddress = 16;
    // A setting that is no allowed value, in words naming the file and the
    // key: the server does not listen, and refuses sessions while it stands.
    QString error;
    int frameTimeoutMs = 60000;      // FrameTimeoutSeconds: a frame, or the open request, not complete by then
    int idleTransactionMs = 60000;   // IdleTransactionSeconds: an open transaction waiting for its client
    // TransactionLimitSeconds: a session transaction, and the write turn it
    // holds, from its begin whatever its client sends meanwhile.
    int transactionLimitMs = 60000;
    int statementTimeoutMs = 120000; // StatementTimeoutSeconds
    // DbIdleTransactionSeconds: PostgreSQL's own end to a transaction left
    // open on a connection, behind the server's (IdleTransactionSeconds).
    int dbIdleTransactionMs = 600000;
    quint32 maxFrame = wire::kDefaultMaxFrame;  // MaxFrameBytes
    // MemoryBudgetBytes: what the large frames and replies of all sessions
    // hold together (see MemoryBudget). Never less than one session alone
    // needs for a frame and a reply at the cap.
    qint64 memoryBudget = qint64(320) << 20;
    qint64 budgetBytes() const { return qMax(memoryBudget, frameCost(maxFrame, false) + replyCost(false)); }
    // What a frame of n bytes takes from the budget while it is read and
    // carried out: its bytes and the values decoded from them (a text takes
    // two bytes a character). On PostgreSQL Qt's driver also writes the
    // values into the statement's text, escaped, which goes on as UTF-8
    // and through libpq's buffer: measured, seven times a text's characters
    // again, and fourteen times a value of bytes (written out in hex), so
    // fifteen times the frame. A frame over the budget is read when nothing
    // else holds room.
    static constexpr qint64 kPgTextCopies = 7;
    static constexpr qint64 kPgBytesCopies = 14;
    static qint64 frameCost(quint32 n, bool postgres) { return (postgres ? 1 + kPgBytesCopies : 3) * qint64(n); }
    // What a decoded request holds from then until it is done, in place of
    // its frame's room: its text and values as held (a text two bytes a
    // character, bytes as they came, and kValueBytes for each value), and
    // what carrying it out makes of them before the engine has them, so
    // that it never asks for more while it holds the write turn: an apply's
    // changes stay in their frame and are decoded one at a time (frameCost),
    // and on PostgreSQL the driver's text of the values.
    static qint64 requestCost(const wire::Request& req, bool postgres);
    static constexpr qint64 kValueBytes = 64;
    // What a reply takes while it is built: the reply up to the cap and a
    // value on its way into it. On PostgreSQL a row is held whole by libpq's
    // buffer, by its result and by the driver's text of it (two bytes a
    // character) before it goes into the reply: measured, a 60 MB value
    // took 286 MB, so five times the cap.
    qint64 replyCost(bool postgres) const { return (postgres ? 5 : 2) * qint64(maxFrame); }
    // Before its key is checked a connection may send only its open request,
    // at most kMaxOpenFrame bytes, within this time; such connections have a
    // cap of their own, apart from maxConnections, and within the
    // descriptors the sessions leave. A flood of them can keep a workstation
    // out only when it outnumbers the cap: one costs a descriptor and a few
    // hundred bytes (at most kMaxOpenFrame more).
    int openTimeoutMs = 5000;        // OpenTimeoutSeconds
    int maxUnkeyed = 1024;           // UnkeyedConnections
    static constexpr quint32 kMaxOpenFrame = 4096;
    // maxFrame, when not 0, wins over MaxFrameBytes.
    static ServerLimits fromSettings(quint32 maxFrame = 0);
};

class TcpTransport : public QTcpServer {
    Q_OBJECT
public:
    // key: the installation's connection key every session must bring.
    TcpTransport(const QString& dir, quint32 maxFrame, const QByteArray& key, QObject* parent = nullptr);
    ~TcpTransport() override;
    int activeSessions() const;
    const MemoryBudget& memoryBudget() const { return *m_budget; }

protected:
    void incomingConnection(qintptr handle) override;
    friend class KeyGate;

private:
    void refuse(qintptr handle, const QString& text, const char* reason);
    static QString peerOf(qintptr handle);
    bool descriptorsLeft(qintptr handle) const;
    int unkeyedCap(const ServerLimits& limits) const;
    void admit(qintptr handle, const QByteArray& openPayload, const ServerLimits& limits);
    void gateDone(KeyGate* g);
    SessionWorker* takeWorker();
    void workerDone(SessionWorker* w);
    void retire(SessionWorker* w);

    QString m_dir;
    quint32 m_maxFrame;
    QByteArray m_key;
    std::shared_ptr<StatementWatch> m_watch;
    std::shared_ptr<MemoryBudget> m_budget;
    QList<QPointer<QThread>> m_threads;
    QList<QPointer<SessionWorker>> m_workers;
    QList<SessionWorker*> m_idle;
    QList<KeyGate*> m_gates;  // connections waiting for their key, oldest first
    QHash<QString, int> m_perAddress;               // sessions of each client address
    QHash<SessionWorker*, QString> m_workerAddress;  // the address each busy worker serves
    QAtomicInt m_active;
    int m_refusing = 0;
    int m_burst = 0;  // connections taken since this thread's events last had their turn
    bool m_stopping = false;
};

class TServerContainer1 : public QObject {
    Q_OBJECT
public:
    // dir: the server's working folder (IP.ini, the SQLite file).
    // Starts listening at once; port 0 picks a free port. Does not listen
    // without a connection key in install.ini (errorString() says so).
    TServerContainer1(const QString& dir, const QHostAddress& address, quint16 port, QObject* parent = nullptr,
                      quint32 maxFrame = 0);
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;
    TcpTransport* DSTCPServerTransport1 = nullptr;

private:
    QString m_error;
};
