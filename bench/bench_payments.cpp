// Fifty workstations booking cash through the cash book, on the engine of
// the test fixture (SQLite; PostgreSQL with QV_TEST_PG set). Each client has
// its own server session and books, for a bounded time, direct entries of a
// customer (cash in hand by one conditional statement, settlement row,
// ledger row, history row and log row in one transaction), ten clients
// sharing one operator's cash in hand. Incomes and expenses alternate; an
// expense the cash cannot bear is refused, not an error.
//
//   Payments        every client books without a pause: the most the
//                   engine takes (SQLite serialises the write transactions,
//                   so the waits pile up)
//   PaymentsPaced   every client books at a shop's pace: a random think time
//                   between bookings (exponential, the mean giving
//                   --paced_rate bookings per second in all, default 50)
//
// Each client books its first entry, which opens its session, before the
// clock starts; those are timed apart (first_p50_ms, first_max_ms).
//
// Every entry proposes the number the booking dialog shows, "ZJ" and the
// second of the clock, so that most seconds are proposed by many clients:
// no booking may be refused for its number (errors 0).
//
// Counters: bookings per second, refused expenses, errors, the p50/p99 of a
// booking in milliseconds (think times not counted), and whether every
// balance ended exact (1): each operator's cash in hand equals what it
// started with plus its ledger rows, and ledger, history and settlement rows
// match the bookings one for one. Goal: no error, exact, p99 <= 50 ms.
#include "Clients.h"
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "support/DbFixture.h"
#include "support/Workstation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace cashbook;

namespace {

constexpr int kClients = 50;
constexpr int kOperators = 5;
constexpr double kSeconds = 5;
constexpr double kPacedSeconds = 10;  // about 500 bookings at 50 a second
constexpr qint64 kStartCents = 10000;  // 100.00 in each operator's hands

DbFixture* g_fx = nullptr;
double g_pacedRate = 50;  // bookings per second of all clients together

QString operatorNo(int k) { return QStringLiteral("BENCH%1").arg(k); }

// All clients booking for `seconds`; with meanThink > 0 each waits an
// exponential think time of that mean (seconds) before every booking.
LoadTally bookAtOnce(double seconds, double meanThink) {
    return runClients(kClients, seconds, meanThink, [](int c) {
        struct Client {
            Workstation ws;
            CashBook book;
            Operator op;
            Entry e;
            explicit Client(int c)
                : ws(g_fx->port()), book(&ws.q),
                  op{operatorNo(c % kOperators), QStringLiteral("收银%1").arg(c % kOperators)} {
                e.party = Party::Customer;
                e.partyKey = QStringLiteral("1");
                e.partyName = QStringLiteral("张三");
                e.date = e.invoiceDate = QDate::currentDate();
                e.item = QStringLiteral("维修费");
                e.category = QStringLiteral("维修收入");
                e.summary = QStringLiteral("上门维修");
                e.handler = op.name;
                e.logCategory = QStringLiteral("现金收支");
            }
        };
        auto me = std::make_shared<Client>(c);
        return [me](qint64 i, LoadTally& mine) {
            Entry& e = me->e;
            e.direction = i % 2 ? Direction::Expense : Direction::Income;
            e.amount = e.invoiceAmount = i % 2 ? QStringLiteral("0.7") : QStringLiteral("0.5");
            e.number = XinBianHao(QStringLiteral("ZJ"));
            const Result r = me->book.book(e, me->op);
            if (r.booked()) return Step::Done;
            if (r.outcome == Outcome::Overdraft) return Step::Refused;
            mine.error(r.message);
            return Step::Failed;
        };
    });
}

void prepare() {
    g_fx->reset();
    for (int k = 0; k < kOperators; ++k)
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_XingMing, M_YeWuJinE) VALUES (?, ?, ?)").arg(kEmployees),
                   {operatorNo(k), QStringLiteral("收银%1").arg(k), money::format(kStartCents)});
    g_fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                              "('0000000001', '维修收入', '收入')"));
}

bool exact(const LoadTally& run) {
    const int booked = run.first + run.done;
    std::fprintf(stderr, "  numbers given in a second already taken: %d of %d\n",
                 g_fx->count(kLedger, QStringLiteral("LENGTH(C_DB) > 16")), booked);
    bool ok = g_fx->count(kLedger) == booked && g_fx->count(kHistory) == booked
              && g_fx->count(settlementTable(Party::Customer)) == booked;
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

void paymentsRun(benchmark::State& state, double seconds, double meanThink) {
    loadBenchmark(state, "bookings", prepare, [=] { return bookAtOnce(seconds, meanThink); }, exact);
}

void BM_Payments(benchmark::State& state) { paymentsRun(state, kSeconds, 0); }
void BM_PaymentsPaced(benchmark::State& state) { paymentsRun(state, kPacedSeconds, kClients / g_pacedRate); }

BENCHMARK(BM_Payments)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsPaced)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    LoadMain how;
    how.unit = "bookings";
    how.pacedRate = &g_pacedRate;
    how.fixture = &g_fx;
    how.seconds = kSeconds;
    how.pacedSeconds = kPacedSeconds;
    how.title = [](bool pg) {
        return QStringLiteral("Summary (%1, %2 clients on %3 cash accounts, medians of 3 runs)")
            .arg(pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"))
            .arg(kClients)
            .arg(kOperators);
    };
    how.refusedWord = "refused expenses";
    return runLoadMain(argc, argv, how);
}
