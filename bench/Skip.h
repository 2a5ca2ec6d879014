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
