/*
 * Keeps raw loopback connections pressing on a server while a keyed client can be tried beside
 * them. The flood's threads each loop over connect, hold and reconnect until the destructor sets
 * m_stop and joins them. The keyed open and query share only connectTo with the flood: they go one
 * after the other through call, which sends a framed request and reads back a 4-byte big-endian
 * length and the payload it announces.
 */
#include "support/KeylessFlood.h"

#include "platform/sys/InstallSettings.h"
#include "platform/wire/Protocol.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

using namespace wire;

namespace {

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because recv may return fewer bytes than asked for. On failure *got still holds what
// arrived, which tells a connection dropped at once (0 of 4) from one cut inside the length. A
// receive timeout also ends here as false.
bool readExact(int fd, char* to, int n, int* got) {
    *got = 0;
    while (*got < n) {
        const ssize_t r = ::recv(fd, to + *got, size_t(n - *got), 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        *got += int(r);
    }
    return true;
}

// One request and its reply; empty, or why it failed.
QString call(int fd, const Request& req, const QString& step, Reply* rep) {
    const QByteArray out = frame(encodeRequest(req));
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process. A partial send counts as failed, too.
    if (::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) != out.size()) return step + QStringLiteral(": send failed");
    char head[4];
    int got = 0;
    if (!readExact(fd, head, 4, &got)) return step + QStringLiteral(": closed after %1 of 4").arg(got);
    QByteArray payload(qsizetype(qFromBigEndian<quint32>(head)), 0);
    if (!readExact(fd, payload.data(), int(payload.size()), &got)) return step + QStringLiteral(": closed inside the reply");
    QString why;
    if (!decodeReply(req.op, payload, rep, &why)) return step + QStringLiteral(": ") + why;
    if (!rep->ok) return step + QStringLiteral(": ") + rep->error;
    return QString();
}

}  // namespace

KeylessFlood::KeylessFlood(int threads, quint16 port) {
    QByteArray trickle(4, 0);
    // The length announces 60 bytes, so at one byte a second the request stays incomplete for
    // about a minute: 4 length bytes and 60 more.
    qToBigEndian<quint32>(60, trickle.data());
    trickle += char(Op::Open);
    trickle += QByteArray(60, 'x');
    for (int i = 0; i < threads; ++i) {
        // Odd threads trickle and even ones stay silent: of 5 threads, 1 and 3 send.
        const bool bytes = i % 2 == 1;
        m_threads.emplace_back([this, port, bytes, trickle] {
            while (!m_stop.load()) {
                const int fd = connectTo(port);
                if (fd < 0) {
                    // Without this pause a refused connection would make the loop spin.
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                m_connects.fetch_add(1);
                int sent = 0;
                auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                while (!m_stop.load()) {
                    pollfd p{fd, POLLIN, 0};
                    // The 100 ms limit lets the loop look at m_stop and the next send time even
                    // when the server stays quiet. Bytes that do arrive are read and dropped, so
                    // that a later close shows up as a recv of 0.
                    if (::poll(&p, 1, 100) > 0) {
                        char buf[256];
                        const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;  // dropped
                    }
                    if (bytes && std::chrono::steady_clock::now() >= next && sent < trickle.size()) {
                        if (::send(fd, trickle.constData() + sent, 1, MSG_NOSIGNAL) != 1) break;
                        ++sent;
                        // Counted from the planned time, not from now, so that late wake-ups do
                        // not stretch the pace.
                        next += std::chrono::seconds(1);
                    }
                }
                ::close(fd);
            }
        });
    }
}

KeylessFlood::~KeylessFlood() {
    // The flag must be set before the joins, as the threads have no other end. They use this
    // object's members, so it may not go before they have finished.
    m_stop = true;
    for (auto& t : m_threads) t.join();
}

QString keyedOpenQuery(quint16 port, int lateMs) {
    const int fd = connectTo(port);
    if (fd < 0) return QStringLiteral("connect failed");
    // The wait comes after the connect, so the server already holds a connection that has said
    // nothing for lateMs.
    if (lateMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
    // Each recv gives up after 30 seconds, so a silent server yields a failure text, not a hung
    // test.
    timeval tv{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Request open;
    open.op = Op::Open;
    open.serverClass = QStringLiteral("tServerMethods1");
    open.key = InstallSettings::connectionKey();
    Request query;
    query.op = Op::Query;
    query.provider = QStringLiteral("SQL");
    query.sql = QStringLiteral("SELECT 1");
    Reply rep;
    QString why = call(fd, open, QStringLiteral("open"), &rep);
    if (why.isEmpty()) why = call(fd, query, QStringLiteral("query"), &rep);
    // Reached with an empty why only when both calls succeeded, so rep holds the query's reply
    // here, not the open's.
    if (why.isEmpty() && rep.result.rows.size() != 1) why = QStringLiteral("query: no row");
    ::close(fd);
    return why;
}
