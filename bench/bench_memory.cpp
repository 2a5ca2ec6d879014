// What one request can make the server grow by: the server core in this
// process (SQLite, or PostgreSQL with QV_TEST_PG set), each case sent by a
// keyed client; the figure is the process's peak resident memory over what
// it was before the case, and what it still holds after it (the client's
// part is a short error or a few rows). Goal: no case over 512 MB.
//
//   LargeValue   SELECT repeat('x', 600000000) (PostgreSQL; refused before it
//                runs, repeat not being a function the shop calls)
//   WideRow      one row of 30 values of 15.7 MB each, built with ||
//   NearCap      one value of 62.9 MB, just under the reply's 64 MiB cap,
//                answered (the client's copy is part of the figure)
//   FanOut       short texts whose CTE fans out to 16,384 copies, prepared
//                and kept by one session (SQLite)
//
// Usage: bench_memory [case ...]
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <string>

using namespace wire;

namespace {

constexpr double kGoalMb = 512;

qint64 statusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key) + 1));
    return 0;
}

// Sets the peak back to what is resident now.
void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

QString wideRow() {
    // 15 characters doubled 20 times: 15.7 MB, under the 16 MiB value limit.
    QStringList values;
    for (int i = 0; i < 30; ++i) values << QStringLiteral("v || '%1'").arg(i % 10).left(i == 0 ? 1 : 100);
    return QStringLiteral("WITH RECURSIVE s(v, n) AS (SELECT 'xxxxxxxxxxxxxxx', 0 UNION ALL "
                          "SELECT v || v, n + 1 FROM s WHERE n < 20) SELECT %1 FROM s WHERE n = 20")
        .arg(values.join(QStringLiteral(", ")));
}

QString nearCap() {
    return QStringLiteral("WITH RECURSIVE s(v, n) AS (SELECT 'xxxxxxxxxxxxxxx', 0 UNION ALL "
                          "SELECT v || v, n + 1 FROM s WHERE n < 22) SELECT v FROM s WHERE n = 22");
}

QString fanOut(int variant) {
    // Each level joins the one before with itself: 2^14 copies of the first.
    QString sql = QStringLiteral("WITH c0(x) AS (SELECT %1)").arg(variant);
    for (int i = 1; i <= 14; ++i) sql += QStringLiteral(", c%1(x) AS (SELECT p.x FROM c%2 p, c%2 q)").arg(i).arg(i - 1);
    return sql + QStringLiteral(" SELECT COUNT(*) FROM c14 WHERE x < 0");
}

void report(const char* name, qint64 baseKb, const QString& outcome) {
    const double peak = (statusKb("VmHWM:") - baseKb) / 1024.0;
    const double kept = (statusKb("VmRSS:") - baseKb) / 1024.0;
    std::printf("%-10s peak +%7.1f MB  kept +%7.1f MB  %s  %s\n", name, peak, kept, peak <= kGoalMb ? "ok" : "OVER GOAL",
                qPrintable(outcome));
    std::fflush(stdout);
}

QString run(WireClient& c, const QString& sql) {
    try {
        const ResultSet r = c.query(QStringLiteral("SQL"), sql);
        return QStringLiteral("answered, %1 row(s)").arg(r.rows.size());
    } catch (const WireError& e) {
        return QStringLiteral("refused: ") + e.message().left(60);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList cases = app.arguments().mid(1);
    if (cases.isEmpty())
        cases = {QStringLiteral("LargeValue"), QStringLiteral("WideRow"), QStringLiteral("NearCap"), QStringLiteral("FanOut")};
    DbFixture fx;
    fx.reset();
    std::printf("engine: %s\n", fx.postgres() ? "PostgreSQL" : "SQLite");
    auto c = fx.wireClient(600000);
    run(*c, QStringLiteral("SELECT 1"));
    for (const QString& name : cases) {
        resetPeak();
        const qint64 base = statusKb("VmRSS:");
        QString outcome;
        if (name == QLatin1String("LargeValue")) {
            if (!fx.postgres()) continue;
            outcome = run(*c, QStringLiteral("SELECT repeat('x', 600000000)"));
        } else if (name == QLatin1String("WideRow")) {
            outcome = run(*c, wideRow());
        } else if (name == QLatin1String("NearCap")) {
            outcome = run(*c, nearCap());
        } else if (name == QLatin1String("FanOut")) {
            if (fx.postgres()) continue;
            for (int i = 0; i < 64; ++i) outcome = run(*c, fanOut(i));
            outcome = QStringLiteral("64 texts of %1 bytes, last ").arg(fanOut(0).size()) + outcome;
        } else {
            continue;
        }
        report(qPrintable(name), base, outcome);
    }
    return 0;
}
