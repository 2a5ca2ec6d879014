// Fifty workstations posting three-line cash sale slips through the sale
// commit (client/sales/SaleCommit.h), on the engine of the test fixture
// (SQLite; PostgreSQL with QV_TEST_PG set). Each client has its own server
// session and operator; the lines take from five products of one warehouse,
// so slips cross on the same stock rows all the time. A slip is one
// transaction: header, three lines, three stock changes, the operator's
// business amount, settlement, history, ledger and log rows.
//
//   Sales        every client posts without a pause: the most the engine takes
//   SalesPaced   every client posts at a shop's pace: an exponential think
//                time between slips, the mean giving --paced_rate slips per
//                second in all (default 50)
//
// Each client posts its first slip, which opens its session, before the
// clock starts; those are timed apart (first_p50_ms, first_max_ms).
//
// Counters: slips per second, the p50/p99 of a slip in milliseconds (think
// times not counted), errors, and whether everything ended exact (1): every
// stock row holds its start less the quantities of the stored sale lines,
// each slip has its header, three lines, ledger, history and settlement rows,
// and each operator's business amount is the sum of its slips. Goal: no
// error, exact, p99 <= 50 ms.
#include "Clients.h"
#include "client/finance/CashBook.h"
#include "client/kit/Money.h"
#include "client/sales/SaleCommit.h"
#include "client/sales/Tables.h"
#include "support/DbFixture.h"
#include "support/Workstation.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <memory>
#include <random>

namespace {

constexpr int kClients = 50;
constexpr int kProducts = 5;
constexpr double kSeconds = 5;
constexpr double kPacedSeconds = 10;
constexpr qint64 kStartStock = 1000000;
const QString kWarehouse = QStringLiteral("1");

DbFixture* g_fx = nullptr;
double g_pacedRate = 50;

QString operatorNo(int c) { return QStringLiteral("BENCH%1").arg(c); }
QString productCode(int k) { return QStringLiteral("P%1").arg(k); }

// Numbers no clock makes, one per slip: second-resolution numbers allow
// one slip a second in the whole shop.
QString number(qint64 n) {
    return QStringLiteral("XS") + QDateTime(QDate(2031, 1, 1), QTime(0, 0)).addSecs(n).toString(QStringLiteral("yyyyMMddhhmmss"));
}

// All clients posting for `seconds`; with meanThink > 0 each waits an
// exponential think time of that mean (seconds) before every slip.
LoadTally postAtOnce(double seconds, double meanThink) {
    return runClients(kClients, seconds, meanThink, [](int c) {
        struct Client {
            Workstation ws;
            sale::SaleCommit commit;
            cashbook::Operator op;
            std::mt19937 random;
            explicit Client(int c)
                : ws(g_fx->port()), commit(&ws.q), op{operatorNo(c), QStringLiteral("店员%1").arg(c)},
                  random(unsigned(c + 1)) {}
        };
        auto me = std::make_shared<Client>(c);
        return [me, c](qint64 i, LoadTally& mine) {
            sale::Slip s;
            s.kind = sale::Kind::CashSale;
            s.number = number(qint64(c) * 10000000 + i * 20);
            s.date = QDate::currentDate();
            s.customerName = QStringLiteral("流动客户");
            s.delivery = QStringLiteral("客户自取");
            // Three different products, in a random order.
            const int first = int(me->random() % kProducts);
            qint64 total = 0;
            for (int k = 0; k < 3; ++k) {
                const int p = (first + k * 2) % kProducts;
                const int n = 1 + int(me->random() % 3);
                total += 1250 * n;
                s.lines.push_back({productCode(p), QStringLiteral("产品%1").arg(p), QStringLiteral("A型"), QStringLiteral("台"),
                                   QStringLiteral("12.50"), QString::number(n), money::format(1250 * n),
                                   QStringLiteral("一号仓"), QStringLiteral("2032-01-01"), kWarehouse});
            }
            s.total = s.paid = money::format(total);
            const sale::Result r = me->commit.commit(s, me->op, QString::number(c + 1));
            if (r.stored) return Step::Done;
            mine.error(r.message);
            return Step::Failed;
        };
    });
}

void prepare() {
    g_fx->reset();
    for (int c = 0; c < kClients; ++c)
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_XingMing, M_YeWuJinE) VALUES (?, ?, '0.00')")
                       .arg(cashbook::kEmployees),
                   {operatorNo(c), QStringLiteral("店员%1").arg(c)});
    for (int k = 0; k < kProducts; ++k)
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, "
                                  "M_jinhuoJia, I_KunShuLiang, T_GengXinRiQi) VALUES (?, '1', ?, ?, 'A型', '台', '8.00', ?, "
                                  "'2031-01-01')")
                       .arg(sales::kStock),
                   {kWarehouse, productCode(k), QStringLiteral("产品%1").arg(k), QString::number(kStartStock)});
}

bool exact(const LoadTally& run) {
    const int slips = run.first + run.done;
    bool ok = g_fx->count(sales::kSales) == slips && g_fx->count(sales::kSaleLines) == 3 * slips
              && g_fx->count(cashbook::kLedger) == slips && g_fx->count(cashbook::kHistory) == slips
              && g_fx->count(cashbook::settlementTable(cashbook::Party::Employee)) == slips;
    for (int k = 0; k < kProducts; ++k) {
        const qint64 sold = g_fx->scalar(QStringLiteral("SELECT COALESCE(SUM(CAST(I_XSSL AS INTEGER)), 0) FROM %1 WHERE I_CPBH = ?")
                                             .arg(sales::kSaleLines),
                                         {productCode(k)})
                                .toLongLong();
        const qint64 held = g_fx->scalar(QStringLiteral("SELECT I_KunShuLiang FROM %1 WHERE C_BianHao = ?").arg(sales::kStock),
                                         {productCode(k)})
                                .toString()
                                .toLongLong();
        ok = ok && held == kStartStock - sold;
    }
    for (int c = 0; c < kClients; ++c) {
        const qint64 booked = g_fx->scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE C_JSF = ?")
                                               .arg(money::centsSql(QStringLiteral("M_ShouRuJinE")), cashbook::kLedger),
                                           {operatorNo(c)})
                                  .toLongLong();
        qint64 amount = -1;
        money::parse(g_fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM %1 WHERE C_YuanGongID = ?").arg(cashbook::kEmployees),
                                  {operatorNo(c)})
                         .toString(),
                     &amount);
        ok = ok && amount == booked;
    }
    return ok;
}

void salesRun(benchmark::State& state, double seconds, double meanThink) {
    loadBenchmark(state, "slips", prepare, [=] { return postAtOnce(seconds, meanThink); }, exact);
}

void BM_Sales(benchmark::State& state) { salesRun(state, kSeconds, 0); }
void BM_SalesPaced(benchmark::State& state) { salesRun(state, kPacedSeconds, kClients / g_pacedRate); }

BENCHMARK(BM_Sales)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesPaced)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    LoadMain how;
    how.unit = "slips";
    how.pacedRate = &g_pacedRate;
    how.fixture = &g_fx;
    how.seconds = kSeconds;
    how.pacedSeconds = kPacedSeconds;
    how.title = [](bool pg) {
        return QStringLiteral("Summary (%1, %2 clients, three-line cash sale slips on %3 stock rows, medians of 3 runs)")
            .arg(pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"))
            .arg(kClients)
            .arg(kProducts);
    };
    return runLoadMain(argc, argv, how);
}
