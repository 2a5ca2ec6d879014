#pragma once
// Many workstations at once, as the load benchmarks run them: a thread per
// client, all starting together, optional think times at a shop's pace, and
// one tally of what the steps came to.
#include "Summary.h"
#include "support/DbFixture.h"

#include "platform/data/SqlConnection.h"
#include "server/ServerMethodsUnit1.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

// How one step of a client went.
enum class Step { Done, Refused, Failed };

struct LoadTally {
    int done = 0, refused = 0, errors = 0;
    int first = 0;                // first steps done, before the clock
    QStringList errorTexts;       // the first few, each once
    QVector<double> ms, firstMs;  // milliseconds of each step done
    double seconds = 0;           // from the start together to the last client's end

    // Counts a failed step and keeps its text.
    void error(const QString& text) {
        ++errors;
        keep(text);
    }
    void add(const LoadTally& o) {
        done += o.done;
        refused += o.refused;
        errors += o.errors;
        first += o.first;
        for (const QString& t : o.errorTexts) keep(t);
        ms += o.ms;
        firstMs += o.firstMs;
    }

private:
    void keep(const QString& text) {
        if (errorTexts.size() < 5 && !errorTexts.contains(text)) errorTexts << text;
    }
};

// Runs `clients` clients at once for `seconds`. In its own thread each makes
// its client with makeClient(c), a callable step(i, mine) -> Step; a Failed
// step has told mine.error() why, and a thrown exception counts as failed.
// Step 0 is taken before the clock starts and timed apart (first, firstMs):
// it opens the client's server session, and the database meets every table
// of the step for the first time on that connection, which a workstation
// logged in since the morning has long done. Then each client steps until
// the time is up; with meanThink > 0 it first waits an exponential think
// time of that mean (seconds), which is not timed.
template <class MakeClient>
LoadTally runClients(int clients, double seconds, double meanThink, MakeClient makeClient) {
    LoadTally run;
    QMutex mutex;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            LoadTally mine;
            {
                auto step = makeClient(c);
                const auto timed = [&](qint64 i, double* ms) {
                    const auto t0 = std::chrono::steady_clock::now();
                    Step s = Step::Failed;
                    try {
                        s = step(i, mine);
                    } catch (const std::exception& x) {
                        mine.error(QString::fromUtf8(x.what()));
                    }
                    *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                    if (s == Step::Refused) ++mine.refused;
                    return s == Step::Done;
                };
                double ms = 0;
                if (timed(0, &ms)) {
                    ++mine.first;
                    mine.firstMs << ms;
                }
                std::mt19937 random(unsigned(c + 1));
                std::exponential_distribution<double> think(meanThink > 0 ? 1 / meanThink : 1);
                ready++;
                while (!go) std::this_thread::yield();
                const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                for (qint64 i = 1; std::chrono::steady_clock::now() < end; ++i) {
                    if (meanThink > 0) {
                        const auto next = std::chrono::steady_clock::now()
                                          + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(think(random)));
                        if (next >= end) break;
                        std::this_thread::sleep_until(next);
                    }
                    if (timed(i, &ms)) {
                        ++mine.done;
                        mine.ms << ms;
                    }
                }
            }
            QMutexLocker lock(&mutex);
            run.add(mine);
        });
    }
    while (ready < clients) std::this_thread::yield();
    QElapsedTimer total;
    total.start();
    go = true;
    for (auto& t : threads) t.join();
    run.seconds = double(total.nsecsElapsed()) / 1e9;
    return run;
}

// One repetition loop of a load benchmark: prepare() untimed, run() (a
// LoadTally) timed by its own clock, exact(tally) checked after it. Sets
// the counters <unit>_per_s, done, refused, errors, exact, p50_ms, p99_ms,
// first_p50_ms and first_max_ms, and the brackets and single statements
// run again after a conflict with another workstation (retries,
// statement_retries; PostgreSQL only).
template <class Prepare, class Run, class Exact>
void loadBenchmark(benchmark::State& state, const std::string& unit, Prepare prepare, Run run, Exact exact) {
    LoadTally t;
    bool ok = false;
    quint64 retries = 0, statementRetries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const quint64 retriesBefore = txn::retries(), statementRetriesBefore = TServerMethods1::statementRetries();
        t = run();
        retries = txn::retries() - retriesBefore;
        statementRetries = TServerMethods1::statementRetries() - statementRetriesBefore;
        state.SetIterationTime(t.seconds);
        ok = exact(t);
    }
    state.counters[unit + "_per_s"] = double(t.done) / t.seconds;
    state.counters["done"] = t.done;
    state.counters["refused"] = t.refused;
    state.counters["errors"] = t.errors;
    state.counters["exact"] = ok ? 1 : 0;
    state.counters["p50_ms"] = quantile(t.ms, 0.5);
    state.counters["p99_ms"] = quantile(t.ms, 0.99);
    state.counters["first_p50_ms"] = quantile(t.firstMs, 0.5);
    state.counters["first_max_ms"] = quantile(t.firstMs, 1);
    state.counters["retries"] = double(retries);
    state.counters["statement_retries"] = double(statementRetries);
    if (!t.errorTexts.isEmpty()) std::fprintf(stderr, "  errors: %s\n", qPrintable(t.errorTexts.join(QStringLiteral(" | "))));
}

// The summary line of one load benchmark from its median counters: how it
// ran, then the figures against the goal (no error, exact, p99 <= 50 ms);
// with a refusedWord, the refused steps after the p99 under that word.
inline void printLoadSummary(const QString& how, const std::map<std::string, double>& m, const std::string& unit,
                             const char* refusedWord) {
    const bool met = m.at("errors") == 0 && m.at("exact") == 1 && m.at("p99_ms") <= 50;
    const QString refused = refusedWord ? QStringLiteral("%1 %2, ").arg(QString::fromUtf8(refusedWord)).arg(m.at("refused")) : QString();
    std::printf("  %-26s %7.1f %s/s (%.0f), p50 %.2f ms, p99 %.2f ms, %serrors %.0f, exact %s: goal %s\n"
                "  %-26s the first of each session, before the clock: p50 %.2f ms, max %.2f ms\n"
                "  %-26s run again after a conflict: %.0f transactions, %.0f single statements\n",
                qPrintable(how), m.at(unit + "_per_s"), unit.c_str(), m.at("done"), m.at("p50_ms"), m.at("p99_ms"),
                qPrintable(refused), m.at("errors"), m.at("exact") ? "yes" : "no", met ? "met" : "MISSED", "",
                m.at("first_p50_ms"), m.at("first_max_ms"), "", m.at("retries"), m.at("statement_retries"));
}

// What a load benchmark's main needs to know of it.
struct LoadMain {
    std::string unit;                  // "slips": the counters' and the summary's word
    double* pacedRate = nullptr;       // set from --paced_rate (steps per second in all)
    DbFixture** fixture = nullptr;     // set while the benchmarks run
    double seconds = 0, pacedSeconds = 0;
    std::function<QString(bool postgres)> title;  // the summary's heading
    const char* refusedWord = nullptr;
};

// Takes --paced_rate, runs the registered benchmarks over a fresh fixture
// and prints the summary: a line for each benchmark, paced when its name
// ends in "Paced".
inline int runLoadMain(int argc, char** argv, const LoadMain& how) {
    QCoreApplication app(argc, argv);
    if (!takePacedRate(argc, argv, how.pacedRate)) {
        std::fprintf(stderr, "--paced_rate wants a number of %s per second above 0\n", how.unit.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto fx = std::make_unique<DbFixture>();
    *how.fixture = fx.get();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%s\n", qPrintable(how.title(fx->postgres())));
    for (const auto& [name, m] : reporter.medians) {
        const bool paced = name.size() > 5 && name.compare(name.size() - 5, 5, "Paced") == 0;
        const QString line = paced ? QStringLiteral("paced, %1/s in all, %2 s").arg(*how.pacedRate).arg(how.pacedSeconds)
                                   : QStringLiteral("non-stop, %1 s").arg(how.seconds);
        printLoadSummary(line, m, how.unit, how.refusedWord);
    }
    *how.fixture = nullptr;
    return 0;
}
