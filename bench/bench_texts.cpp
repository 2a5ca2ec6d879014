// A workstation's new ordinary statement, and new connections, while other
// sessions send the costliest texts to read: the server core in this
// process (PostgreSQL with QV_TEST_PG set, where every text is read by
// PostgreSQL's parser; SQLite prepares a text on the session's own thread).
// For each flood and each count of sessions (default 100 and 190, each a
// workstation of its own on a loopback address of its own), every session
// sends distinct texts of the flood's shape one after another:
//   bytes   the longest chain under 8 KiB (SELECT n+1+1…, 4,088 terms),
//   tokens  the costliest text to read of just under the tokens that the
//           short texts' threads take (a chain of || over a column),
//   depth   chains of || just under the depth a tree may have, as many as
//           the token limit lets through (accepted; PostgreSQL runs them),
//   shorter (only when named) the costliest text of fewer tokens than the
//           ordinary statement, which is read before it,
//   stars   (only when named) six levels of ten stars each over a FROM of
//           ten tables, some 750 characters (expanded in whole, 1.5e8
//           columns),
//   columns (only when named) the same over two tables, within the bound
//           on FROM items, so that only the bound on a level's columns
//           refuses it.
// Meanwhile another workstation sends a statement it never sent before
// (shaped like the shop's sums, some 300 tokens) every 100 ms, --loops
// times (default 100), and after each one opens a new connection and runs
// a new statement on it. The summary gives what one text of each flood
// costs to read with nothing else running, then for each run the ordinary
// statement's p50/p99/worst, the new connections answered with their
// p50/worst, and how many flood texts were answered a second.
// Goal: the statement's worst <= 1 s, every new connection answered.
//
// The server's peak memory (VmHWM) is given after each run.
//
// Usage: bench_texts [--sessions=N,N] [--floods=bytes,tokens,depth,shorter,stars,columns] [--loops=N]
#include "client/kit/Money.h"
#include "platform/wire/WireClient.h"
#include "server/PgCheck.h"
#include "server/PgReading.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

QString option(const QStringList& args, const QString& name, const QString& def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return a.mid(name.size() + 1);
    return def;
}

struct Flood {
    QString name, shape;
    std::function<QString(int session, int n)> text;  // distinct for each (session, n)
};

// The probe's text: SELECT s + n + 1 + 1 … just under 8 KiB.
QString underBytes(int session, int n) {
    QString s = QStringLiteral("SELECT %1 + %2").arg(session).arg(n);
    while (s.size() + 2 + 5 < 8 * 1024) s += QStringLiteral("+1");
    return s + QStringLiteral(" AS v");
}

// C_BeiZhu || 's.n' || C_BeiZhu || … FROM the log: 6 + 2k tokens, the
// costliest shape to read per token (the column resolved at every term).
QString joins(int session, int n, int k) {
    QString s = QStringLiteral("SELECT C_BeiZhu||'%1.%2'").arg(session).arg(n);
    for (int i = 0; i < k; ++i) s += QStringLiteral("||C_BeiZhu");
    return s + QStringLiteral(" FROM ") + kLog;
}
constexpr int kJoins = int(pgreading::kShortTokens - 6) / 2;
QString underTokens(int session, int n) { return joins(session, n, kJoins); }

// The ordinary statement's tokens, as PostgreSQL's scanner counts them.
constexpr int kOrdinaryTokens = 332;
constexpr int kShorterJoins = (kOrdinaryTokens - 7) / 2;
QString underOrdinary(int session, int n) { return joins(session, n, kShorterJoins); }

// Columns 's.n' || 'a' || … AS vK, each chain as deep as a tree may be
// (its terms and two levels above them), as many as the token limit takes.
QString underDepth(int session, int n) {
    const int terms = pgreading::kMaxDepth - 2;
    const int perColumn = 2 * terms - 1 + 3;  // the chain, AS, its name, a comma
    QStringList columns;
    for (int c = 0; 1 + (c + 1) * perColumn <= pgreading::kMaxTokens; ++c) {
        QString s = QStringLiteral("'%1.%2'").arg(session).arg(n);
        for (int i = 1; i < terms; ++i) s += QStringLiteral("||'a'");
        columns << s + QStringLiteral(" AS v") + QString::number(c);
    }
    return QStringLiteral("SELECT ") + columns.join(QLatin1Char(','));
}

// SELECT *, * … (ten) FROM over FROM, levels deep; the innermost over the
// tables given.
QString stars(int session, int n, const QStringList& tables, int levels) {
    const QString ten = QStringLiteral("*, ").repeated(9) + QLatin1Char('*');
    QStringList from;
    for (int i = 0; i < tables.size(); ++i) from << tables.at(i) + QStringLiteral(" t") + QString::number(i);
    QString s = QStringLiteral("SELECT ") + ten + QStringLiteral(" FROM ") + from.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE t0.ID = %1").arg(session * 100000 + n);
    for (int l = 1; l < levels; ++l) s = QStringLiteral("SELECT ") + ten + QStringLiteral(" FROM (") + s + QStringLiteral(") l") + QString::number(l);
    return s;
}
const QStringList kTenTables = {
    QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("SJZD_ShouZhiLeiBie_SJB"),
    QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB"), QStringLiteral("WXYW_WeiXiuanZhungYeWuXiangXi_SJB"),
    QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("BGZX_GongSiZuJieXiangXi_SJB"),
    QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"), QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB"),
    QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB"), QStringLiteral("CWGL_YUanGongGongZiShengChengLinShi_SJB")};
QString overTen(int session, int n) { return stars(session, n, kTenTables, 6); }
QString overTwo(int session, int n) { return stars(session, n, kTenTables.mid(0, 2), 6); }

// The process's peak resident memory so far, in MB.
long peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

// Like the shop's sums of money columns: some 300 tokens, new each time.
QString ordinary(int i) {
    QStringList parts{QStringLiteral("SELECT %1 AS v, COUNT(*) AS n").arg(i)};
    const char* const columns[] = {"C_BeiZhu",      "C_YuanGongID",   "C_CaoZuoLeiBie",  "C_CaoZuoQingKuang",
                                   "C_ChuLiJieGuo", "T_FaShengShiJian", "D_DengJiRiQi"};
    int k = 0;
    for (const char* c : columns)
        parts << QStringLiteral("CAST(COALESCE(SUM(%1), 0) AS BIGINT) AS s%2")
                     .arg(money::centsSql(QLatin1String(c)))
                     .arg(++k);
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kLog + QStringLiteral(" WHERE ID < 0");
}

double at(QVector<double> v, double q) {
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<int>(v.size() - 1, int(q * v.size()))];
}

// What one text of the flood costs to read, with nothing else running (ms),
// and the check's answer.
double readingMs(const Flood& f, QString* answer) {
    const pgcheck::CacheStats before = pgcheck::cacheStats();
    const int n = 5;
    for (int k = 0; k < n; ++k) *answer = pgcheck::check(f.text(-1, k))->refusal;
    const pgcheck::CacheStats after = pgcheck::cacheStats();
    return (after.parseNs - before.parseNs) / 1e6 / std::max<qint64>(1, after.parses - before.parses);
}

void run(DbFixture& fx, const Flood& flood, int sessions, int loops) {
    std::atomic<bool> stop{false};
    std::atomic<long> answered{0}, failed{0};
    std::mutex whyLock;
    QString why;
    std::vector<std::thread> senders;
    for (int s = 0; s < sessions; ++s) {
        senders.emplace_back([&, s] {
            auto c = fx.wireClient(120000);
            c->setLocalAddress(workstationAddress(s));
            for (int n = 0; !stop; ++n) {
                try {
                    c->query(QStringLiteral("SQL"), flood.text(s, n));
                } catch (const std::exception& e) {
                    ++failed;
                    const std::lock_guard<std::mutex> l(whyLock);
                    const auto* app = dynamic_cast<const AppError*>(&e);
                    why = app ? app->message() : QString::fromUtf8(e.what());
                }
                ++answered;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every sender at work
    const long answeredBefore = answered;
    QElapsedTimer clock;
    clock.start();
    QVector<double> ms, connectMs;
    int errors = 0, refused = 0;
    QString statementWhy, connectWhy;
    auto c = fx.wireClient(120000);
    c->open();
    static int next = 0;  // new texts across runs
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < loops; ++i) {
        std::this_thread::sleep_until(due);
        due += std::chrono::milliseconds(100);
        QElapsedTimer t;
        t.start();
        try {
            c->query(QStringLiteral("SQL"), ordinary(++next));
            ms << t.nsecsElapsed() / 1e6;
        } catch (const WireError& e) {
            ++errors;
            statementWhy = e.message();
        }
        t.restart();
        try {
            auto fresh = fx.wireClient(10000);
            fresh->open();
            fresh->query(QStringLiteral("SQL"), QStringLiteral("SELECT %1 AS v").arg(++next));
            connectMs << t.nsecsElapsed() / 1e6;
        } catch (const WireError& e) {
            ++refused;
            connectWhy = e.message();
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    const long during = answered - answeredBefore;
    stop = true;
    for (auto& t : senders) t.join();
    const double worst = at(ms, 1);
    const bool ok = errors == 0 && refused == 0 && worst <= 1000;
    std::printf("%-6s %3d sessions: statement %d/%d p50 %.1f ms p99 %.1f ms worst %.1f ms; new connections %d/%d "
                "p50 %.1f ms worst %.1f ms; flood %.1f texts/s%s%s  %s\n",
                qPrintable(flood.name), sessions, int(ms.size()), loops, at(ms, 0.5), at(ms, 0.99), worst,
                int(connectMs.size()), loops, at(connectMs, 0.5), at(connectMs, 1), during / seconds,
                failed ? ", answered with an error e.g. " : "", qPrintable(why.left(60)), ok ? "ok" : "UNDER GOAL");
    if (!statementWhy.isEmpty()) std::printf("    statement failed: %s\n", qPrintable(statementWhy.left(120)));
    if (!connectWhy.isEmpty()) std::printf("    connection failed: %s\n", qPrintable(connectWhy.left(120)));
    std::printf("    peak memory of the process so far: %ld MB\n", peakMb());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QVector<int> counts;
    for (const QString& n : option(args, QStringLiteral("--sessions"), QStringLiteral("100,190")).split(QLatin1Char(',')))
        counts << std::max(1, n.toInt());
    const QStringList names = option(args, QStringLiteral("--floods"), QStringLiteral("bytes,tokens,depth")).split(QLatin1Char(','));
    const int loops = std::max(1, option(args, QStringLiteral("--loops"), QStringLiteral("100")).toInt());
    const QVector<Flood> all = {
        {QStringLiteral("bytes"), QStringLiteral("SELECT n+1+1… under 8 KiB, 4,088 terms"), underBytes},
        {QStringLiteral("tokens"), QStringLiteral("C_BeiZhu||… of %1 tokens").arg(6 + 2 * kJoins),
         underTokens},
        {QStringLiteral("shorter"), QStringLiteral("C_BeiZhu||… of %1 tokens, fewer than the statement's").arg(6 + 2 * kShorterJoins),
         underOrdinary},
        {QStringLiteral("depth"), QStringLiteral("'a'||… columns of depth %1, just under %2 tokens").arg(pgreading::kMaxDepth).arg(pgreading::kMaxTokens),
         underDepth},
        {QStringLiteral("stars"), QStringLiteral("six levels of ten stars over ten tables"), overTen},
        {QStringLiteral("columns"), QStringLiteral("six levels of ten stars over two tables"), overTwo},
    };
    QVector<Flood> floods;
    for (const Flood& f : all)
        if (names.contains(f.name)) floods << f;
    DbFixture fx;
    fx.reset();
    std::printf("engine: %s\n", fx.postgres() ? "PostgreSQL" : "SQLite");
    QString answer;
    const double ordinaryMs = readingMs({QString(), QString(), [](int, int n) { return ordinary(-100 - n); }}, &answer);
    std::printf("reading one text alone: the ordinary statement %.2f ms%s\n", ordinaryMs,
                answer.isEmpty() ? "" : qPrintable(QStringLiteral(" (refused: ") + answer + QLatin1Char(')')));
    for (const Flood& f : floods) {
        const double readMs = readingMs(f, &answer);
        std::printf("  %-6s %s (%d bytes): %.2f ms, %s\n", qPrintable(f.name), qPrintable(f.shape),
                    int(f.text(0, 0).toUtf8().size()), readMs,
                    answer.isEmpty() ? "accepted" : qPrintable(QStringLiteral("refused: ") + answer));
    }
    std::printf("peak memory of the process so far: %ld MB\n", peakMb());
    std::fflush(stdout);
    for (const Flood& f : floods)
        for (const int n : counts) run(fx, f, n, loops);
    return 0;
}
