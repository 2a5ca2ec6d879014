// Every module of the menu opened as a person opens it: from the menu's work
// (reconnect, permission check, opening) to the window shown and painted,
// over the real server core on loopback and a SQLite file with a shop's
// worth of rows (100,000 log rows, 10,000 customers, 500 merchants, 100
// employees). Each module is opened 5 times; a modal window is closed as
// soon as it shows, an MDI or top-level window after its figure is taken,
// so every opening makes the window anew. Prints the median and the worst
// of each module and the modules over the goal. With a module's name as the
// argument, only that module is opened, 50 times (for a profiler).
#include "Timing.h"
#include "client/frame/ModuleTable.h"
#include "client/frame/TQVDESK.h"
#include "client/kit/Data.h"
#include "server/Database.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoalMs = 30.0;
constexpr int kRepeats = 5;


void run(QSqlDatabase db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) die(sql + QStringLiteral(": ") + sqlErrorText(q.lastError()));
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) die(sql + QStringLiteral(": ") + sqlErrorText(q.lastError()));
}

void fill(ClientFixture& fx) {
    QSqlDatabase db = fx.db();
    // Through the driver: PostgreSQL cannot prepare BEGIN.
    if (!db.transaction()) die(sqlErrorText(db.lastError()));
    for (int i = 0; i < 100000; ++i)
        run(db,
            QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, "
                           "C_ChuLiJieGuo, T_FaShengShiJian, D_DengJiRiQi) VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("YG%1").arg(i % 100), QStringLiteral("客户资料管理"),
             QStringLiteral("员工%1添加客户资料").arg(i % 100), QStringLiteral("添加成功"),
             QStringLiteral("2026-%1-%2 10:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
             QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
    for (int i = 0; i < 10000; ++i)
        run(db,
            QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuLeiBie, C_KeHuMingCheng, "
                           "C_ZhulianXiRen, I_DianHua, I_ShouJi, C_XiangXiDiZhi, D_ChuangJianRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("KH%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("个人客户"),
             QStringLiteral("客户%1").arg(i), QStringLiteral("联系人%1").arg(i), QStringLiteral("0571%1").arg(i, 7, 10, QLatin1Char('0')),
             QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("人民路%1号").arg(i),
             QStringLiteral("2026-01-01")});
    for (int i = 0; i < 500; ++i)
        run(db,
            QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng, C_DianHua, "
                           "T_ChuangJianRiQi) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("SJ%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("商家%1").arg(i),
             QStringLiteral("0571%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("2026-01-01")});
    if (!db.commit()) die(sqlErrorText(db.lastError()));
    for (int i = 0; i < 100; ++i) fx.addEmployee(QStringLiteral("员工%1").arg(i));
}

// Closes what the opening left on screen, so the next opening makes it anew.
void closeOpened(QWidget* w) {
    if (!w) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->close();
    } else {
        w->close();
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ClientFixture fx;
    LocalDbFixture local;
    std::fprintf(stderr, "filling the database ...\n");
    fill(fx);
    fx.loginAsSuperAdmin();

    new TQV;  // sets QV
    QV->show();
    QCoreApplication::processEvents();

    // A window's own questions on opening are answered no, so nothing is written.
    fx.dialogs->onQuestion([](const QString&) { return false; });
    Clock::time_point t0;
    double shownAt = 0;
    fx.dialogs->onModal([&](QDialog* d) {
        QCoreApplication::processEvents();
        shownAt = msSince(t0);
        (void)d;
        return int(QDialog::Rejected);
    });

    struct Figure {
        QString module;
        double median, worst;
    };
    std::vector<Figure> figures;
    // An argument names the one module to open (for a profiler), many times.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int repeats = only.isEmpty() ? kRepeats : 50;
    for (const ModuleEntry& e : moduleTable()) {
        if (!only.isEmpty() && e.module != only) continue;
        std::vector<double> ms;
        for (int r = 0; r < repeats; ++r) {
            shownAt = -1;
            t0 = Clock::now();
            QV->openModule(e.module);
            QCoreApplication::processEvents();
            const double done = msSince(t0);
            ms.push_back(e.style == OpenStyle::Modal && shownAt >= 0 ? shownAt : done);
            QWidget* open = nullptr;
            if (e.style != OpenStyle::Modal) {
                if (QMdiSubWindow* sub = QV->MDIArea->activeSubWindow()) open = sub->widget();
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top != QV && top->isVisible() && top->parent() == QV) open = top;
            }
            closeOpened(open);
            for (QMdiSubWindow* sub : QV->MDIArea->subWindowList()) closeOpened(sub->widget());
        }
        std::sort(ms.begin(), ms.end());
        figures.push_back({e.module, ms[ms.size() / 2], ms.back()});
    }

    std::printf("%-20s %10s %10s\n", "module", "median ms", "worst ms");
    int over = 0;
    double worstMedian = 0;
    for (const Figure& f : figures) {
        std::printf("%-20s %10.2f %10.2f\n", qPrintable(f.module), f.median, f.worst);
        if (f.median > kGoalMs) ++over;
        worstMedian = std::max(worstMedian, f.median);
    }
    std::printf("\nsummary: %zu modules, highest median %.2f ms, %d over the goal of %.0f ms\n", figures.size(),
                worstMedian, over, kGoalMs);
    if (!fx.dialogs->unexpected.isEmpty())
        std::printf("unprepared dialogs: %s\n", qPrintable(fx.dialogs->unexpected.join(QStringLiteral("; "))));
    return 0;
}
