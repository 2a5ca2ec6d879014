// A keyed workstation through a flood of connections without a key: the
// server core in this process (SQLite, or PostgreSQL with QV_TEST_PG set)
// and --flood threads (default 500), each holding one raw connection that
// sends nothing (half of them) or one byte of an open request a second (the
// others), connecting again as soon as the server drops it. Meanwhile three
// loops of --loops (default 100) open, query and close:
//
//   raw       the wire protocol over a plain socket, no second try; with
//             --late=MS its open goes out MS after the connection is made
//             (a workstation on a loaded machine)
//   wire      WireClient::open, which opens again when dropped unanswered
//   data      the client's data module (SqlConnection and a dataset, as a
//             workstation has them), which opens again the same way
//
// A run starts every --pace ms (default 100), so that the loops meet the
// flood turning over (its connections time out after OpenTimeoutSeconds,
// 5 s, and come again at once). Each gives the runs that succeeded, the first failures and the p50/worst
// of a run, and the flood's reconnects a second. Goal: raw >= 95/100, wire
// and data 100/100.
//
// Usage: bench_flood [--flood=N] [--loops=N] [--late=MS] [--pace=MS]
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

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

struct Flood {
    std::atomic<bool> stop{false};
    std::atomic<long> connects{0};
    std::vector<std::thread> threads;

    void start(int n, quint16 port) {
        QByteArray trickle(4, 0);
        qToBigEndian<quint32>(60, trickle.data());
        trickle += char(Op::Open);
        trickle += QByteArray(60, 'x');
        for (int i = 0; i < n; ++i) {
            const bool bytes = i % 2 == 1;
            threads.emplace_back([this, port, bytes, trickle] {
                while (!stop.load()) {
                    const int fd = connectTo(port);
                    if (fd < 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        continue;
                    }
                    connects.fetch_add(1);
                    int sent = 0;
                    auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                    while (!stop.load()) {
                        pollfd p{fd, POLLIN, 0};
                        if (::poll(&p, 1, 100) > 0) {
                            char buf[256];
                            const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;  // dropped
                        }
                        if (bytes && std::chrono::steady_clock::now() >= next && sent < trickle.size()) {
                            if (::send(fd, trickle.constData() + sent, 1, MSG_NOSIGNAL) != 1) break;
                            ++sent;
                            next += std::chrono::seconds(1);
                        }
                    }
                    ::close(fd);
                }
            });
        }
    }
    void end() {
        stop = true;
        for (auto& t : threads) t.join();
    }
};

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

// One request and its reply over a plain socket; throws the reason it failed.
Reply rawCall(int fd, const Request& req, const char* step) {
    const QByteArray out = frame(encodeRequest(req));
    if (::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) != out.size())
        throw AppError(QStringLiteral("%1: send failed").arg(QLatin1String(step)));
    char head[4];
    int got = 0;
    if (!readExact(fd, head, 4, &got))
        throw AppError(QStringLiteral("%1: closed after %2 of 4").arg(QLatin1String(step)).arg(got));
    QByteArray payload(qsizetype(qFromBigEndian<quint32>(head)), 0);
    if (!readExact(fd, payload.data(), int(payload.size()), &got))
        throw AppError(QStringLiteral("%1: closed inside the reply").arg(QLatin1String(step)));
    Reply rep;
    QString why;
    if (!decodeReply(req.op, payload, &rep, &why)) throw AppError(QStringLiteral("%1: %2").arg(QLatin1String(step), why));
    if (!rep.ok) throw AppError(QStringLiteral("%1: %2").arg(QLatin1String(step), rep.error));
    return rep;
}

void rawRun(quint16 port, int lateMs) {
    const int fd = connectTo(port);
    if (fd < 0) throw AppError(QStringLiteral("connect failed"));
    if (lateMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
    timeval tv{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    try {
        Request open;
        open.op = Op::Open;
        open.serverClass = QStringLiteral("tServerMethods1");
        open.key = InstallSettings::connectionKey();
        rawCall(fd, open, "open");
        Request q;
        q.op = Op::Query;
        q.provider = QStringLiteral("SQL");
        q.sql = QStringLiteral("SELECT 1");
        if (rawCall(fd, q, "query").result.rows.size() != 1) throw AppError(QStringLiteral("query: no row"));
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void loop(const char* name, int loops, int paceMs, const std::function<void()>& run) {
    int ok = 0;
    QStringList failures;
    QVector<double> ms;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < loops; ++i) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(paceMs);
        QElapsedTimer t;
        t.start();
        try {
            run();
            ++ok;
            ms << t.nsecsElapsed() / 1e6;
        } catch (const std::exception& e) {
            const auto* app = dynamic_cast<const AppError*>(&e);
            failures << (app ? app->message() : QString::fromUtf8(e.what()));
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-5s %3d/%d  p50 %7.2f ms  worst %8.2f ms  %s\n", name, ok, loops, ms.isEmpty() ? 0 : ms[ms.size() / 2],
                ms.isEmpty() ? 0 : ms.last(), ok * 100 >= loops * (std::strcmp(name, "raw") == 0 ? 95 : 100) ? "ok" : "UNDER GOAL");
    failures.removeDuplicates();
    for (const QString& f : failures.mid(0, 3)) std::printf("      e.g. %s\n", qPrintable(f));
    std::fflush(stdout);
}

int option(const QStringList& args, const QString& name, int def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(0, a.mid(name.size() + 1).toInt());
    return def;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int floodThreads = std::max(1, option(args, QStringLiteral("--flood"), 500));
    const int loops = std::max(1, option(args, QStringLiteral("--loops"), 100));
    const int lateMs = option(args, QStringLiteral("--late"), 0);
    const int paceMs = option(args, QStringLiteral("--pace"), 100);
    DbFixture fx;
    fx.reset();
    const quint16 port = fx.port();
    std::printf("engine: %s, flood of %d connections without a key\n", fx.postgres() ? "PostgreSQL" : "SQLite", floodThreads);
    Flood flood;
    flood.start(floodThreads, port);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // every flood thread connected
    QElapsedTimer clock;
    clock.start();
    const long before = flood.connects.load();

    loop("raw", loops, paceMs, [port, lateMs] { rawRun(port, lateMs); });
    loop("wire", loops, paceMs, [&fx] {
        auto c = fx.wireClient(30000);
        c->open();
        if (c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size() != 1) throw AppError(QStringLiteral("no row"));
        c->close();
    });
    loop("data", loops, paceMs, [port] {
        Workstation ws(port);
        ws.q.query(QStringLiteral("SELECT 1 AS one"));
        if (ws.q.recordCount() != 1) throw AppError(QStringLiteral("no row"));
    });

    const double seconds = clock.elapsed() / 1000.0;
    std::printf("flood: %.0f reconnects a second over %.1f s\n", (flood.connects.load() - before) / seconds, seconds);
    flood.end();
    return 0;
}
