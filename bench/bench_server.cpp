// What the application server adds to a request: the real server core on
// loopback over a SQLite file, against the same statement run in-process.
//
//   Page_Direct    QSqlQuery on a direct connection (prepare, bind, read all)
//   Page_Wire      WireClient::query
//   Page_DataSet   ClientDataSet::query
//   Page_Paired    all three in turn for the same offset; counters give the
//                  added cost and the ratio per request
//   RoundTrip      an echo request: the transport alone
//   Reconnect      SqlConnection::setConnected(false/true), then one page;
//                  arg 2: SqlConnection::reconnect(), a module entry's
//                  reconnect (the session renewed on its connection)
//   Apply100       100 rows edited in a ClientDataSet, applyUpdates(0)
//   Commit_Direct  one inserted row committed on a direct connection in WAL
//                  mode; arg 0 synchronous=NORMAL, arg 1 synchronous=FULL
//   Commit_Wire    the same insert as an Execute through the server
//
// The page argument is the step between offsets: 30 walks the first 100
// pages, 990 spreads 100 offsets over the whole table.
#include "Skip.h"
#include "Timing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"
#include "server/Database.h"
#include "support/DbFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kPage = 30;
constexpr int kOffsets = 100;
// Goals the figures are held against.
constexpr double kAddedGoalUs = 150.0;
// A module entry reconnects: closing, opening and the first query together.
constexpr double kReconnectGoalUs = 300.0;

const QString kPageSql = QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB ORDER BY ID LIMIT 30 OFFSET ?");
// Found by key so that the apply, not the skipping of rows, is what is timed.
const QString kApplySql = QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE ID > ? ORDER BY ID LIMIT 100");

double usSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

struct Env {
    std::unique_ptr<DbFixture> fx;
    std::unique_ptr<SqlConnection> conn;
    std::unique_ptr<ProviderConnection> provider;
};
Env* g_env = nullptr;

void fillTable(QSqlDatabase db) {
    if (!db.transaction()) die(sqlErrorText(db.lastError()));
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, "
                                  "C_ChuLiJieGuo, T_FaShengShiJian, D_DengJiRiQi, C_BeiZhu) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        die(sqlErrorText(q.lastError()));
    for (int i = 0; i < kRows; ++i) {
        q.addBindValue(QStringLiteral("YG%1").arg(i % 50, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("维修管理"));
        q.addBindValue(QStringLiteral("修改维修单 WX%1").arg(20240101000000LL + i));
        q.addBindValue(QStringLiteral("成功"));
        q.addBindValue(QStringLiteral("2024-03-%1 10:%2:%3").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0')).arg((i / 60) % 60, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("备注 %1").arg(i));
        if (!q.exec()) die(sqlErrorText(q.lastError()));
    }
    if (!db.commit()) die(sqlErrorText(db.lastError()));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

int offsetAt(int64_t i, int step) { return int((i * 37) % kOffsets) * step; }

// The server's own work for a query, without the wire: prepare, bind, read
// every value of every row.
int directPage(int offset) {
    QSqlQuery q(g_env->fx->db());
    q.setForwardOnly(true);
    if (!q.prepare(kPageSql)) die(sqlErrorText(q.lastError()));
    q.addBindValue(offset);
    if (!q.exec()) die(sqlErrorText(q.lastError()));
    const int n = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

int wirePage(int offset) {
    wire::ResultSet rs = g_env->conn->client().query(QStringLiteral("SQL"), kPageSql, {offset});
    return int(rs.rows.size());
}

int dataSetPage(ClientDataSet& ds, int offset) {
    ds.query(kPageSql, {offset});
    return ds.recordCount();
}

void checkRows(benchmark::State& state, int rows) {
    if (rows != kPage) state.SkipWithError("page with a wrong row count");
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    auto at = v.begin() + std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// Times each request as well, so that the tail shows beside the mean.
template <class Fn>
void timedPages(benchmark::State& state, Fn page) {
    const int step = int(state.range(0));
    std::vector<double> t;
    t.reserve(size_t(state.max_iterations));
    int64_t i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        checkRows(state, page(offsetAt(i++, step)));
        t.push_back(usSince(t0));
    }
    state.counters["p50_us"] = quantile(t, 0.5);
    state.counters["p90_us"] = quantile(t, 0.9);
    state.counters["p99_us"] = quantile(t, 0.99);
}

void BM_Page_Direct(benchmark::State& state) { timedPages(state, directPage); }

void BM_Page_Wire(benchmark::State& state) {
    g_env->conn->setConnected(true);
    timedPages(state, wirePage);
}

void BM_Page_DataSet(benchmark::State& state) {
    g_env->conn->setConnected(true);
    ClientDataSet ds(g_env->provider.get(), QStringLiteral("SQL"));
    timedPages(state, [&ds](int off) { return dataSetPage(ds, off); });
}

// The three paths in turn for the same offset, so that drift in the machine
// or the cache touches all of them alike. The counters are medians over the
// requests of the run (of the paired differences for the added cost), which
// a burst of load on the machine does not move; added_ds_mean is the mean.
void BM_Page_Paired(benchmark::State& state) {
    const int step = int(state.range(0));
    g_env->conn->setConnected(true);
    ClientDataSet ds(g_env->provider.get(), QStringLiteral("SQL"));
    std::vector<double> direct, wire, dataset, addedWire, addedDs, ratioWire, ratioDs;
    direct.reserve(size_t(state.max_iterations));
    int64_t i = 0;
    for (auto _ : state) {
        const int off = offsetAt(i++, step);
        auto t0 = Clock::now();
        checkRows(state, directPage(off));
        const double d = usSince(t0);
        t0 = Clock::now();
        checkRows(state, wirePage(off));
        const double w = usSince(t0);
        t0 = Clock::now();
        checkRows(state, dataSetPage(ds, off));
        const double s = usSince(t0);
        direct.push_back(d);
        wire.push_back(w);
        dataset.push_back(s);
        addedWire.push_back(w - d);
        addedDs.push_back(s - d);
        ratioWire.push_back(w / d);
        ratioDs.push_back(s / d);
    }
    double sumAdded = 0;
    for (double a : addedDs) sumAdded += a;
    state.counters["direct_us"] = median(direct);
    state.counters["wire_us"] = median(wire);
    state.counters["dataset_us"] = median(dataset);
    state.counters["added_wire_us"] = median(addedWire);
    state.counters["added_ds_us"] = median(addedDs);
    state.counters["added_ds_mean"] = addedDs.empty() ? 0 : sumAdded / double(addedDs.size());
    state.counters["ratio_wire"] = median(ratioWire);
    state.counters["ratio_ds"] = median(ratioDs);
}

// A bare round trip: what the transport costs without SQL or rows.
void BM_RoundTrip(benchmark::State& state) {
    g_env->conn->setConnected(true);
    wire::Request r;
    r.op = wire::Op::Echo;
    r.sql = QStringLiteral("x");
    for (auto _ : state) benchmark::DoNotOptimize(g_env->conn->client().call(r));
}

// Arg 0: host "127.0.0.1"; arg 1: "localhost" (the client's default name);
// arg 2: "127.0.0.1", the session renewed as a module entry does it.
void BM_Reconnect(benchmark::State& state) {
    SqlConnection conn;
    const bool renew = state.range(0) == 2;
    conn.setHostName(state.range(0) == 1 ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"));
    conn.setPort(g_env->fx->port());
    conn.setConnected(true);
    double closeUs = 0, openUs = 0, queryUs = 0;
    std::vector<double> reconnect, total;
    reconnect.reserve(size_t(state.max_iterations));
    total.reserve(size_t(state.max_iterations));
    int64_t i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (renew)
            conn.reconnect();
        else
            conn.setConnected(false);
        const double c = usSince(t0);
        const auto t1 = Clock::now();
        if (!renew) conn.setConnected(true);
        const double o = usSince(t1);
        const auto t2 = Clock::now();
        wire::ResultSet rs = conn.client().query(QStringLiteral("SQL"), kPageSql, {offsetAt(i++, kPage)});
        const double q = usSince(t2);
        checkRows(state, int(rs.rows.size()));
        closeUs += c;
        openUs += o;
        queryUs += q;
        reconnect.push_back(c + o);
        total.push_back(c + o + q);
    }
    const double n = double(state.iterations());
    state.counters["close_us"] = closeUs / n;
    state.counters["open_us"] = openUs / n;
    state.counters["query_us"] = queryUs / n;
    state.counters["reconnect_p50"] = quantile(reconnect, 0.5);
    state.counters["total_p50"] = quantile(total, 0.5);
    state.counters["total_p99"] = quantile(total, 0.99);
}

// Times applyUpdates alone; the query and the edits are counters.
void BM_Apply100(benchmark::State& state) {
    g_env->conn->setConnected(true);
    ClientDataSet ds(g_env->provider.get(), QStringLiteral("SQL"));
    double prepUs = 0;
    static int64_t i = 0;  // across repetitions, so that every edit is a change
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int64_t block = (i * 37) % (kRows / 100);
        ds.query(kApplySql, {int(block * 100)});
        if (ds.recordCount() != 100) {
            state.SkipWithError("wrong row count");
            break;
        }
        const QString text = QStringLiteral("改 %1").arg(i++);
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.fieldByName(QStringLiteral("C_BeiZhu")).setAsString(text);
            ds.post();
        }
        prepUs += usSince(t0);
        t0 = Clock::now();
        const int errors = ds.applyUpdates(0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (errors != 0) {
            skipWith(state, ds.lastApplyErrors().value(0));
            break;
        }
    }
    state.counters["query_edit_us"] = prepUs / double(state.iterations());
}

// A WAL file of some megabytes that the next commits write over from its
// start, as it stays in a shop's daily use: a commit that has to grow the
// file costs the file system more (several milliseconds here) than one that
// overwrites it.
void reuseWal() {
    QSqlDatabase db = g_env->fx->db();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (randomblob(4000000))")) ||
        !q.exec(QStringLiteral("DELETE FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE length(C_BeiZhu) = 4000000")) ||
        !q.exec(QStringLiteral("PRAGMA wal_checkpoint(RESTART)")))
        die(sqlErrorText(q.lastError()));
}

// What the durability of a commit costs: one row, committed, on a connection
// of its own with the given synchronous setting.
void BM_Commit_Direct(benchmark::State& state) {
    reuseWal();
    const QString name = QStringLiteral("bench-commit");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(g_env->fx->db().databaseName());
        if (!db.open()) die(sqlErrorText(db.lastError()));
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(state.range(0) ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=NORMAL"));
        if (!q.prepare(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"))) die(sqlErrorText(q.lastError()));
        std::vector<double> t;
        t.reserve(size_t(state.max_iterations));
        for (auto _ : state) {
            const auto t0 = Clock::now();
            q.addBindValue(QStringLiteral("提交"));
            if (!q.exec()) die(sqlErrorText(q.lastError()));
            t.push_back(usSince(t0));
        }
        state.counters["p50_us"] = quantile(t, 0.5);
        state.counters["p99_us"] = quantile(t, 0.99);
    }
    QSqlDatabase::removeDatabase(name);
}

void BM_Commit_Wire(benchmark::State& state) {
    reuseWal();
    g_env->conn->setConnected(true);
    std::vector<double> t;
    t.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g_env->conn->client().execute(QStringLiteral("SQL"),
                                      QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"),
                                      {QStringLiteral("提交")});
        t.push_back(usSince(t0));
    }
    state.counters["p50_us"] = quantile(t, 0.5);
    state.counters["p99_us"] = quantile(t, 0.99);
}

constexpr int kRepetitions = 5;

// A server error marks the run as failed instead of ending the process. Each
// benchmark runs its repetitions one after another with a fixed count of
// iterations, one call each: the calls of a function with one count of
// iterations come in blocks of kRepetitions, a block to an argument.
template <class Fn>
void guarded(benchmark::State& state, Fn fn) {
    static std::map<std::pair<std::uintptr_t, int64_t>, std::pair<int, FailedBefore>> seen;
    auto& [calls, failed] = seen[{reinterpret_cast<std::uintptr_t>(fn), int64_t(state.max_iterations)}];
    if (calls++ % kRepetitions == 0) failed = FailedBefore();
    if (failed.skip(state)) return;
    try {
        fn(state);
    } catch (const AppError& e) {
        skipWith(state, e.message());
    }
    failed.note(state);
}

#define QV_BENCH(fn)                                                                                            \
    BENCHMARK_CAPTURE(guarded, fn, fn)->Name(#fn)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions) \
        ->ReportAggregatesOnly(true)

// Deep pages cost milliseconds each in SQLite itself, so fewer of them.
QV_BENCH(BM_Page_Direct)->Arg(30)->Iterations(2000);
QV_BENCH(BM_Page_Direct)->Arg(990)->Iterations(300);
QV_BENCH(BM_Page_Wire)->Arg(30)->Iterations(2000);
QV_BENCH(BM_Page_Wire)->Arg(990)->Iterations(300);
QV_BENCH(BM_Page_DataSet)->Arg(30)->Iterations(2000);
QV_BENCH(BM_Page_DataSet)->Arg(990)->Iterations(300);
QV_BENCH(BM_Page_Paired)->Arg(30)->Iterations(1000);
QV_BENCH(BM_Page_Paired)->Arg(990)->Iterations(300);
QV_BENCH(BM_RoundTrip)->Iterations(5000);
QV_BENCH(BM_Reconnect)->Arg(0)->Arg(1)->Arg(2)->Iterations(300);
QV_BENCH(BM_Apply100)->UseManualTime()->Iterations(100);
QV_BENCH(BM_Commit_Direct)->Arg(0)->Arg(1)->Iterations(300);
QV_BENCH(BM_Commit_Wire)->Iterations(300);

// Prints the runs as usual and keeps the medians for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Median {
        double timeUs = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Median> medians;  // by benchmark name without the aggregate

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const auto& r : reports) {
            if (r.error_occurred || r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            Median m;
            m.timeUs = r.GetAdjustedRealTime();
            for (const auto& [k, c] : r.counters) m.counters[k] = c.value;
            std::string name = r.run_name.str();
            medians[name] = m;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    const Median* find(const std::string& prefix) const {
        for (const auto& [name, m] : medians)
            if (name.rfind(prefix, 0) == 0) return &m;
        return nullptr;
    }
};

void printSummary(const SummaryReporter& rep) {
    std::printf("\nSummary (medians of 5 repetitions, microseconds per request)\n");
    for (const char* step : {"30", "990"}) {
        const std::string suffix = std::string("/") + step;
        const auto* d = rep.find("BM_Page_Direct" + suffix);
        const auto* w = rep.find("BM_Page_Wire" + suffix);
        const auto* s = rep.find("BM_Page_DataSet" + suffix);
        const auto* p = rep.find("BM_Page_Paired" + suffix);
        std::printf("  page of 30, offset step %s:\n", step);
        if (d && w && s) {
            std::printf("    separate runs, mean: direct %.1f, wire %.1f (+%.1f, x%.2f), dataset %.1f (+%.1f, x%.2f)\n", d->timeUs,
                        w->timeUs, w->timeUs - d->timeUs, w->timeUs / d->timeUs, s->timeUs, s->timeUs - d->timeUs,
                        s->timeUs / d->timeUs);
            const double dp = d->counters.at("p50_us"), wp = w->counters.at("p50_us"), sp = s->counters.at("p50_us");
            std::printf("    separate runs, p50:  direct %.1f, wire %.1f (+%.1f, x%.2f), dataset %.1f (+%.1f, x%.2f)\n", dp, wp,
                        wp - dp, wp / dp, sp, sp - dp, sp / dp);
            std::printf("    separate runs, p99:  direct %.1f, wire %.1f, dataset %.1f\n", d->counters.at("p99_us"),
                        w->counters.at("p99_us"), s->counters.at("p99_us"));
        }
        if (p) {
            const double added = p->counters.at("added_ds_us");
            std::printf("    paired, per request: direct %.1f, wire %.1f (+%.1f, x%.2f), dataset %.1f (+%.1f, x%.2f); "
                        "mean added %.1f\n",
                        p->counters.at("direct_us"), p->counters.at("wire_us"), p->counters.at("added_wire_us"),
                        p->counters.at("ratio_wire"), p->counters.at("dataset_us"), added, p->counters.at("ratio_ds"),
                        p->counters.at("added_ds_mean"));
            if (std::string(step) == "30") {
                const double separate = s && d ? s->counters.at("p50_us") - d->counters.at("p50_us") : 0;
                std::printf("    goal: added cost (ClientDataSet, median) under %.0f us: paired %s, separate runs %s\n",
                            kAddedGoalUs, added < kAddedGoalUs ? "met" : "MISSED",
                            !(s && d) ? "not run" : separate < kAddedGoalUs ? "met" : "MISSED");
            } else {
                std::printf("    (skipping rows costs SQLite milliseconds that vary more than the added cost)\n");
            }
        }
    }
    for (const char* arg : {"0", "1"}) {
        const auto* r = rep.find(std::string("BM_Reconnect/") + arg);
        if (!r) continue;
        const double reconnect = r->counters.at("reconnect_p50"), total = r->counters.at("total_p50");
        std::printf("  new connection (%s), mean: close %.1f + open %.1f, then the first query %.1f; all %.1f\n",
                    *arg == '0' ? "127.0.0.1" : "localhost", r->counters.at("close_us"), r->counters.at("open_us"),
                    r->counters.at("query_us"), r->timeUs);
        std::printf("    per request: close and open p50 %.1f; with the query p50 %.1f, p99 %.1f\n", reconnect, total,
                    r->counters.at("total_p99"));
    }
    if (const auto* r = rep.find("BM_Reconnect/2")) {
        const double total = r->counters.at("total_p50");
        std::printf("  module entry's reconnect (session renewed on its connection), mean: renew %.1f, then the first "
                    "query %.1f; all %.1f\n",
                    r->counters.at("close_us"), r->counters.at("query_us"), r->timeUs);
        std::printf("    per request: with the query p50 %.1f, p99 %.1f\n", total, r->counters.at("total_p99"));
        std::printf("    goal: reconnect with its first query, median, under %.0f us: %s\n", kReconnectGoalUs,
                    total < kReconnectGoalUs ? "met" : "MISSED");
    }
    if (const auto* t = rep.find("BM_RoundTrip")) std::printf("  bare round trip (echo): %.1f\n", t->timeUs);
    for (const char* arg : {"0", "1"}) {
        if (const auto* c = rep.find(std::string("BM_Commit_Direct/") + arg))
            std::printf("  commit of one row, direct, synchronous=%s: p50 %.1f, p99 %.1f\n", *arg == '0' ? "NORMAL" : "FULL",
                        c->counters.at("p50_us"), c->counters.at("p99_us"));
    }
    if (const auto* c = rep.find("BM_Commit_Wire"))
        std::printf("  commit of one row through the server (Execute): p50 %.1f, p99 %.1f\n", c->counters.at("p50_us"),
                    c->counters.at("p99_us"));
    if (const auto* a = rep.find("BM_Apply100"))
        std::printf("  apply of 100 modified rows: %.1f (%.1f per row); query and edits before it %.1f\n", a->timeUs,
                    a->timeUs / 100, a->counters.at("query_edit_us"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    Env env;
    g_env = &env;
    env.fx = std::make_unique<DbFixture>();
    fillTable(env.fx->db());
    env.conn = std::make_unique<SqlConnection>();
    env.conn->setHostName(QStringLiteral("127.0.0.1"));
    env.conn->setPort(env.fx->port());
    env.provider = std::make_unique<ProviderConnection>(env.conn.get());

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter);

    env.provider.reset();
    env.conn.reset();
    env.fx.reset();
    return 0;
}
