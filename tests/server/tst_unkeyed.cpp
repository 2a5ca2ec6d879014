// Connections that have not shown the connection key: they cannot crowd out
// keyed clients, and a first frame too large for an open request is closed
// before its body is read.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/KeylessFlood.h"
#include "support/Workstation.h"

#include <QTest>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace wire;

namespace {

void setLimit(const char* key, const QString& value) {
    InstallSettings::setOverride(QStringLiteral("Server"), QString::fromLatin1(key), value);
}

QByteArray be32(quint32 v) {
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// A plain loopback connection with nothing of the client's protocol code.
class Raw {
public:
    explicit Raw(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Raw() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    bool send(const QByteArray& bytes) {
        return bytes.isEmpty() || ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Reads and discards until the server ends the connection; false when it
    // is still open after ms (far beyond what closing takes).
    bool closedWithin(int ms) {
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    // True when the server has closed it already.
    bool closedNow() {
        char c;
        const ssize_t n = ::recv(m_fd, &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int m_fd = -1;
};

}  // namespace

class TstUnkeyed : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    std::unique_ptr<WireClient> client() { return fx->wireClient(); }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        // Long enough that no limit but the one under test closes anything.
        setLimit("OpenTimeoutSeconds", QStringLiteral("120"));
        setLimit("FrameTimeoutSeconds", QStringLiteral("120"));
        setLimit("UnkeyedConnections", QString());
    }

    // More connections than their own cap, without a key, sending nothing
    // or part of an open request: a keyed client still gets its session at
    // once, and the unkeyed ones beyond the cap are dropped, oldest first.
    void floodLeavesKeyedClientRoom_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing sent") << QByteArray();
        QTest::newRow("part of a length") << QByteArray(2, '\0');
        QTest::newRow("part of an open request") << (be32(60) + QByteArray(1, char(Op::Open)));
    }
    void floodLeavesKeyedClientRoom() {
        QFETCH(QByteArray, bytes);
        // A cap of its own, so that the flood needs few descriptors.
        const int cap = 64;
        setLimit("UnkeyedConnections", QString::number(cap));
        std::vector<std::unique_ptr<Raw>> flood;
        for (int i = 0; i < cap + 64; ++i) {
            flood.push_back(std::make_unique<Raw>(fx->port()));
            QVERIFY(flood.back()->ok());
            QVERIFY(flood.back()->send(bytes));
        }
        auto c = client();
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        QCOMPARE(fx->activeSessions(), 1);
        // The server took the flood before the keyed client: the oldest
        // were dropped by then, the newest are held.
        QVERIFY(flood.front()->closedWithin(30000));
        QVERIFY(!flood.back()->closedNow());
        int held = 0;
        for (auto& r : flood)
            if (!r->closedNow()) ++held;
        QVERIFY2(held <= cap, qPrintable(QString::number(held)));
        c.reset();
        QTRY_COMPARE(fx->activeSessions(), 0);
    }

    // Threads holding connections without a key, half of them sending
    // nothing and half a byte a second, each connecting again as soon as it
    // is dropped (here by a short open time limit, so that the connections
    // keep turning over): a workstation's open, query and close, with no
    // second try, goes through every time, also when its open comes a
    // moment after its connection, as on a loaded machine.
    void keyedThroughReconnectingFlood_data() {
        QTest::addColumn<int>("openAfterMs");
        QTest::newRow("open at once") << 0;
        QTest::newRow("open a moment later") << 50;
    }
    void keyedThroughReconnectingFlood() {
        QFETCH(int, openAfterMs);
        setLimit("OpenTimeoutSeconds", QStringLiteral("2"));
        constexpr int kFlood = 64;
        constexpr int kRuns = 30;
        QStringList failed;
        long connects = 0;
        {
            KeylessFlood flood(kFlood, fx->port());
            for (int i = 0; i < kRuns; ++i) {
                QTest::qWait(100);
                const QString why = keyedOpenQuery(fx->port(), openAfterMs);
                if (!why.isEmpty()) failed << why;
            }
            connects = flood.connects();
        }
        QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 of %2: %3").arg(failed.size()).arg(kRuns).arg(failed.join(QStringLiteral(" | ")))));
        // The flood was dropped and came again meanwhile.
        QVERIFY2(connects > kFlood, qPrintable(QString::number(connects)));
        QTRY_COMPARE(fx->activeSessions(), 0);
    }

    // Fifty workstations opening at once under the default limits: each
    // connects, and only once all are connected do they send their first
    // statement, so that the server holds far more connections without a
    // key than its cap. Every one opens and gets its answer.
    void burstOfOpenings() {
        for (const char* k : {"OpenTimeoutSeconds", "FrameTimeoutSeconds", "UnkeyedConnections"}) setLimit(k, QString());
        constexpr int kWorkstations = 50;
        std::mutex m;
        std::condition_variable cv;
        int connected = 0;
        QStringList failed;
        std::vector<std::thread> threads;
        const quint16 port = fx->port();
        for (int i = 0; i < kWorkstations; ++i) {
            threads.emplace_back([&, port] {
                try {
                    Workstation ws(port);
                    {
                        std::unique_lock<std::mutex> l(m);
                        ++connected;
                        cv.notify_all();
                        cv.wait(l, [&] { return connected == kWorkstations; });
                    }
                    ws.q.query(QStringLiteral("SELECT 1 AS one"));
                    if (ws.q.recordCount() != 1) throw AppError(QStringLiteral("no row"));
                } catch (const std::exception& e) {
                    const AppError* app = dynamic_cast<const AppError*>(&e);
                    std::lock_guard<std::mutex> l(m);
                    failed << (app ? app->message() : QString::fromUtf8(e.what()));
                    if (connected < kWorkstations) {
                        connected = kWorkstations;  // the others go on
                        cv.notify_all();
                    }
                }
            });
        }
        for (auto& t : threads) t.join();
        QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 of %2: %3")
                                                  .arg(failed.size())
                                                  .arg(kWorkstations)
                                                  .arg(failed.join(QStringLiteral(" | ")))));
        QTRY_COMPARE(fx->activeSessions(), 0);
    }

    // A first frame longer than an open request can be is closed on its
    // length alone: no body follows and the time limits are far away.
    void largeFirstFrameIsClosed_data() {
        QTest::addColumn<quint32>("length");
        QTest::newRow("the frame limit") << quint32(kDefaultMaxFrame);
        QTest::newRow("just over an open request") << quint32(4097);
    }
    void largeFirstFrameIsClosed() {
        QFETCH(quint32, length);
        Raw r(fx->port());
        QVERIFY(r.ok());
        QVERIFY(r.send(be32(length) + QByteArray(1, char(Op::Open))));
        QVERIFY(r.closedWithin(30000));
        QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // Without its open request in time, a connection is closed.
    void silentConnectionTimesOut() {
        setLimit("OpenTimeoutSeconds", QStringLiteral("0.2"));
        Raw r(fx->port());
        QVERIFY(r.ok());
        QVERIFY(r.closedWithin(30000));
    }

    // A small own cap, set in install.ini, drops the oldest unkeyed
    // connection for a new one.
    void unkeyedCapFromSettings() {
        setLimit("UnkeyedConnections", QStringLiteral("2"));
        Raw a(fx->port()), b(fx->port()), c(fx->port());
        QVERIFY(a.ok() && b.ok() && c.ok());
        QVERIFY(a.closedWithin(30000));
        QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        QVERIFY(b.closedWithin(30000));
        QVERIFY(!c.closedNow());
    }
};

QTEST_GUILESS_MAIN(TstUnkeyed)
#include "tst_unkeyed.moc"
