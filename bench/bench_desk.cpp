// The order desk over a shop's years of orders, driven as a person would,
// offscreen with the scripted dialogs, through the real server core on
// loopback (SQLite, or PostgreSQL with QV_TEST_PG set); and the intake's
// save end to end.
//
//   open            a new desk shown: today's open orders, the categories, the panel, painted
//   leaf <text>     a node of the tree chosen: its list and the panel
//   day / range     a calendar day a week ago; the last thirty days
//   fuzzy / exact   the search box over a customer's name / a telephone number
//   category        an appliance category of the third page
//   save            a carry-in order with a new customer and archive stored (OrderIntake)
//
// Every figure is the median of a few runs; each run ends with the events
// processed, so it includes the grid's repaint. The orders grow from
// 100,000 to 1,000,000 between the two sizes: the newest 100,000 first,
// then older ones, which are closed but for a few left open.
#include "Orders.h"
#include "Timing.h"
#include "client/kit/Data.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/OrderIntake.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "server/Database.h"
#include "support/ClientFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kListGoalMs = 200.0;
constexpr double kSaveGoalMs = 50.0;
constexpr int kRepeats = 5;
constexpr int kSaves = 30;
// About 330 orders a day: a million orders reach some eight years back.
constexpr int kPerDay = 330;


ClientFixture* g_fx = nullptr;

quint64 mix(quint64 x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
quint64 pick(int row, int salt) { return mix(quint64(row) * 64 + quint64(salt)); }

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳"};
const char* const kCategories[] = {"电视机", "空调", "洗衣机", "冰箱", "热水器", "微波炉", "油烟机", "电脑"};
const char* const kRoads[] = {"人民路", "解放路", "中山路", "建设路", "和平路", "长江路"};

template <size_t N>
QString pickOf(const char* const (&list)[N], int row, int salt) {
    return QString::fromUtf8(list[pick(row, salt) % N]);
}

// Order i, the i-th newest: its day, kind, state and whether it is open.
struct Order {
    QString number, kind, orderKind, state, day, time, customer, phone, mobile, address, category, archive;
    bool open;
};

Order orderRow(int i) {
    Order o;
    const int age = i / kPerDay;
    const QDate day = QDate::currentDate().addDays(-age);
    const QDateTime at(day, QTime(8, 0).addSecs(int(pick(i, 1) % 36000)));
    o.number = QStringLiteral("KH%1%2").arg(at.toString(QStringLiteral("yyyyMMdd"))).arg(i, 8, 10, QLatin1Char('0'));
    const int k = int(pick(i, 2) % 20);
    const repair::OrderKind& kind =
        repair::orderKind(k < 10 ? repair::Kind::SongXiu : k < 15 ? repair::Kind::YuYueWeiXiu
                                                       : k < 18   ? repair::Kind::YuYueAnZhuang
                                                                  : repair::Kind::YuYueChaiJi);
    o.kind = kind.name;
    o.orderKind = kind.orderKinds.value(int(pick(i, 3) % kind.orderKinds.size()));
    // The last three days all open, the month before half of them, older
    // ones one in a thousand (forgotten on the desk).
    const quint64 r = pick(i, 4) % 1000;
    o.open = age < 3 || (age < 30 && r < 500) || r == 0;
    if (o.open) {
        QStringList states{kind.createdState, kind.doneState, kind.cannotDoState};
        states << kind.workStates;
        if (kind.appointment) states << repair::state::YiPaiGong << kind.refusedState;
        o.state = states.value(int(pick(i, 5) % states.size()));
    } else {
        o.state = r < 900 ? kind.settledState : repair::state::YeWuZuoFei;
    }
    o.day = day.toString(QStringLiteral("yyyy-MM-dd"));
    o.time = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    o.customer = pickOf(kSurnames, i, 6) + pickOf(kGiven, i, 7);
    o.phone = QStringLiteral("0571-%1").arg(pick(i, 8) % 90000000 + 10000000);
    o.mobile = QStringLiteral("13%1").arg(pick(i, 9) % 900000000 + 100000000);
    o.address = pickOf(kRoads, i, 10) + QString::number(pick(i, 11) % 300 + 1) + QStringLiteral("号");
    o.category = pickOf(kCategories, i, 12);
    o.archive = QStringLiteral("DA%1").arg(i, 14, 10, QLatin1Char('0'));
    return o;
}

QSqlQuery prepared(const QString& sql) {
    QSqlQuery q(g_fx->db());
    if (!q.prepare(sql)) die(sql + QStringLiteral(": ") + sqlErrorText(q.lastError()));
    return q;
}
void run(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) die(sqlErrorText(q.lastError()));
}

int orderCount() {
    QSqlQuery q(g_fx->db());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + repair::kOrders) || !q.next()) die(sqlErrorText(q.lastError()));
    return q.value(0).toInt();
}

// Adds orders up to target: master, detail and archive rows.
void grow(int target) {
    const int have = orderCount();
    if (have >= target) return;
    const auto t0 = Clock::now();
    QSqlDatabase db = g_fx->db();
    QSqlQuery master = prepared(QStringLiteral("INSERT INTO ") + repair::kOrders +
                                QStringLiteral(" (I_YWBH, C_YWLB, C_GDLB, C_CLQK, C_CLSM, I_KHBH, C_KHXM, C_KHLB, I_KHDH, "
                                               "I_KHSJ, C_KHDZ, I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM, I_YGID, C_CZYG, "
                                               "T_FSSJ, T_DJSJ, D_CJRQ, CTQX) VALUES (?, ?, ?, ?, ?, ?, ?, '流动客户', ?, ?, "
                                               "?, ?, ?, '普通', 'X1', ?, '1', '张丽', ?, ?, ?, ?)"));
    QSqlQuery archive = prepared(QStringLiteral("INSERT INTO ") + repair::kArchive +
                                 QStringLiteral(" (I_DQBH, I_KHID, C_DQLB, C_DQPZ, C_DQXH, C_JXBM, D_CJRQ) "
                                                "VALUES (?, ?, ?, '普通', 'X1', ?, ?)"));
    std::vector<QSqlQuery> details;
    for (const repair::OrderKind& k : repair::orderKinds())
        details.push_back(prepared(QStringLiteral("INSERT INTO ") + k.detailTable + QStringLiteral(" (I_YWBH, ") +
                                   k.jobColumn + QStringLiteral(", M_YBJ, C_BZ, T_FSSJ, D_CJRQ) VALUES (?, ?, '80', '', ?, ?)")));
    constexpr int kBatch = 50000;
    for (int from = have; from < target; from += kBatch) {
        if (!db.transaction()) die(sqlErrorText(db.lastError()));
        for (int i = from; i < std::min(target, from + kBatch); ++i) {
            const Order o = orderRow(i);
            run(master, {o.number, o.kind, o.orderKind, o.state, o.kind + QStringLiteral("工单"), o.number, o.customer,
                         o.phone, o.mobile, o.address, o.archive, o.category, QStringLiteral("JX%1").arg(i), o.time, o.day,
                         o.day, o.open ? repair::kOpen : repair::kClosed});
            run(archive, {o.archive, o.number, o.category, QStringLiteral("JX%1").arg(i), o.day});
            const int k = int(std::find_if(repair::orderKinds().begin(), repair::orderKinds().end(),
                                           [&](const repair::OrderKind& x) { return x.name == o.kind; }) -
                              repair::orderKinds().begin());
            run(details[size_t(k)], {o.number, QStringLiteral("不工作"), o.time, o.day});
        }
        if (!db.commit()) die(sqlErrorText(db.lastError()));
    }
    std::fprintf(stderr, "  %d orders added in %.1f s\n", target - have, msSince(t0) / 1000.0);
}

struct Figure {
    QString what;
    double ms;
    int rows;
    double goal;
};

// Runs step kRepeats times on the open desk, each ending with the events processed.
Figure measure(const QString& what, TWXYW_WXYWGL* w, const std::function<void()>& step, double goal = kListGoalMs) {
    std::vector<double> ms;
    for (int r = 0; r < kRepeats; ++r) {
        const auto t0 = Clock::now();
        step();
        QCoreApplication::processEvents();
        ms.push_back(msSince(t0));
    }
    return {what, median(ms), w ? w->SQL->recordCount() : 0, goal};
}

std::vector<Figure> deskFigures(int orders) {
    std::vector<Figure> out;
    const QString size = QString::number(orders);
    {
        std::vector<double> ms;
        int rows = 0;
        for (int r = 0; r < kRepeats; ++r) {
            const auto t0 = Clock::now();
            auto* w = new TWXYW_WXYWGL;
            w->resize(1400, 900);
            w->show();
            QCoreApplication::processEvents();
            ms.push_back(msSince(t0));
            rows = w->SQL->recordCount();
            delete w;
        }
        out.push_back({size + QStringLiteral(" open"), median(ms), rows, kListGoalMs});
    }
    auto* w = new TWXYW_WXYWGL;
    w->resize(1400, 900);
    w->show();
    QCoreApplication::processEvents();
    std::vector<QTreeWidgetItem*> leaves;
    for (QTreeWidgetItemIterator it(w->TreeView1); *it; ++it)
        if ((*it)->childCount() == 0) leaves.push_back(*it);
    for (QTreeWidgetItem* leaf : leaves)
        out.push_back(measure(size + QStringLiteral(" leaf ") + leaf->text(0), w, [w, leaf] {
            w->TreeView1->setCurrentItem(nullptr);
            w->TreeView1->setCurrentItem(leaf);
        }));
    out.push_back(measure(size + QStringLiteral(" day"), w, [w] {
        w->MonthCalendar1->setSelectedDate(QDate::currentDate().addDays(-7));
        w->MonthCalendar1Click();
    }));
    out.push_back(measure(size + QStringLiteral(" range 30 days"), w, [w] {
        w->DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
        w->DateTimePicker2->setDate(QDate::currentDate());
        w->SpeedButton1Click();
    }));
    const Order sample = orderRow(kPerDay * 2 + 7);
    out.push_back(measure(size + QStringLiteral(" fuzzy search"), w, [w, sample] {
        ClientFixture::searchList(w, QStringLiteral("fuzzy"), sample.customer);
    }));
    out.push_back(measure(size + QStringLiteral(" exact search"), w, [w, sample] {
        ClientFixture::searchList(w, QStringLiteral("exact"), sample.phone);
    }));
    out.push_back(measure(size + QStringLiteral(" category"), w, [w] {
        w->SQL_b->setRecNo(0);
        w->DBGrid3CellClick();
    }));
    delete w;
    return out;
}

Figure saveFigure(int orders) {
    std::vector<double> ms;
    static int serial = 0;
    for (int r = 0; r < kSaves; ++r) {
        intake::Order o = carryInOrder(
            QStringLiteral("KH") +
            QDateTime(QDate(2099, 1, 1), QTime(0, 0)).addSecs(++serial).toString(QStringLiteral("yyyyMMddhhmmss")));
        o.customer.phone = QStringLiteral("0571-66660000");
        const auto t0 = Clock::now();
        intake::OrderIntake service;
        const intake::Saved s = service.save(o);
        ms.push_back(msSince(t0));
        if (!s.saved) die(QStringLiteral("the save failed: ") + s.message);
    }
    return {QString::number(orders) + QStringLiteral(" save"), median(ms), 1, kSaveGoalMs};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ClientFixture fx;
    g_fx = &fx;
    fx.loginAsSuperAdmin();
    for (const char* c : kCategories)
        fx.exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng) VALUES (?)"),
                {QString::fromUtf8(c)});
    fx.dialogs->onQuestion([](const QString&) { return false; });

    std::vector<Figure> figures;
    for (const int size : {100000, 1000000}) {
        std::fprintf(stderr, "filling %d orders ...\n", size);
        grow(size);
        for (const Figure& f : deskFigures(size)) figures.push_back(f);
        figures.push_back(saveFigure(size));
    }

    std::printf("%-40s %10s %8s %8s\n", "step", "median ms", "rows", "goal");
    int over = 0;
    for (const Figure& f : figures) {
        const bool late = f.ms > f.goal;
        over += late;
        std::printf("%-40s %10.2f %8d %8.0f%s\n", qPrintable(f.what), f.ms, f.rows, f.goal, late ? "  OVER" : "");
    }
    std::printf("%s: %d step(s) over the goal\n", fx.postgres() ? "PostgreSQL" : "SQLite", over);
    return over == 0 ? 0 : 1;
}
