// SQLite's heap between workstations: the server core in this process on
// SQLite, its hard heap limit lowered to --heap-mb (default 64; the server's
// own is 384), so that one workstation fills it within seconds. Workstation
// A's --per sessions (default 4) each count the distinct pairs of 3,500
// notes again and again (each alone would fill the heap);
// workstation B reads 10 rows of 240 KB (2.4 MB) one read after another on
// one session (with --sorted, sorted: SQLite then holds them all at once). For --seconds (default 30): A's counts told, B's reads
// answered and told, p50 and worst of B's, and the process's peak.
//
// Usage: bench_heap [--seconds=S] [--per=N] [--heap-mb=M] [--sorted]
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

int option(const QStringList& args, const QString& name, int def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(0, a.mid(name.size() + 1).toInt());
    return def;
}

long peakKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Tally {
    std::mutex mutex;
    int answered = 0;
    QMap<QString, int> told;
    QVector<double> ms;
    void add(const QString& why, double took) {
        std::lock_guard<std::mutex> l(mutex);
        if (why.isEmpty()) {
            ++answered;
            ms << took;
        } else {
            ++told[why];
        }
    }
    void print(const char* who) {
        std::sort(ms.begin(), ms.end());
        std::printf("%s: %d answered, p50 %.2f s, worst %.2f s\n", who, answered, ms.isEmpty() ? 0 : ms[ms.size() / 2] / 1000,
                    ms.isEmpty() ? 0 : ms.last() / 1000);
        for (auto it = told.cbegin(); it != told.cend(); ++it) std::printf("    %d x %s\n", it.value(), qPrintable(it.key()));
    }
};

// Runs sql on a session from address until the time is up.
void loop(quint16 port, const QHostAddress& from, const QString& sql, const std::chrono::steady_clock::time_point& until,
          Tally* tally) {
    std::unique_ptr<WireClient> c;
    while (std::chrono::steady_clock::now() < until) {
        QElapsedTimer t;
        t.start();
        QString why;
        try {
            if (!c) c = clientFrom(port, from);
            c->query(QStringLiteral("SQL"), sql);
        } catch (const WireError& e) {
            why = e.message();
        } catch (const std::exception& e) {
            why = QString::fromUtf8(e.what());
            c.reset();
        }
        tally->add(why, t.nsecsElapsed() / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int seconds = std::max(1, option(args, QStringLiteral("--seconds"), 30));
    const int per = std::max(1, option(args, QStringLiteral("--per"), 4));
    const int heapMb = std::max(16, option(args, QStringLiteral("--heap-mb"), 64));
    DbFixture fx;
    if (fx.postgres()) {
        std::printf("SQLite's own heap: run without QV_TEST_PG\n");
        return 0;
    }
    fx.reset();
    QSqlQuery q(fx.db());
    q.prepare(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog));
    for (int i = 0; i < 10; ++i) {
        q.addBindValue(QString(240000, QLatin1Char('w')));
        if (!q.exec()) return 1;
    }
    q.prepare(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'n')").arg(kLog));
    fx.db().transaction();
    for (int i = 0; i < 3500; ++i) {
        q.addBindValue(QStringLiteral("note %1 of the shop's log").arg(i));
        if (!q.exec()) return 1;
    }
    fx.db().commit();
    sqlite3_soft_heap_limit64(sqlite3_int64(heapMb / 2) << 20);
    sqlite3_hard_heap_limit64(sqlite3_int64(heapMb) << 20);
    const QString count = QStringLiteral("SELECT COUNT(DISTINCT a.C_BeiZhu || b.C_BeiZhu) AS n FROM %1 a, %1 b "
                                         "WHERE a.C_ChuLiJieGuo = 'n' AND b.C_ChuLiJieGuo = 'n'").arg(kLog);
    const QString wide = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'wide'").arg(kLog) +
                         (args.contains(QStringLiteral("--sorted")) ? QStringLiteral(" ORDER BY C_BeiZhu DESC") : QString());
    std::printf("SQLite, heap %d MB: A's %d sessions counting distinct values, B's 2.4 MB reads, %d s\n", heapMb, per, seconds);
    std::fflush(stdout);
    const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Tally aTally, bTally;
    std::vector<std::thread> threads;
    const quint16 port = fx.port();
    for (int i = 0; i < per; ++i) threads.emplace_back([&] { loop(port, a, count, until, &aTally); });
    threads.emplace_back([&] { loop(port, b, wide, until, &bTally); });
    for (auto& t : threads) t.join();
    aTally.print("A's counts");
    bTally.print("B's reads");
    std::printf("peak: %ld MB\n", peakKb() / 1024);
    return 0;
}
