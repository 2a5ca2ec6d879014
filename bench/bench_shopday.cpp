// A shop day at fifty workstations, on the engine of the test fixture
// (SQLite; PostgreSQL with QV_TEST_PG set). Each client has its own server
// session and operator and goes round the day's work, one step at a time:
//
//   intake      a carry-in order with a new customer and archive and a
//               prepayment of 20.00 (client/repair/OrderIntake.h), under
//               the number the intake window proposes ("KH" and the second
//               of the clock, as the prepayment's "ZJ" is)
//   part        a part of 15.00 out of a technician's stock onto the order
//               (client/repair/PartsStock.h); five technicians, so parts
//               cross on the same stock rows
//   item        a charge item of 30.00, as the price list's chooser writes it
//   settlement  the pick-up: 15 + 30 + 50 service = 95.00, the 75.00 owed
//               booked in cash (client/repair/Settlement.h)
//   sale        a one-line cash sale slip of 12.50 under the clock's "XS"
//               number (client/sales/SaleCommit.h) from five stock rows
//
//   ShopDay        every client works without a pause: the most the engine takes
//   ShopDayPaced   every client works at a shop's pace: an exponential think
//                  time before each step, the mean giving --paced_rate steps
//                  per second in all (default 50)
//
// Many clients propose each second's numbers, so no step may be refused for
// its number (errors 0). Counters as the other load benchmarks (Clients.h),
// over all steps; the summary adds the p50/p99 of each step. Everything is
// checked exact: the orders, closed ones and their part, item, prepayment
// and statement rows as the steps done say; the technicians' stock and the
// warehouse stock; each operator's cash in hand against its ledger rows; the
// ledger, history and sale rows. Goal: no error, exact, the paced p99 of
// each step <= 50 ms.
#include "Clients.h"
#include "Orders.h"
#include "Timing.h"
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/repair/OrderIntake.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/PartsStock.h"
#include "client/repair/Settlement.h"
#include "client/sales/SaleCommit.h"
#include "client/sales/Tables.h"
#include "server/PgCheck.h"
#include "support/DbFixture.h"
#include "support/Workstation.h"

#include <benchmark/benchmark.h>

#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kClients = 50;
constexpr int kTechnicians = 5;
constexpr int kProducts = 5;
constexpr double kSeconds = 5;
constexpr double kPacedSeconds = 20;  // about 200 rounds at 50 steps a second
constexpr qint64 kStartStock = 1000000;
const QString kWarehouse = QStringLiteral("1");
const QString kPartCode = QStringLiteral("PJ1");

enum Kind { Intake, Part, Item, Settle, Sale, kKinds };
const char* const kKindNames[kKinds] = {"intake", "part", "item", "settlement", "sale"};

DbFixture* g_fx = nullptr;
double g_pacedRate = 50;  // steps per second of all clients together

// What the steps of one run came to, step by step (the first of each
// session, before the clock, counted but not timed).
QMutex g_mutex;
std::array<std::atomic<int>, kKinds> g_done;
std::array<QVector<double>, kKinds> g_ms;
// The employee row IDs of the operators and of the technicians (the
// holders of the parts stock), read before the clients start.
QStringList g_operatorIds, g_technicianIds;
// The p50/p99 of each step of each run, by benchmark name.
std::map<std::string, std::array<std::vector<double>, kKinds>> g_p50, g_p99;

QString operatorNo(int c) { return QStringLiteral("BENCH%1").arg(c); }
QString technicianNo(int t) { return QStringLiteral("TECH%1").arg(t); }
QString productCode(int k) { return QStringLiteral("P%1").arg(k); }

cashbook::Entry cashEntry(const cashbook::Operator& op, const QString& item, const QString& amount) {
    cashbook::Entry e;
    e.number = XinBianHao(QStringLiteral("ZJ"));
    e.party = cashbook::Party::Other;
    e.partyName = QStringLiteral("赵先生");
    e.date = e.invoiceDate = QDate::currentDate();
    e.item = item;
    e.category = QStringLiteral("维修收入");
    e.amount = e.invoiceAmount = amount;
    e.handler = op.name;
    return e;
}

// All clients working for `seconds`; with meanThink > 0 each waits an
// exponential think time of that mean (seconds) before every step.
LoadTally workAtOnce(double seconds, double meanThink) {
    return runClients(kClients, seconds, meanThink, [](int c) {
        struct Client {
            Workstation ws;
            intake::OrderIntake intake;
            settle::Settlement settlement;
            sale::SaleCommit commit;
            cashbook::Operator op;
            QString czyId, technician, order, customer, appliance;
            bool first = true;
            std::array<QVector<double>, kKinds> ms;
            explicit Client(int c)
                : ws(g_fx->port()), intake(&ws.q), settlement(&ws.q), commit(&ws.q),
                  op{operatorNo(c), QStringLiteral("店员%1").arg(c)} {}
            ~Client() {
                QMutexLocker lock(&g_mutex);
                for (int k = 0; k < kKinds; ++k) g_ms[k] += ms[k];
            }
        };
        auto me = std::make_shared<Client>(c);
        me->czyId = g_operatorIds.at(c);
        me->technician = g_technicianIds.at(c % kTechnicians);
        return [me, c](qint64 i, LoadTally& mine) {
            const Kind kind = Kind(i % kKinds);
            const auto t0 = std::chrono::steady_clock::now();
            bool ok = false;
            QString why;
            switch (kind) {
            case Intake: {
                intake::Order o = carryInOrder(XinBianHao(repair::kOrderPrefix));
                o.customer.proposed = o.appliance.proposed = true;
                o.customer.autoAdd = true;
                o.customer.mobile = QStringLiteral("13900001111");
                o.carryIn.prepayment = QStringLiteral("20.00");
                o.prepayment = cashEntry(me->op, QStringLiteral("预收款"), QStringLiteral("20.00"));
                const intake::Saved s = me->intake.save(o, me->op, me->czyId);
                ok = s.saved && s.prepayment == QStringLiteral("20.00");
                why = s.saved ? QStringLiteral("prepayment %1").arg(s.prepayment) : s.message;
                me->order = s.number;
                me->customer = s.customerNumber;
                me->appliance = s.applianceNumber;
                break;
            }
            case Part: {
                const repair::PartsStock::Taken t = repair::PartsStock::take(
                    &me->ws.q, {me->order, me->technician, kPartCode, QStringLiteral("主板"), QStringLiteral("15.00"), 1,
                                QStringLiteral("15.00")});
                ok = t.outcome == repair::PartsStock::Taken::Done;
                why = QStringLiteral("part: outcome %1").arg(int(t.outcome));
                break;
            }
            case Item: {
                // The price list's chooser: the order looked up, the item added.
                ClientDataSet& q = me->ws.q;
                q.query(QStringLiteral("select I_YWBH from ") + repair::kOrders + QStringLiteral(" where I_YWBH = ?"),
                        {me->order});
                ok = q.recordCount() == 1;
                q.close();
                if (ok) {
                    q.exec(QStringLiteral("insert into ") + TWZYWPZ_XMJEGL::kOrderItems
                               + QStringLiteral(" (I_YWBH, C_XMMC, M_XMJE, C_XGSM) values (?, ?, ?, ?)"),
                           {me->order, QStringLiteral("检测费"), QStringLiteral("30.00"), QString()});
                    ok = q.rowsAffected() == 1;
                }
                why = QStringLiteral("item not added");
                break;
            }
            case Settle: {
                settle::Order o;
                o.kind = &repair::orderKind(repair::Kind::SongXiu);
                o.number = me->order;
                o.customerNumber = me->customer;
                o.applianceNumber = me->appliance;
                o.category = QStringLiteral("电视机");
                o.parts = QStringLiteral("15.00");
                o.items = QStringLiteral("30.00");
                o.service = QStringLiteral("50.00");
                o.other = QStringLiteral("0");
                o.collected = QStringLiteral("95.00");
                o.warrantyStart = o.warrantyEnd = todayText();
                o.caption = QStringLiteral("送修业务取机");
                settle::Money m;
                m.way = settle::Money::Way::Cash;
                m.cash = cashEntry(me->op, QStringLiteral("维修金额"), QStringLiteral("75.00"));
                const settle::Result r = me->settlement.commit(o, m, me->op);
                ok = r.settled;
                why = r.message;
                break;
            }
            case Sale: {
                sale::Slip s;
                s.kind = sale::Kind::CashSale;
                s.number = XinBianHao(QStringLiteral("XS"));
                s.date = QDate::currentDate();
                s.customerName = QStringLiteral("流动客户");
                s.delivery = QStringLiteral("客户自取");
                const int p = int((i / kKinds + c) % kProducts);
                s.lines.push_back({productCode(p), QStringLiteral("产品%1").arg(p), QStringLiteral("A型"), QStringLiteral("台"),
                                   QStringLiteral("12.50"), QStringLiteral("1"), QStringLiteral("12.50"),
                                   QStringLiteral("一号仓"), QStringLiteral("2032-01-01"), kWarehouse});
                s.total = s.paid = QStringLiteral("12.50");
                const sale::Result r = me->commit.commit(s, me->op, me->czyId);
                ok = r.stored;
                why = r.message;
                break;
            }
            default:
                break;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (!ok) {
                mine.error(QString::fromUtf8(kKindNames[kind]) + QStringLiteral(": ") + why);
                return Step::Failed;
            }
            ++g_done[kind];
            if (i > 0) me->ms[kind] << ms;
            return Step::Done;
        };
    });
}

void prepare() {
    g_fx->reset();
    for (auto& d : g_done) d = 0;
    for (auto& v : g_ms) v.clear();
    g_operatorIds.clear();
    g_technicianIds.clear();
    for (int c = 0; c < kClients; ++c) {
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_XingMing, M_YeWuJinE) VALUES (?, ?, '0.00')")
                       .arg(cashbook::kEmployees),
                   {operatorNo(c), QStringLiteral("店员%1").arg(c)});
        g_operatorIds << g_fx->scalar(QStringLiteral("SELECT ID FROM %1 WHERE C_YuanGongID = ?").arg(cashbook::kEmployees),
                                      {operatorNo(c)})
                             .toString();
    }
    for (int t = 0; t < kTechnicians; ++t) {
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_XingMing, M_YeWuJinE) VALUES (?, ?, '0.00')")
                       .arg(cashbook::kEmployees),
                   {technicianNo(t), QStringLiteral("师傅%1").arg(t)});
        const QString id = g_fx->scalar(QStringLiteral("SELECT ID FROM %1 WHERE C_YuanGongID = ?").arg(cashbook::kEmployees),
                                        {technicianNo(t)})
                               .toString();
        g_technicianIds << id;
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_CKID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL) VALUES (?, ?, '主板', 'A型', "
                                  "'块', '15.00', ?)")
                       .arg(repair::kPartsStock),
                   {id, kPartCode, QString::number(kStartStock)});
    }
    for (int k = 0; k < kProducts; ++k)
        g_fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, "
                                  "M_jinhuoJia, I_KunShuLiang, T_GengXinRiQi) VALUES (?, '1', ?, ?, 'A型', '台', '8.00', ?, "
                                  "'2031-01-01')")
                       .arg(sales::kStock),
                   {kWarehouse, productCode(k), QStringLiteral("产品%1").arg(k), QString::number(kStartStock)});
    g_fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                              "('0000000001', '维修收入', '收入')"));
    // The new database's copy is written out before the clock, not during it.
    g_fx->checkpoint();
}

qint64 whole(const QString& sql, const QVariantList& params = {}) {
    return g_fx->scalar(sql, params).toString().trimmed().toLongLong();
}

bool exact(const LoadTally&) {
    const int intakes = g_done[Intake], parts = g_done[Part], items = g_done[Item], settled = g_done[Settle],
              sold = g_done[Sale];
    const QString detail = repair::orderKind(repair::Kind::SongXiu).detailTable;
    QStringList wrong;
    const auto check = [&](bool ok, const char* what) {
        if (!ok) wrong << QString::fromUtf8(what);
    };
    check(g_fx->count(repair::kOrders) == intakes, "orders");
    check(g_fx->count(detail, QStringLiteral("M_YSK = '20.00'")) == intakes, "prepayments");
    check(g_fx->count(QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB")) == intakes, "customers");
    check(g_fx->count(repair::kArchive) == intakes, "archives");
    check(g_fx->count(repair::kOrders, QStringLiteral("CTQX = ?"), {repair::kClosed}) == settled, "closed orders");
    check(g_fx->count(repair::kParts) == parts, "parts");
    check(g_fx->count(TWZYWPZ_XMJEGL::kOrderItems) == items, "items");
    check(g_fx->count(settle::kCustomerStatements) == settled, "statements");
    check(g_fx->count(sales::kSales) == sold && g_fx->count(sales::kSaleLines) == sold, "sales");
    check(g_fx->count(cashbook::kLedger) == intakes + settled + sold
              && g_fx->count(cashbook::kHistory) == intakes + settled + sold,
          "ledger");
    // Every order's number its own, each order's customer and archive its own.
    check(whole(QStringLiteral("SELECT COUNT(DISTINCT I_KHBH) FROM %1").arg(repair::kOrders)) == intakes
              && whole(QStringLiteral("SELECT COUNT(DISTINCT I_DQBH) FROM %1").arg(repair::kOrders)) == intakes,
          "order customers and archives");
    check(whole(QStringLiteral("SELECT COALESCE(SUM(CAST(I_SL AS INTEGER)), 0) FROM %1").arg(repair::kPartsStock))
              == kTechnicians * kStartStock - parts,
          "parts stock");
    check(whole(QStringLiteral("SELECT COALESCE(SUM(CAST(I_KunShuLiang AS INTEGER)), 0) FROM %1").arg(sales::kStock))
              == kProducts * kStartStock - sold,
          "warehouse stock");
    qint64 allCash = 0;
    bool each = true;
    for (int c = 0; c < kClients; ++c) {
        // The cash book's rows carry the operator's number, the sale's his row ID.
        const qint64 booked = whole(QStringLiteral("SELECT COALESCE(SUM(%1) - SUM(%2), 0) FROM %3 WHERE I_CZYID IN (?, ?)")
                                        .arg(money::centsSql(QStringLiteral("M_ShouRuJinE")),
                                             money::centsSql(QStringLiteral("M_ZhiChuJinE")), cashbook::kLedger),
                                    {operatorNo(c), g_operatorIds.at(c)});
        qint64 cash = -1;
        money::parse(g_fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM %1 WHERE C_YuanGongID = ?").arg(cashbook::kEmployees),
                                  {operatorNo(c)})
                         .toString(),
                     &cash);
        each = each && cash == booked;
        allCash += cash;
    }
    check(each, "cash in hand against the ledger");
    check(allCash == intakes * 2000 + settled * 7500 + sold * 1250, "cash in hand against the steps");
    if (!wrong.isEmpty())
        std::fprintf(stderr, "  not exact (%s): %d intakes, %d parts, %d items, %d settlements, %d sales\n",
                     qPrintable(wrong.join(QStringLiteral(", "))), intakes, parts, items, settled, sold);
    return wrong.isEmpty();
}

void shopDayRun(benchmark::State& state, const std::string& name, double seconds, double meanThink) {
    loadBenchmark(state, "steps", prepare, [=] { return workAtOnce(seconds, meanThink); }, exact);
    auto& p50 = g_p50[name];
    auto& p99 = g_p99[name];
    for (int k = 0; k < kKinds; ++k) {
        p50[k].push_back(quantile(g_ms[k], 0.5));
        p99[k].push_back(quantile(g_ms[k], 0.99));
    }
}

void BM_ShopDay(benchmark::State& state) { shopDayRun(state, "ShopDay", kSeconds, 0); }
void BM_ShopDayPaced(benchmark::State& state) { shopDayRun(state, "ShopDayPaced", kPacedSeconds, kClients / g_pacedRate); }

BENCHMARK(BM_ShopDay)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopDayPaced)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    LoadMain how;
    how.unit = "steps";
    how.pacedRate = &g_pacedRate;
    how.fixture = &g_fx;
    how.seconds = kSeconds;
    how.pacedSeconds = kPacedSeconds;
    how.title = [](bool pg) {
        return QStringLiteral("Summary (%1, %2 clients: carry-in order with prepayment, part, charge item, settlement, "
                              "sale; medians of 3 runs)")
            .arg(pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"))
            .arg(kClients);
    };
    const int rc = runLoadMain(argc, argv, how);
    if (rc != 0) return rc;
    std::printf("  each step (medians of 3 runs), goal: the paced p99 <= 50 ms\n");
    for (const auto& [name, p99] : g_p99) {
        const bool paced = name.size() > 5 && name.compare(name.size() - 5, 5, "Paced") == 0;
        for (int k = 0; k < kKinds; ++k) {
            const double p = median(p99[k]);
            std::printf("  %-8s %-11s p50 %.2f ms, p99 %.2f ms%s\n", paced ? "paced" : "non-stop", kKindNames[k],
                        median(g_p50[name][k]), p, paced ? (p <= 50 ? ": goal met" : ": goal MISSED") : "");
        }
    }
    if (const pgcheck::CacheStats st = pgcheck::cacheStats(); st.parses > 0)
        std::printf("  texts read by PostgreSQL's parser (each once for the server): %lld, mean %.1f us each "
                    "(scan, parse, check, deparse; the wait for the parser thread not counted)\n",
                    st.parses, st.parseNs / 1000.0 / st.parses);
    return 0;
}
