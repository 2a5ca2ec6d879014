// One workstation floods the database with costly statements from as many
// sessions as its server admits from its address, while another
// workstation, through its own server on the same database and from
// another loopback address, sends a statement it never sent before every
// 100 ms, --loops times (default 100). The database is the test fixture's
// (SQLite, or PostgreSQL with QV_TEST_PG set); the flooding workstation's
// server is the fixture's, in this process, the other one's a child process
// of its own.
//
// The flood: --sessions clients (default 20) on 127.0.0.1 each open a
// session (those over MaxConnectionsPerAddress are refused, counted with
// their words) and send distinct joins of --tables copies of the repair
// orders (default 9), each neighbour pair equal on --keys of their columns
// (default 1): the costliest join problem the check accepts (9 relations, 8
// equalities; 10 relations or a 9th equality is refused). Each text is
// given with the check's answer and how long one takes alone.
// --per-address=N sets the server's MaxConnectionsPerAddress (default: the
// server's own default). With --spread each flood session comes from a
// loopback address of its own instead: the load of as many sessions as one
// workstation could open before the bound.
//
// The summary gives the flood's sessions admitted and refused, its
// statements answered (p50 of one) and failed, the other workstation's
// statement p50/p99/worst, and the most one of the database's processes
// held (PostgreSQL, VmHWM of the login's processes on this machine).
// Goal: the other workstation's p50 <= 100 ms.
//
// Usage: bench_joinflood [--sessions=N] [--per-address=N] [--spread] [--tables=N] [--keys=N] [--loops=N]
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/PgCheck.h"
#include "server/ServerContainerUnit1.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace wire;

namespace {

constexpr double kGoalMs = 100;
const QString kOrders = QStringLiteral("WXYW_WeiXiuanZhungYeWuXiangXi_SJB");
const char* const kKeys[] = {"ID",     "I_KHBH", "I_YWBH", "I_DQBH", "I_YGID", "C_KHXM", "C_YWLB", "C_GDLB",
                             "C_DQLB", "C_DQPZ", "C_DQXH", "C_JXBM", "C_CZYG", "C_KHLB", "C_CLQK", "I_KHDH"};
constexpr int kMaxKeys = int(sizeof kKeys / sizeof *kKeys);

int option(const QStringList& args, const QString& name, int def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(0, a.mid(name.size() + 1).toInt());
    return def;
}

// Distinct for each n, so that no plan is kept from one to the next.
QString join(qint64 n, int tables, int keys) {
    QStringList from, on;
    for (int i = 0; i < tables; ++i) from << kOrders + QStringLiteral(" a") + QString::number(i);
    for (int i = 0; i + 1 < tables; ++i)
        for (int k = 0; k < keys; ++k)
            on << QStringLiteral("a%1.%3 = a%2.%3").arg(i).arg(i + 1).arg(QLatin1String(kKeys[k]));
    return QStringLiteral("SELECT COUNT(*) + %1 AS c FROM %2 WHERE %3")
        .arg(n)
        .arg(from.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
}

// The other workstation's statement, new each time: a search of the log.
QString ordinary(int i) {
    return QStringLiteral("SELECT ID, C_BeiZhu, C_ChuLiJieGuo FROM YGJL_YuanGongCaoZuoJiLu_SJB "
                          "WHERE C_BeiZhu LIKE '%%1%' ORDER BY ID DESC LIMIT 30")
        .arg(i);
}

double at(QVector<double> v, double q) {
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<int>(v.size() - 1, int(q * v.size()))];
}

QString textOf(const std::exception& e) {
    const auto* app = dynamic_cast<const AppError*>(&e);
    return app ? app->message() : QString::fromUtf8(e.what());
}

// The child: a server of its own over the fixture's folder (so the same
// database) until its input closes.
int serve(int argc, char** argv, const QString& dir) {
    QCoreApplication app(argc, argv);
    DbFixture::installTestSettings();
    TServerContainer1 server(dir, QHostAddress::LocalHost, 0);
    if (!server.isListening()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    return DbFixture::serveUntilInputEnds(app, server.port());
}

// The most one database process of the server's login has held (VmHWM, MB).
long busiestProcessMb(DbFixture& fx) {
    long most = 0;
    QSqlQuery q(fx.db());
    if (!q.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                               "AND usename <> current_user")))
        return -1;
    while (q.next()) {
        QFile f(QStringLiteral("/proc/%1/status").arg(q.value(0).toInt()));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) most = std::max(most, line.mid(6).trimmed().split(' ').first().toLong() / 1024);
    }
    return most;
}

}  // namespace

int main(int argc, char** argv) {
    const QString childDir = qEnvironmentVariable("QV_JOINFLOOD_DIR");
    if (!childDir.isEmpty()) return serve(argc, argv, childDir);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int sessions = std::max(1, option(args, QStringLiteral("--sessions"), 20));
    const int perAddress = option(args, QStringLiteral("--per-address"), 0);
    const int tables = std::max(2, option(args, QStringLiteral("--tables"), 9));
    const int keys = std::clamp(option(args, QStringLiteral("--keys"), 1), 1, kMaxKeys);
    const int loops = std::max(1, option(args, QStringLiteral("--loops"), 100));
    const bool spread = args.contains(QStringLiteral("--spread"));
    DbFixture fx;
    if (perAddress)
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress"),
                                     QString::number(perAddress));
    const QString sample = join(0, tables, keys);
    std::printf("engine: %s; flood of %d tables, %d keys between neighbours (%d characters)\n",
                fx.postgres() ? "PostgreSQL" : "SQLite", tables, keys, int(sample.size()));
    if (fx.postgres()) {
        const auto checked = pgcheck::check(sample);
        std::printf("  the check: %s\n", checked->refusal.isEmpty() ? "accepted" : qPrintable(QStringLiteral("refused: ") + checked->refusal));
    }
    {
        auto c = fx.wireClient(120000);
        QElapsedTimer t;
        t.start();
        try {
            c->query(QStringLiteral("SQL"), join(-1, tables, keys));
            std::printf("  one alone: %.0f ms\n", t.nsecsElapsed() / 1e6);
        } catch (const std::exception& e) {
            std::printf("  one alone: told in %.0f ms: %s\n", t.nsecsElapsed() / 1e6, qPrintable(textOf(e)));
        }
    }
    std::fflush(stdout);

    // The other workstation's own server.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_JOINFLOOD_DIR"), fx.dir());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the other workstation's server did not start\n");
        return 1;
    }
    const quint16 otherPort = quint16(child.readLine().trimmed().toUInt());

    std::atomic<bool> stop{false};
    std::atomic<int> admitted{0}, refused{0}, opened{0};
    std::atomic<long> failed{0};
    std::mutex lock;
    QStringList refusals, failures;
    QVector<double> floodMs;
    std::vector<std::thread> flood;
    for (int s = 0; s < sessions; ++s) {
        flood.emplace_back([&, s] {
            auto c = fx.wireClient(120000);
            if (spread) c->setLocalAddress(workstationAddress(1 + s));
            try {
                c->open();
                ++admitted;
            } catch (const std::exception& e) {
                ++refused;
                const std::lock_guard<std::mutex> l(lock);
                if (!refusals.contains(textOf(e))) refusals << textOf(e);
                ++opened;
                return;
            }
            ++opened;
            for (qint64 n = qint64(s + 1) * 1000000; !stop; ++n) {
                QElapsedTimer t;
                t.start();
                try {
                    c->query(QStringLiteral("SQL"), join(n, tables, keys));
                    const std::lock_guard<std::mutex> l(lock);
                    floodMs << t.nsecsElapsed() / 1e6;
                } catch (const std::exception& e) {
                    ++failed;
                    const std::lock_guard<std::mutex> l(lock);
                    if (failures.size() < 3 && !failures.contains(textOf(e))) failures << textOf(e);
                }
            }
        });
    }
    while (opened < sessions) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every admitted session at work

    QVector<double> ms;
    QStringList otherErrors;
    {
        auto c = std::make_unique<WireClient>();
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(otherPort);
        c->setLocalAddress(workstationAddress(0));
        c->setTimeoutMs(120000);
        c->open();
        auto due = std::chrono::steady_clock::now();
        for (int i = 0; i < loops; ++i) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(100);
            QElapsedTimer t;
            t.start();
            try {
                c->query(QStringLiteral("SQL"), ordinary(i));
                ms << t.nsecsElapsed() / 1e6;
            } catch (const std::exception& e) {
                if (!otherErrors.contains(textOf(e))) otherErrors << textOf(e);
            }
        }
    }
    const long held = fx.postgres() ? busiestProcessMb(fx) : -1;
    stop = true;
    for (auto& t : flood) t.join();
    child.closeWriteChannel();
    child.waitForFinished(20000);

    std::printf("flood from %s: %d sessions tried, %d admitted, %d refused\n",
                spread ? "an address each" : "one address", sessions, admitted.load(), refused.load());
    for (const QString& r : std::as_const(refusals)) std::printf("    refused: %s\n", qPrintable(r));
    std::printf("flood statements: %d answered, p50 %.0f ms, worst %.0f ms; %ld failed\n", int(floodMs.size()),
                at(floodMs, 0.5), at(floodMs, 1), failed.load());
    for (const QString& f : std::as_const(failures)) std::printf("    failed: %s\n", qPrintable(f.left(160)));
    const double p50 = at(ms, 0.5);
    std::printf("other workstation's new statement, through its own server: %d/%d, p50 %.1f ms, p99 %.1f ms, "
                "worst %.1f ms  %s\n",
                int(ms.size()), loops, p50, at(ms, 0.99), at(ms, 1),
                otherErrors.isEmpty() && p50 <= kGoalMs ? "ok" : "OVER GOAL");
    for (const QString& e : std::as_const(otherErrors)) std::printf("    failed: %s\n", qPrintable(e.left(160)));
    if (held >= 0) std::printf("most held by one of the login's database processes: %ld MB\n", held);
    return 0;
}
