#pragma once
// The server container: the TCP transport that gives every client
// connection a thread and a session module of its own.
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVector>
#include <memory>
#include <QTcpServer>

class SessionConnection;
struct SessionRegistry;

class TcpTransport : public QTcpServer {
    Q_OBJECT
public:
    TcpTransport(const QString& dir, quint32 maxFrame, QObject* parent = nullptr);
    ~TcpTransport() override;
    int activeSessions() const;

protected:
    void incomingConnection(qintptr handle) override;

private:
    QString m_dir;
    quint32 m_maxFrame;
    QVector<QPointer<QThread>> m_threads;
    std::shared_ptr<SessionRegistry> m_sessions;
};

class TServerContainer1 : public QObject {
    Q_OBJECT
public:
    // dir: the server's working folder (IP.ini, the SQLite file).
    // Starts listening at once; port 0 picks a free port.
    TServerContainer1(const QString& dir, const QHostAddress& address, quint16 port, QObject* parent = nullptr,
                      quint32 maxFrame = 0);
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;
    TcpTransport* DSTCPServerTransport1 = nullptr;
};
