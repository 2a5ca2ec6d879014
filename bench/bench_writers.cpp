// Fifty workstations writing one row at once through the server core, on the
// engine of the test fixture (SQLite; PostgreSQL with QV_TEST_PG set): each
// client runs 200 brackets of begin, (a read,) the conditional
// UPDATE ... SET N = N + ? with its affected rows checked, commit.
//
//   Write        begin / write / commit
//   ReadWrite    begin / read / write / commit
//   Plain        the write alone, outside any bracket (200 per client)
//
// Counters: brackets (or plain writes) per second, failed ones, whether the counter ended
// exact (1) or not (0), and the p50/p99 of one bracket in milliseconds. The
// goal is no failure and an exact counter; the rates are for comparing.
#include "Summary.h"
#include "support/CounterBrackets.h"
#include "support/DbFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int kClients = 50;
constexpr int kBrackets = 200;

DbFixture* g_fx = nullptr;

enum class Form { Write, ReadWrite, Plain };

void counterRun(benchmark::State& state, Form form) {
    CounterRun run;
    bool exact = false;
    for (auto _ : state) {
        state.PauseTiming();
        g_fx->reset();
        createCounter(*g_fx);
        state.ResumeTiming();
        run = form == Form::Plain ? runCounterStatements(g_fx->port(), kClients, kBrackets)
                                  : runCounterBrackets(g_fx->port(), kClients, kBrackets, form == Form::ReadWrite);
        state.SetIterationTime(run.seconds);
        exact = counterValue(*g_fx) == kClients * kBrackets;
    }
    state.counters["brackets_per_s"] = double(run.succeeded) / run.seconds;
    state.counters["failed"] = run.failed;
    state.counters["exact"] = exact ? 1 : 0;
    state.counters["p50_ms"] = quantile(run.bracketMs, 0.5);
    state.counters["p99_ms"] = quantile(run.bracketMs, 0.99);
    if (!run.errors.isEmpty()) std::fprintf(stderr, "  errors: %s\n", qPrintable(run.errors.join(QStringLiteral(" | "))));
}

void BM_Write(benchmark::State& state) { counterRun(state, Form::Write); }
void BM_ReadWrite(benchmark::State& state) { counterRun(state, Form::ReadWrite); }
void BM_Plain(benchmark::State& state) { counterRun(state, Form::Plain); }

BENCHMARK(BM_Write)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWrite)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto fx = std::make_unique<DbFixture>();
    g_fx = fx.get();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nSummary (%s, %d clients x %d brackets, medians of 3 runs)\n", fx->postgres() ? "PostgreSQL" : "SQLite",
                kClients, kBrackets);
    for (const auto& [name, m] : reporter.medians) {
        const bool met = m.at("failed") == 0 && m.at("exact") == 1;
        std::printf("  %-14s %7.0f writes/s, p50 %.2f ms, p99 %.2f ms, failed %.0f, exact %s: goal %s\n", name.c_str(),
                    m.at("brackets_per_s"), m.at("p50_ms"), m.at("p99_ms"), m.at("failed"), m.at("exact") ? "yes" : "no",
                    met ? "met" : "MISSED");
    }
    g_fx = nullptr;
    fx.reset();
    return 0;
}
