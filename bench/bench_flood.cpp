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
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/KeylessFlood.h"
#include "support/Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace wire;

namespace {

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
    KeylessFlood flood(floodThreads, port);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // every flood thread connected
    QElapsedTimer clock;
    clock.start();
    const long before = flood.connects();

    loop("raw", loops, paceMs, [port, lateMs] {
        const QString why = keyedOpenQuery(port, lateMs);
        if (!why.isEmpty()) throw AppError(why);
    });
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
    std::printf("flood: %.0f reconnects a second over %.1f s\n", (flood.connects() - before) / seconds, seconds);
    return 0;
}
