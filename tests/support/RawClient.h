#pragma once
// A blocking loopback connection without Qt's buffers, so that what the
// process holds is the server's, and so that a test sends exactly the bytes
// it means (part of a frame, frames ahead of their replies).
#include "platform/wire/Protocol.h"

#include <QByteArray>

class RawClient {
public:
    // A read waits at most readSeconds, a send sendSeconds; from: the
    // loopback address to connect from, 0 for the system's choice
    // (127.0.0.1); receiveBuffer: the socket's receive buffer, when not 0
    // (a client that takes little of a reply at a time).
    explicit RawClient(quint16 port, int readSeconds = 10, int sendSeconds = 60, quint32 from = 0,
                       int receiveBuffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool ok() const { return m_fd >= 0; }
    void close();
    // Ends a send or read blocked on another thread.
    void shutdown();
    bool send(const QByteArray& bytes) { return send(bytes.constData(), bytes.size()); }
    bool send(const char* data, qsizetype n);
    // The next reply; false when the connection ended first (or 10 s passed).
    bool reply(wire::Op op, wire::Reply* out);
    // The next reply's payload: its first keep bytes in *head, the rest
    // read and dropped (a large reply costs the client nothing); its whole
    // size in *size.
    bool replyHead(QByteArray* head, qint64* size, qsizetype keep);
    // True when the server closed the connection (reads end) within ms.
    bool closedWithin(int ms);
    // Opens a session with the installation's connection key.
    bool open();

private:
    QByteArray readExactly(quint32 n);
    int m_fd = -1;
};
