#pragma once
// A failed run's text for Google Benchmark, for the benchmarks that use it.
#include <QString>

#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <string>

// Marks the run as failed with a text. This libbenchmark keeps the pointer it
// is given and reads it when the run is reported, so the text is kept for the
// program's life.
inline void skipWith(benchmark::State& state, const QString& text) {
    static std::mutex lock;
    static std::deque<std::string> texts;
    const char* kept;
    {
        std::lock_guard<std::mutex> hold(lock);
        texts.push_back(text.toStdString());
        kept = texts.back().c_str();
    }
    state.SkipWithError(kept);
}

// Google Benchmark 1.7 computes the statistics of repeated runs from the
// first run's list of them, which a failed run never gets (its pointer is
// left unset): a failed first run beside good ones ends the program in
// std::bad_alloc or a crash. So once a run of a benchmark failed, its later
// runs fail at once, without running.
class FailedBefore {
public:
    bool skip(benchmark::State& state) const {
        if (!m_failed) return false;
        state.SkipWithError("not run: an earlier run of it failed");
        return true;
    }
    void note(const benchmark::State& state) { m_failed = m_failed || state.error_occurred(); }

private:
    bool m_failed = false;
};
