// Fifty workstations booking cash at once through the cash book, on the
// engine of the test fixture (SQLite; PostgreSQL with QV_TEST_PG set). Each
// client has its own server session and books, for a bounded time, direct
// entries of a customer (cash in hand by one conditional statement,
// settlement row, ledger row, history row and log row in one transaction),
// ten clients sharing one operator's cash in hand. Incomes and expenses
// alternate; an expense the cash cannot bear is refused, not an error.
//
// Counters: bookings per second, refused expenses, errors, the p50/p99 of a
// booking in milliseconds, and whether every balance ended exact (1): each
// operator's cash in hand equals what it started with plus its ledger rows,
// and ledger, history and settlement rows match the bookings one for one.
// Goal: no error, exact, p99 <= 50 ms.
#include "client/finance/CashBook.h"
#include "client/kit/Money.h"
#include "support/DbFixture.h"
#include "support/Workstation.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace cashbook;

namespace {

constexpr int kClients = 50;
constexpr int kOperators = 5;
constexpr double kSeconds = 5;
constexpr qint64 kStartCents = 10000;  // 100.00 in each operator's hands

DbFixture* g_fx = nullptr;

double quantile(QVector<double> v, double q) {
    if (v.isEmpty()) return 0;
    auto at = v.begin() + std::min<qsizetype>(v.size() - 1, qsizetype(q * double(v.size())));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

QString operatorNo(int k) { return QStringLiteral("BENCH%1").arg(k); }

// Numbers no clock makes, one per booking: the second-resolution numbers of
// the dialog allow one booking a second in the whole shop.
QString number(qint64 n) {
    return QStringLiteral("ZJ")
           + QDateTime(QDate(2031, 1, 1), QTime(0, 0)).addSecs(n).toString(QStringLiteral("yyyyMMddhhmmss"));
}

struct Tally {
    int booked = 0, refused = 0, errors = 0;
    QStringList errorTexts;
    QVector<double> ms;
    double seconds = 0;
};

Tally bookAtOnce() {
    Tally run;
    QMutex mutex;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            Workstation ws(g_fx->port());
            CashBook book(&ws.q);
            const Operator op{operatorNo(c % kOperators), QStringLiteral("收银%1").arg(c % kOperators)};
            Entry e;
            e.party = Party::Customer;
            e.partyKey = QStringLiteral("1");
            e.partyName = QStringLiteral("张三");
            e.date = e.invoiceDate = QDate::currentDate();
            e.item = QStringLiteral("维修费");
            e.category = QStringLiteral("维修收入");
            e.summary = QStringLiteral("上门维修");
            e.handler = op.name;
            e.logCategory = QStringLiteral("现金收支");
            Tally mine;
            ready++;
            while (!go) std::this_thread::yield();
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeconds);
            for (qint64 i = 0; std::chrono::steady_clock::now() < end; ++i) {
                e.direction = i % 2 ? Direction::Expense : Direction::Income;
                e.amount = e.invoiceAmount = i % 2 ? QStringLiteral("0.7") : QStringLiteral("0.5");
                e.number = number(qint64(c) * 10000000 + i);
                const auto t0 = std::chrono::steady_clock::now();
                try {
                    const Result r = book.book(e, op);
                    if (r.booked()) {
                        ++mine.booked;
                        mine.ms << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                    } else if (r.outcome == Outcome::Overdraft) {
                        ++mine.refused;
                    } else {
                        ++mine.errors;
                        if (mine.errorTexts.size() < 3) mine.errorTexts << r.message;
                    }
                } catch (const std::exception& x) {
                    ++mine.errors;
                    if (mine.errorTexts.size() < 3) mine.errorTexts << QString::fromUtf8(x.what());
                }
            }
            QMutexLocker lock(&mutex);
            run.booked += mine.booked;
            run.refused += mine.refused;
            run.errors += mine.errors;
            for (const auto& t : std::as_const(mine.errorTexts))
                if (run.errorTexts.size() < 5 && !run.errorTexts.contains(t)) run.errorTexts << t;
            run.ms += mine.ms;
        });
    }
    while (ready < kClients) std::this_thread::yield();
    QElapsedTimer total;
    total.start();
    go = true;
    for (auto& t : threads) t.join();
    run.seconds = double(total.nsecsElapsed()) / 1e9;
    return run;
}

void prepare() {
    g_fx->reset();
    for (int k = 0; k < kOperators; ++k)
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_XingMing, M_YeWuJinE) VALUES (?, ?, ?)").arg(kEmployees),
                   {operatorNo(k), QStringLiteral("收银%1").arg(k), money::format(kStartCents)});
    g_fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                              "('0000000001', '维修收入', '收入')"));
}

bool exact(const Tally& run) {
    bool ok = g_fx->count(kLedger) == run.booked && g_fx->count(kHistory) == run.booked
              && g_fx->count(settlementTable(Party::Customer)) == run.booked;
    for (int k = 0; k < kOperators; ++k) {
        const qint64 net = g_fx->scalar(QStringLiteral("SELECT COALESCE(SUM(%1) - SUM(%2), 0) FROM %3 WHERE I_CZYID = ?")
                                            .arg(money::centsSql(QStringLiteral("M_ShouRuJinE")),
                                                 money::centsSql(QStringLiteral("M_ZhiChuJinE")), kLedger),
                                        {operatorNo(k)})
                               .toLongLong();
        qint64 cash = -1;
        money::parse(g_fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM %1 WHERE C_YuanGongID = ?").arg(kEmployees),
                                  {operatorNo(k)})
                         .toString(),
                     &cash);
        ok = ok && cash == kStartCents + net && cash >= 0;
    }
    return ok;
}

void BM_Payments(benchmark::State& state) {
    Tally run;
    bool ok = false;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        run = bookAtOnce();
        state.SetIterationTime(run.seconds);
        ok = exact(run);
    }
    state.counters["bookings_per_s"] = double(run.booked) / run.seconds;
    state.counters["refused"] = run.refused;
    state.counters["errors"] = run.errors;
    state.counters["exact"] = ok ? 1 : 0;
    state.counters["p50_ms"] = quantile(run.ms, 0.5);
    state.counters["p99_ms"] = quantile(run.ms, 0.99);
    if (!run.errorTexts.isEmpty())
        std::fprintf(stderr, "  errors: %s\n", qPrintable(run.errorTexts.join(QStringLiteral(" | "))));
}

BENCHMARK(BM_Payments)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Prints the runs as usual and keeps the medians for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const auto& r : reports) {
            if (r.error_occurred || r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            for (const auto& [k, c] : r.counters) medians[k] = c.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }
};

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
    const auto& m = reporter.medians;
    if (!m.empty()) {
        const bool met = m.at("errors") == 0 && m.at("exact") == 1 && m.at("p99_ms") <= 50;
        std::printf("\nSummary (%s, %d clients on %d cash accounts, %.0f s each, medians of 3 runs)\n"
                    "  %7.0f bookings/s, p50 %.2f ms, p99 %.2f ms, refused expenses %.0f, errors %.0f, exact %s: goal %s\n",
                    fx->postgres() ? "PostgreSQL" : "SQLite", kClients, kOperators, kSeconds, m.at("bookings_per_s"),
                    m.at("p50_ms"), m.at("p99_ms"), m.at("refused"), m.at("errors"), m.at("exact") ? "yes" : "no",
                    met ? "met" : "MISSED");
    }
    g_fx = nullptr;
    fx.reset();
    return 0;
}
