/*
 * Speaks the wire protocol over a plain blocking socket. The constructor connects or leaves m_fd
 * at -1, which ok() reports, so a test should look there before it sends. Replies are read in the
 * order they arrive and carry no check against a request, so the caller must ask for them in the
 * order it sent and name the matching op.
 */
#include "support/RawClient.h"

#include "platform/sys/InstallSettings.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace wire;

RawClient::RawClient(quint16 port, int readSeconds, int sendSeconds, quint32 from, int receiveBuffer) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // from is in host byte order, and the port stays 0, so the system picks a free one.
        local.sin_addr.s_addr = htonl(from);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close();
            return;
        }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{readSeconds, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // A send the server never takes in fails rather than hangs the test.
    timeval sendTv{sendSeconds, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &sendTv, sizeof sendTv);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) close();
}

RawClient::~RawClient() { close(); }

void RawClient::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void RawClient::shutdown() {
    // The descriptor stays open, so its number cannot be reused while another thread is still
    // blocked on it; close() releases it later.
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

bool RawClient::send(const char* data, qsizetype n) {
    // A blocking send may still take only part, for instance when the timeout strikes midway, so
    // the rest is offered again. False can therefore mean that some bytes went out.
    while (n > 0) {
        const ssize_t sent = ::send(m_fd, data, size_t(n), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        n -= sent;
    }
    return true;
}

// With a reply of 1,000,000 bytes and keep 16, *head gets 16 bytes and the other 999,984 pass
// through scratch. A reply shorter than keep lands in *head whole. The payload is not decoded, so
// an error reply also returns true.
bool RawClient::replyHead(QByteArray* head, qint64* size, qsizetype keep) {
    const QByteArray length = readExactly(4);
    if (length.size() < 4) return false;
    *size = qFromBigEndian<quint32>(length.constData());
    *head = readExactly(quint32(qMin<qint64>(*size, keep)));
    if (head->size() < qMin<qint64>(*size, keep)) return false;
    char scratch[65536];
    for (qint64 left = *size - head->size(); left > 0;) {
        const ssize_t got = ::recv(m_fd, scratch, size_t(qMin<qint64>(left, qint64(sizeof scratch))), 0);
        if (got <= 0) return false;
        left -= got;
    }
    return true;
}

bool RawClient::reply(Op op, Reply* out) {
    QByteArray head = readExactly(4);
    if (head.size() < 4) return false;
    QByteArray payload = readExactly(qFromBigEndian<quint32>(head.constData()));
    QString why;
    return decodeReply(op, payload, out, &why);
}

// Waits in a single read: 1500 ms becomes 1 s and 500,000 µs. ms must be above 0, since a zero
// timeout means waiting without limit. A timeout gives false, and so does a byte that arrives,
// which is then consumed; a reset counts as closed. The new timeout stays on the socket for later
// reads.
bool RawClient::closedWithin(int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char c;
    const ssize_t n = ::recv(m_fd, &c, 1, 0);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool RawClient::open() {
    Request r;
    r.op = Op::Open;
    r.serverClass = QStringLiteral("tServerMethods1");
    r.key = InstallSettings::connectionKey();
    Reply rep;
    // Stops at the first step that fails, so no reply is awaited for a request that did not go
    // out.
    return send(frame(encodeRequest(r))) && reply(Op::Open, &rep) && rep.ok;
}

// Returns fewer than n bytes when the connection ends or a read times out, so callers compare the
// size. The time limit holds for each recv, not for the whole: a slow but steady sender can take
// longer.
QByteArray RawClient::readExactly(quint32 n) {
    QByteArray b(qsizetype(n), Qt::Uninitialized);
    qsizetype at = 0;
    while (at < b.size()) {
        const ssize_t got = ::recv(m_fd, b.data() + at, size_t(b.size() - at), 0);
        if (got <= 0) return b.left(at);
        at += got;
    }
    return b;
}
