// The analysis windows over one year of a busy shop's cash ledger
// (1,000,000 rows, about 2,740 a day), driven as a person would, offscreen
// with the scripted dialogs, through the real server core on loopback
// (SQLite, or PostgreSQL with QV_TEST_PG set).
//
//   day     a new 今日财务分析 shown, a day chosen, 统计: the five charts drawn and painted
//   detail  详细 on that day: its rows in the grid and the status totals
//   month   a new 本月财务分析 shown, 统计 of a month: the four charts drawn and painted
//   year    a new 年度财务分析 shown, 统计 of the year: the four charts drawn and painted
//
// Every figure is the median of 5 runs and includes making and showing the
// window. Goal: each opens in <= 1 s.
#include "Timing.h"
#include "client/finance/FJCFX_BYCWFX.h"
#include "client/finance/FJCFX_JRCWFX.h"
#include "client/finance/FJCFX_NDCWFX.h"
#include "platform/data/ClientDataSet.h"
#include "server/Database.h"
#include "support/ClientFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kGoalMs = 1000.0;
constexpr int kRepeats = 5;
constexpr int kRows = 1000000;
constexpr int kYear = 2025;

ClientFixture* g_fx = nullptr;

QString money(quint64 r) { return QStringLiteral("%1.%2").arg(r % 5000).arg(r / 5000 % 100, 2, 10, QLatin1Char('0')); }

// Ten categories, five of each kind; the rows spread evenly over the year,
// incomes and expenses alternating, as the cash book writes them.
QList<qint64> fill() {
    QList<qint64> cats;
    for (int i = 0; i < 10; ++i) {
        const QString name = (i < 5 ? QStringLiteral("收入类别%1") : QStringLiteral("支出类别%1")).arg(i);
        g_fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZhuMingCheng, C_LeiBie) VALUES (?, ?, ?)"),
                   {name, name, i < 5 ? QStringLiteral("收入") : QStringLiteral("支出")});
        cats << g_fx->scalar(QStringLiteral("SELECT ID FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZhuID = ?"), {name}).toLongLong();
    }
    QElapsedTimer t0;
    t0.start();
    QRandomGenerator random(16);
    QSqlDatabase db = g_fx->db();
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral(
            "INSERT INTO CWGL_GongSiXianJinShouZhiQing_SJB (C_DB, I_CZYID, T_FaShengRiQi, C_XMMC, I_LBID, C_SZLB, "
            "M_ShouRuJinE, M_ZhiChuJinE, C_ZY, T_CZSJ, C_JSFS, C_JSF, C_NianFen, C_YueDu, C_RiQi, C_SuoShuShouZhi) "
            "VALUES (?, '1', ?, '项目', ?, ?, ?, ?, '摘要', ?, '现金', '经手人', ?, ?, ?, ?)")))
        die(sqlErrorText(q.lastError()));
    const QDate first(kYear, 1, 1);
    const int days = first.daysInYear();
    constexpr int kBatch = 20000;
    for (int i = 0; i < kRows; ++i) {
        if (i % kBatch == 0 && !db.transaction()) die(sqlErrorText(db.lastError()));
        const QDate d = first.addDays(qint64(i) * days / kRows);
        const quint64 r = random.generate64();
        const bool income = i % 2 == 0;
        const int c = int(r % 5) + (income ? 0 : 5);
        const QString date = d.toString(QStringLiteral("yyyy-MM-dd"));
        const QVariantList v{QStringLiteral("ZJ%1").arg(i, 10, 10, QLatin1Char('0')), date, QString::number(cats[c]),
                             income ? QStringLiteral("收入") : QStringLiteral("支出"),
                             income ? money(r) : QStringLiteral("0.00"), income ? QStringLiteral("0.00") : money(r),
                             date + QStringLiteral(" 10:00:00"), d.toString(QStringLiteral("yyyy")),
                             d.toString(QStringLiteral("MM")), d.toString(QStringLiteral("dd")),
                             income ? QStringLiteral("1") : QStringLiteral("0")};
        for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
        if (!q.exec()) die(sqlErrorText(q.lastError()));
        if ((i + 1) % kBatch == 0 || i + 1 == kRows) {
            if (!db.commit()) die(sqlErrorText(db.lastError()));
        }
    }
    // As a shop's ledger stands: vacuumed, not in the autovacuum that a
    // fresh million rows would start under the timed runs.
    if (g_fx->postgres() && !QSqlQuery(db).exec(QStringLiteral("VACUUM ANALYZE"))) die(QStringLiteral("VACUUM failed"));
    std::fprintf(stderr, "  %d ledger rows added in %.1f s\n", kRows, t0.elapsed() / 1000.0);
    return cats;
}

struct Figure {
    QString what;
    double ms;
    QString check;
    double goal;
};

template<class W>
Figure timed(const QString& what, const std::function<void(W*)>& act, const std::function<QString(W*)>& check) {
    std::vector<double> ms;
    QString seen;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer t0;
        t0.start();
        auto* w = new W;
        w->resize(900, 600);
        w->show();
        act(w);
        QCoreApplication::processEvents();
        ms.push_back(t0.nsecsElapsed() / 1e6);
        seen = check(w);
        delete w;
        QCoreApplication::processEvents();
        if (!g_fx->dialogs->shown.isEmpty()) die(what + QStringLiteral(": ") + g_fx->dialogs->texts().join(QLatin1Char('|')));
    }
    return {what, median(ms), seen, kGoalMs};
}

QString total(ChartWindow* w, int n) {
    double s = 0;
    for (const ChartPoint& p : w->shown(n)) s += p.value;
    return QString::number(s, 'f', 2);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ClientFixture fx;
    g_fx = &fx;
    fx.loginAsSuperAdmin();
    std::fprintf(stderr, "filling %d ledger rows ...\n", kRows);
    fill();
    const QDate day(kYear, 6, 15);

    std::vector<Figure> figures;
    figures.push_back(timed<TJCFX_JRCWFX>(
        QStringLiteral("day charts"),
        [&](TJCFX_JRCWFX* w) {
            w->DateTimePicker1->setDate(day);
            w->ToolButton1Click();
        },
        [](TJCFX_JRCWFX* w) { return QStringLiteral("收入 ") + QString::number(w->shown(1).value(0).value, 'f', 2); }));
    figures.push_back(timed<TJCFX_JRCWFX>(
        QStringLiteral("day detail"),
        [&](TJCFX_JRCWFX* w) {
            w->DateTimePicker1->setDate(day);
            w->ToolButton5Click();
        },
        [](TJCFX_JRCWFX* w) { return QString::number(w->SQL_a->recordCount()) + QStringLiteral(" rows"); }));
    figures.push_back(timed<TJCFX_BYCWFX>(
        QStringLiteral("month charts"), [&](TJCFX_BYCWFX* w) { w->monthCharts(day); },
        [](TJCFX_BYCWFX* w) { return QStringLiteral("收入 ") + total(w, 1); }));
    figures.push_back(timed<TJCFX_NDCWFX>(
        QStringLiteral("year charts"),
        [&](TJCFX_NDCWFX* w) {
            w->DateTimePicker1->setDate(day);
            w->ToolButton1Click();
        },
        [](TJCFX_NDCWFX* w) { return QStringLiteral("收入 ") + total(w, 1); }));

    std::printf("%-20s %10s %8s  %s\n", "step", "median ms", "goal", "shown");
    int over = 0;
    for (const Figure& f : figures) {
        const bool late = f.ms > f.goal;
        over += late;
        std::printf("%-20s %10.2f %8.0f  %s%s\n", qPrintable(f.what), f.ms, f.goal, qPrintable(f.check),
                    late ? "  OVER" : "");
    }
    std::printf("%s, %d ledger rows: %d step(s) over the goal\n", fx.postgres() ? "PostgreSQL" : "SQLite", kRows, over);
    return over == 0 ? 0 : 1;
}
