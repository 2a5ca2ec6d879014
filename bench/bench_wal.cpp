// SQLite's log (its WAL file) while one workstation's reads follow each
// other with no gap and another workstation writes: workstation A's
// sessions (default 4, as many as one address may open) each read in a loop
// (--read=page: 30 rows of the log; --read=slow: 1,000 of its rows joined
// with themselves and counted, about a second each, --slow-rows=N rows
// instead; a second apart from each other's start), workstation W updates
// 400 rows of 16 KB (--rows=N rows), some 6.4 MB a statement, one statement
// after another (--statements=N: N a second at most; --writers=N: N such
// workstations, each over rows of its own), and workstation C
// reads a page and writes a row by turns, 4 times a second. Printed: the
// log file's largest size (looked at every 10 ms) and its size at the end
// beside the database's, W's statements, A's reads, and C's reads and
// writes: p50, worst and how many took over 1 s, and each of A's reads
// when they are few. SQLite only. --limit=S: TransactionLimitSeconds.
// The log-restart case: --sessions=1 --read=slow --slow-rows=4000 --rows=200
// (a read of some seconds beside 3.2 MB statements back to back); a read
// of some 10 s or 20 s: --slow-rows=8000 or 12000.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
constexpr int kWideBytes = 16000;  // under the stored text's bound

double option(const QStringList& args, const QString& name, double def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(0.0, a.mid(name.size() + 1).toDouble());
    return def;
}

QString textOption(const QStringList& args, const QString& name, const QString& def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return a.mid(name.size() + 1);
    return def;
}

double at(QVector<double> v, double q) {
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<int>(v.size() - 1, int(q * v.size()))];
}

int over(const QVector<double>& v, double ms) { return int(std::count_if(v.begin(), v.end(), [ms](double x) { return x > ms; })); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const double seconds = option(args, QStringLiteral("--seconds"), 60);
    const int sessions = std::max(1, int(option(args, QStringLiteral("--sessions"), 4)));
    const QString read = textOption(args, QStringLiteral("--read"), QStringLiteral("page"));
    const bool slow = read == QLatin1String("slow");
    const double perSecond = option(args, QStringLiteral("--statements"), 0);
    const int wideRows = std::max(1, int(option(args, QStringLiteral("--rows"), 400)));
    const int slowRows = std::max(31, int(option(args, QStringLiteral("--slow-rows"), 1000)));
    const int writers = std::max(1, int(option(args, QStringLiteral("--writers"), 1)));
    const QString limit = textOption(args, QStringLiteral("--limit"), QString());
    if (!limit.isEmpty())
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("TransactionLimitSeconds"), limit);

    DbFixture fx;
    if (fx.postgres()) {
        std::fprintf(stderr, "bench_wal: SQLite's log only (unset QV_TEST_PG)\n");
        return 2;
    }
    fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                           "SELECT i + 1 FROM n WHERE i < %2) SELECT 'r' || i, 'slow' FROM n")
                .arg(kLog)
                .arg(slowRows));
    for (int k = 0; k < writers; ++k)
        fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                               "SELECT i + 1 FROM n WHERE i < %2) SELECT 'w' || i, 'wide%3' FROM n")
                    .arg(kLog)
                    .arg(wideRows)
                    .arg(k));
    fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('c', '0')").arg(kLog));
    const QString file = fx.db().databaseName();
    const QString wal = file + QStringLiteral("-wal");

    const QString page = QStringLiteral("SELECT ID, C_BeiZhu, C_ChuLiJieGuo FROM %1 WHERE C_ChuLiJieGuo = 'slow' "
                                        "ORDER BY ID LIMIT 30 OFFSET ?").arg(kLog);
    const QString product = QStringLiteral("SELECT COUNT(*) FROM %1 a, %1 b WHERE a.C_ChuLiJieGuo = 'slow' AND "
                                           "b.C_ChuLiJieGuo = 'slow' AND a.C_BeiZhu < b.C_BeiZhu || ?")
                                .arg(kLog);

    std::atomic<bool> stop{false};
    std::mutex lock;
    QVector<double> aMs, aToldMs, cReadMs, cWriteMs;
    QStringList told;
    std::atomic<int> aTold{0}, wDone{0}, wTold{0}, cTold{0};
    const auto note = [&](const QString& who, const WireError& e) {
        std::lock_guard<std::mutex> l(lock);
        if (told.size() < 6) told << who + QStringLiteral(": ") + e.message();
    };

    std::atomic<qint64> largest{0};
    std::thread looker([&] {
        while (!stop) {
            largest = std::max<qint64>(largest, QFileInfo(wal).size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    const QHostAddress a = newWorkstationAddress(), c = newWorkstationAddress();
    std::vector<QHostAddress> w;
    for (int k = 0; k < writers; ++k) w.push_back(newWorkstationAddress());
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
        threads.emplace_back([&, i] {
            auto client = clientFrom(fx.port(), a);
            // The slow reads start a second apart: one of them always runs.
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1000 * i / sessions));
            for (int n = 0; !stop; ++n) {
                QElapsedTimer t;
                t.start();
                try {
                    if (slow) client->query(QStringLiteral("SQL"), product, {QString::number(n)});
                    else client->query(QStringLiteral("SQL"), page, {(n * 7 + i * 30) % (slowRows - 30)});
                    std::lock_guard<std::mutex> l(lock);
                    aMs << double(t.elapsed());
                } catch (const WireError& e) {
                    ++aTold;
                    {
                        std::lock_guard<std::mutex> l(lock);
                        aToldMs << double(t.elapsed());
                    }
                    note(QStringLiteral("A"), e);
                }
            }
        });
    for (int k = 0; k < writers; ++k)
        threads.emplace_back([&, k] {
            auto client = clientFrom(fx.port(), w[k]);
            QElapsedTimer clock;
            clock.start();
            for (int n = 0; !stop; ++n) {
                if (perSecond > 0)
                    while (!stop && clock.elapsed() < qint64(n * 1000 / perSecond))
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                try {
                    client->execute(QStringLiteral("SQL"),
                                    QStringLiteral("UPDATE %1 SET C_CaoZuoQingKuang = ? WHERE C_ChuLiJieGuo = 'wide%2'").arg(kLog).arg(k),
                                    {QString(kWideBytes, QLatin1Char('a' + n % 26))});
                    ++wDone;
                } catch (const WireError& e) {
                    ++wTold;
                    note(QStringLiteral("W"), e);
                }
            }
        });
    threads.emplace_back([&] {
        auto client = clientFrom(fx.port(), c);
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; !stop; ++n) {
            const qint64 due = qint64(n) * 250;
            if (clock.elapsed() < due) std::this_thread::sleep_for(std::chrono::milliseconds(due - clock.elapsed()));
            QElapsedTimer t;
            t.start();
            try {
                if (n % 2)
                    client->execute(QStringLiteral("SQL"),
                                    QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = ? WHERE C_BeiZhu = 'c'").arg(kLog),
                                    {QString::number(n)});
                else
                    client->query(QStringLiteral("SQL"), page, {n % 100});
                std::lock_guard<std::mutex> l(lock);
                (n % 2 ? cWriteMs : cReadMs) << double(t.elapsed());
            } catch (const WireError& e) {
                ++cTold;
                note(QStringLiteral("C"), e);
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(qint64(seconds * 1000)));
    stop = true;
    for (auto& t : threads) t.join();
    looker.join();

    std::printf("SQLite: workstation A %d sessions reading %s one after another, %d W updating %d rows of %d bytes "
                "%s, C a page read and a one-row write by turns 4 times a second, for %.0f s\n",
                sessions, slow ? qPrintable(QStringLiteral("%1 rows joined with themselves").arg(slowRows)) : "a page of 30 rows",
                writers, wideRows, kWideBytes,
                perSecond > 0 ? qPrintable(QStringLiteral("%1 times a second").arg(perSecond)) : "in a loop", seconds);
    std::printf("  the log: largest %.1f MB, at the end %.1f MB; the database %.1f MB\n", largest / 1e6,
                QFileInfo(wal).size() / 1e6, QFileInfo(file).size() / 1e6);
    std::printf("  W: %d statements (%.0f MB of text), %d told\n", int(wDone), wDone * double(wideRows) * kWideBytes / 1e6,
                int(wTold));
    std::printf("  A: %d reads, p50 %.0f ms, worst %.0f ms, %d told\n", int(aMs.size()), at(aMs, 0.5), at(aMs, 1.0),
                int(aTold));
    if (aMs.size() + aToldMs.size() <= 10) {
        QStringList each, toldAfter;
        for (double ms : std::as_const(aMs)) each << QString::number(ms / 1000, 'f', 1);
        for (double ms : std::as_const(aToldMs)) toldAfter << QString::number(ms / 1000, 'f', 1);
        std::printf("  A's reads, s: answered %s; told %s\n", qPrintable(each.join(QStringLiteral(", "))),
                    qPrintable(toldAfter.join(QStringLiteral(", "))));
    }
    std::printf("  C: reads %d, p50 %.0f ms, worst %.0f ms, %d over 1 s; writes %d, p50 %.0f ms, worst %.0f ms, %d over 1 s; "
                "%d told\n",
                int(cReadMs.size()), at(cReadMs, 0.5), at(cReadMs, 1.0), over(cReadMs, 1000), int(cWriteMs.size()),
                at(cWriteMs, 0.5), at(cWriteMs, 1.0), over(cWriteMs, 1000), int(cTold));
    for (const QString& t : std::as_const(told)) std::printf("  told: %s\n", qPrintable(t));
    return 0;
}
