#pragma once
// What the load benchmarks share: the quantiles of their timings and a
// console reporter that keeps each benchmark's medians for the summary.
#include <benchmark/benchmark.h>

#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The q-quantile (0.5, 0.99) of v; 0 for no value.
inline double quantile(QVector<double> v, double q) {
    if (v.isEmpty()) return 0;
    auto at = v.begin() + std::min<qsizetype>(v.size() - 1, qsizetype(q * double(v.size())));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// Prints the runs as usual and keeps the median counters of each benchmark,
// by its name without arguments ("BM_Write").
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> medians;
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const auto& r : reports) {
            if (r.error_occurred || r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.run_name.str();
            auto& m = medians[name.substr(0, name.find('/'))];
            for (const auto& [k, c] : r.counters) m[k] = c.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }
};

// Takes "--paced_rate=N" (N > 0) out of the arguments into *rate; false for
// a value that is no number above 0.
inline bool takePacedRate(int& argc, char** argv, double* rate) {
    const char* flag = "--paced_rate=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
        char* rest = nullptr;
        *rate = std::strtod(argv[i] + std::strlen(flag), &rest);
        if (!rest || *rest || !(*rate > 0)) return false;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    return true;
}
