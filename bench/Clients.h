#pragma once
// Many workstations at once, as the load benchmarks run them: a thread per
// client, all starting together, optional think times at a shop's pace, and
// one tally of what the steps came to.
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <exception>
#include <random>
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
