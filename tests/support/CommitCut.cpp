/*
 * Forwards bytes between a client connection and the server and drops both sides at a chosen
 * commit. One thread accepts connections and gives each a relay thread; all of them poll with a
 * short timeout so that they notice m_stop. The client's bytes are gathered into whole frames, so
 * that a commit can be recognised before any of it is passed on, while the server's bytes go
 * through as they come. atNextCommit() arms a single cut through m_armed, which the relay threads
 * read.
 */
#include "support/CommitCut.h"

#include "platform/data/SqlConnection.h"
#include "platform/wire/Protocol.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {

// One send() may take only part of the data, so it loops until nothing is left. With MSG_NOSIGNAL
// a closed peer gives false here instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool readAll(int fd, char* p, size_t n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// One whole frame from fd: its 4-byte length and its payload.
bool readFrame(int fd, QByteArray* out) {
    char head[4];
    if (!readAll(fd, head, 4)) return false;
    const quint32 len = qFromBigEndian<quint32>(head);
    // The head is kept in front of the payload, so the result has the same form as what was on the
    // wire: a length of 5 gives 9 bytes.
    out->resize(qsizetype(4 + len));
    memcpy(out->data(), head, 4);
    return readAll(fd, out->data() + 4, len);
}

sockaddr_in loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

CommitCut::CommitCut(quint16 serverPort, SqlConnection* conn) : m_serverPort(serverPort), m_conn(conn) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free one; getsockname() then fills in which it was.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 8) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("CommitCut: no listening socket");
    m_port = ntohs(a.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    // Closed before the port changes, so that the next session is opened through the relay. The
    // connection is left closed here.
    m_conn->setConnected(false);
    m_conn->setPort(m_port);
}

CommitCut::~CommitCut() {
    // The client is closed and pointed back first, so that it opens nothing more through the
    // relay.
    m_conn->setConnected(false);
    m_conn->setPort(m_serverPort);
    m_stop = true;
    // Only the acceptor adds to m_threads, so once it has ended the list can be walked without the
    // mutex.
    m_acceptor.join();
    for (std::thread& t : m_threads) t.join();
    ::close(m_listen);
}

void CommitCut::atNextCommit(Cut how) { m_armed = how == Cut::Stored ? 1 : 2; }

void CommitCut::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 20 ms limit brings the loop back to m_stop when nobody connects; a blocking accept()
        // would keep the destructor waiting.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.emplace_back([this, c] { relay(c); });
    }
}

void CommitCut::relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(m_serverPort);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        if (server >= 0) ::close(server);
        return;
    }
    // The client's side frame by frame (a commit is seen whole), the
    // server's as it comes.
    QByteArray pending;
    char buf[65536];
    while (!m_stop) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 20) <= 0) continue;
        if (p[1].revents) {
            const ssize_t n = ::recv(server, buf, sizeof buf, 0);
            if (n <= 0 || !sendAll(client, buf, size_t(n))) break;
        }
        if (!p[0].revents) continue;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        // A read may end inside a frame or hold several. With 9-byte frames, 12 bytes give one
        // frame to forward and leave 3 in pending for the next read.
        pending.append(buf, n);
        bool cut = false;
        while (pending.size() >= 4) {
            const qsizetype whole = 4 + qsizetype(qFromBigEndian<quint32>(pending.constData()));
            if (pending.size() < whole) break;
            const QByteArray frame = pending.left(whole);
            pending.remove(0, whole);
            const int armed = m_armed;
            // The operation is the first payload byte, at index 4. A frame with an empty payload
            // has no such byte, hence whole > 4.
            if (armed != 0 && whole > 4 && quint8(frame.at(4)) == quint8(wire::Op::Commit)) {
                // Disarmed at the first commit met, so the client's next session can commit unless
                // a test arms the relay again.
                m_armed = 0;
                // Stored: the commit carried out, its answer read and dropped.
                QByteArray answer;
                // Reading the answer is what shows that the server has dealt with the commit. When
                // armed is 2 the frame is not sent at all.
                if (armed == 1 && sendAll(server, frame.constData(), size_t(frame.size()))) readFrame(server, &answer);
                ++m_cuts;
                cut = true;
                break;
            }
            if (!sendAll(server, frame.constData(), size_t(frame.size()))) {
                cut = true;
                break;
            }
        }
        if (cut) break;
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}
