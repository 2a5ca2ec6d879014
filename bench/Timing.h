#pragma once
// What the timed benchmarks share: a clock read in milliseconds, the median
// of repeated timings and the way out when a set-up step fails.
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto at = v.begin() + qsizetype(v.size() / 2);
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// Says what failed, under the benchmark's name, and ends the run.
[[noreturn]] inline void die(const QString& what) {
    const QString name = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", qPrintable(name.isEmpty() ? QStringLiteral("bench") : name), qPrintable(what));
    std::exit(1);
}
