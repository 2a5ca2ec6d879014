// A workstation's new ordinary statement while other sessions send long
// texts to read: the server core in this process (PostgreSQL with
// QV_TEST_PG set, where every text is read by PostgreSQL's parser; SQLite
// prepares a text on the session's own thread) and --sessions threads
// (default 100), each with its own session sending distinct texts of
// --terms terms (default 9,990, near the token limit) one after another.
// Meanwhile another workstation sends a statement it never sent before,
// every 100 ms, --loops times (default 100). The summary gives that
// statement's p50/p99/worst and how many long texts were read a second.
// Goal: worst <= 1 s.
//
// Usage: bench_texts [--sessions=N] [--terms=N] [--loops=N]
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace wire;

namespace {

int option(const QStringList& args, const QString& name, int def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(1, a.mid(name.size() + 1).toInt());
    return def;
}

// A text of `terms` terms, distinct for each (session, n).
QString longText(int session, int n, int terms) {
    QString s = QStringLiteral("SELECT %1 + %2").arg(session).arg(n);
    s.reserve(terms * 2 + 32);
    for (int i = 2; i < terms; ++i) s += QStringLiteral("+1");
    return s + QStringLiteral(" AS v");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int sessions = option(args, QStringLiteral("--sessions"), 100);
    const int terms = option(args, QStringLiteral("--terms"), 9990);
    const int loops = option(args, QStringLiteral("--loops"), 100);
    DbFixture fx;
    fx.reset();
    std::printf("engine: %s, %d sessions sending texts of %d terms\n", fx.postgres() ? "PostgreSQL" : "SQLite", sessions,
                terms);
    std::atomic<bool> stop{false};
    std::atomic<long> read{0}, failed{0};
    std::mutex whyLock;
    QString why;
    std::vector<std::thread> senders;
    for (int s = 0; s < sessions; ++s) {
        senders.emplace_back([&, s] {
            auto c = fx.wireClient(120000);
            for (int n = 0; !stop; ++n) {
                try {
                    c->query(QStringLiteral("SQL"), longText(s, n, terms));
                    ++read;
                } catch (const std::exception& e) {
                    ++read;
                    ++failed;
                    const std::lock_guard<std::mutex> l(whyLock);
                    const auto* app = dynamic_cast<const AppError*>(&e);
                    why = app ? app->message() : QString::fromUtf8(e.what());
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every sender at work
    const long readBefore = read;
    QElapsedTimer clock;
    clock.start();
    QVector<double> ms;
    int errors = 0;
    auto c = fx.wireClient(120000);
    c->open();
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < loops; ++i) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(100);
        QElapsedTimer t;
        t.start();
        try {
            c->query(QStringLiteral("SQL"), QStringLiteral("SELECT %1 AS v, COUNT(*) AS n FROM YGJL_YuanGongCaoZuoJiLu_SJB").arg(i));
            ms << t.nsecsElapsed() / 1e6;
        } catch (const std::exception&) {
            ++errors;
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    const long readDuring = read - readBefore;
    stop = true;
    for (auto& t : senders) t.join();
    std::sort(ms.begin(), ms.end());
    const double worst = ms.isEmpty() ? 0 : ms.last();
    std::printf("ordinary statement: %d/%d  p50 %.2f ms  p99 %.2f ms  worst %.2f ms  %s\n", int(ms.size()), loops,
                ms.isEmpty() ? 0 : ms[ms.size() / 2], ms.isEmpty() ? 0 : ms[std::min<int>(ms.size() - 1, ms.size() * 99 / 100)],
                worst, errors == 0 && worst <= 1000 ? "ok" : "UNDER GOAL");
    std::printf("long texts: %.1f sent and answered a second, %ld answered with an error%s%s\n", readDuring / seconds,
                long(failed), why.isEmpty() ? "" : ", e.g. ", qPrintable(why.left(120)));
    return 0;
}
