// One hostile workstation against another's writes: workstation A runs
// several sessions, each in a loop Begin; UPDATE its row; idle near the
// transaction limit; Commit. Workstation B, from another address, sends an
// autocommit UPDATE every second. Printed: B's writes stored and refused,
// the longest stretch without a stored write of B's, and the p50/p99 of B's
// writes (sent to answered). On one server for both (the fixture's), or
// with --own-server B on a server of its own over the same database
// (PostgreSQL: a workstation's own qvhost).
// With --room, each of A's brackets reads 2.4 MB (10 rows of 240 KB texts)
// before its commit while more of A's sessions hold the server's room for
// frames (the header of a frame at the cap, its body never sent: two on
// SQLite, one of 600 KB on PostgreSQL; sent again when closed), and B
// reads the same 2.4 MB outside a transaction every 5 s as well: printed
// too, B's large reads (sent to answered) and what they were told.
// With --reading, A's sessions flood the long texts' reading threads
// (PostgreSQL) instead of holding brackets, each sending distinct texts one
// after another: chains SELECT n+1+1… of some 20,000 tokens (20 KB), and
// of 8,000 tokens padded with blanks to 16 KB, each refused once read
// (nested past 1,000 levels), so that the next comes at once; B reads a
// distinct 24 KB IN list of 4,000 values (a settlement's) 2 s after its
// last one, beside its writes: printed too, A's texts told and B's reads,
// their p50 and longest wait (sent to answered or told).
// With --slow, A's sessions send one slow read after another instead: the
// log joined with itself over some thousands of rows (seconds, within the
// statement limit), its frame 600 KB by a value compared (C_BeiZhu <> ?),
// so each holds a large frame's room for as long as the server keeps it;
// B reads 2.4 MB every 5 s, as with --room: printed too, A's slow reads
// done and B's large reads.
// With --stopped (PostgreSQL), A's brackets run on a server of A's own,
// which is stopped (SIGSTOP, as a machine that sleeps: its connections stay
// open) 5 s in for --stop-for seconds (default 30), then goes on; B is on
// the fixture's server. Printed as above: B's longest stretch without a
// stored write.
// With --stop-waiting (PostgreSQL), A's one session on its own server sends
// one write after another instead, each waiting for the turn behind the
// brackets of --bracket seconds (default 5) that a third workstation C runs
// one after another on the fixture's server; A's server is stopped 5 s in,
// just after one of C's brackets began, so that it is granted the turn
// while stopped when that bracket ends.
// With --reasking, A holds the server's room with reads that ask again at
// once: --sessions of one workstation (default 4), or with --workstations=N
// N workstations of --per-workstation sessions each (default 1). Each read's reply passes 14.4 MB of a
// 16 MiB cap at once (24 rows of 600 KB, on the least budget that cap
// allows, 80 MiB) and then grows a row every few seconds (5 counts of a
// product of the log's rows, as many as a read may join); told, it asks again at
// once. B reads 2.4 MB every 5 s, by turns alone and in a bracket (Begin;
// read; Commit): printed, B's reads (sent to answered) and A's.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/ServerContainerUnit1.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QtEndian>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

double option(const QStringList& args, const QString& name, double def) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return std::max(0.0, a.mid(name.size() + 1).toDouble());
    return def;
}

double at(QVector<double> v, double q) {
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<int>(v.size() - 1, int(q * v.size()))];
}

void setLimit(const QString& seconds) {
    InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("TransactionLimitSeconds"), seconds);
}

// The log's rows for A's slow read: their product takes seconds.
const int kSlowRows = 6000;

const QString kWide = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'wide'").arg(kLog);

// The re-asking reader's read: its large rows at once, then a row a count.
const int kGrowRows = 5000;
QString growingRead(int counts) {
    QString sql = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE C_ChuLiJieGuo = 'big'").arg(kLog);
    for (int i = 0; i < counts; ++i)
        sql += QStringLiteral(" UNION ALL SELECT CAST(COUNT(*) + %2 AS TEXT) FROM %1 a, %1 b WHERE a.C_ChuLiJieGuo = "
                              "'grow' AND b.C_ChuLiJieGuo = 'grow' AND a.C_BeiZhu < b.C_BeiZhu")
                   .arg(kLog)
                   .arg(i);
    return sql;
}

// SELECT … WHERE ID IN (tag, …) of so many values: distinct by tag (a
// text read once is kept).
QString inList(qint64 tag, int values) {
    QStringList v{QString::number(tag)};
    for (int i = 1; i < values; ++i) v << QString::number(1000 + i);
    return QStringLiteral("SELECT ID, C_BeiZhu FROM %1 WHERE ID IN (%2)").arg(kLog, v.join(QStringLiteral(", ")));
}
// A's slow read: a product of the log's filled rows, counted.
const QString kSlow = QStringLiteral("SELECT COUNT(*) FROM %1 a, %1 b WHERE a.C_ChuLiJieGuo = 'slow' AND "
                                     "b.C_ChuLiJieGuo = 'slow' AND a.C_BeiZhu <> ? AND a.C_BeiZhu < b.C_BeiZhu")
                          .arg(kLog);

// A's flood: session i's nth text (the tag within int4: a larger one is a Float).
QString floodText(int i, int n) {
    const QString head = QStringLiteral("SELECT %1").arg(1000000LL * i + n);
    return i % 2 ? (head + QStringLiteral("+1").repeated(3999)).leftJustified(16 * 1024)
                 : head + QStringLiteral("+1").repeated(9998);
}

// The child: a server of its own over the fixture's folder (so the same
// database) until its input closes.
int serve(int argc, char** argv, const QString& dir) {
    QCoreApplication app(argc, argv);
    DbFixture::installTestSettings();
    setLimit(qEnvironmentVariable("QV_TURNS_LIMIT"));
    TServerContainer1 server(dir, QHostAddress::LocalHost, 0);
    if (!server.isListening()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    return DbFixture::serveUntilInputEnds(app, server.port());
}

}  // namespace

int main(int argc, char** argv) {
    const QString childDir = qEnvironmentVariable("QV_TURNS_DIR");
    if (!childDir.isEmpty()) return serve(argc, argv, childDir);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const double limit = option(args, QStringLiteral("--limit"), 4);
    const bool reading = args.contains(QStringLiteral("--reading"));
    const bool slow = args.contains(QStringLiteral("--slow"));
    // With --reading, as many as one address may open (MaxConnectionsPerAddress).
    const int sessions = std::max(1, int(option(args, QStringLiteral("--sessions"), reading || args.contains(QStringLiteral("--reasking")) ? 4 : 3)));
    const double idle = option(args, QStringLiteral("--idle"), std::max(0.0, limit - 0.5));
    const double seconds = option(args, QStringLiteral("--seconds"), 60);
    const bool stopWaiting = args.contains(QStringLiteral("--stop-waiting"));
    const bool stopped = stopWaiting || args.contains(QStringLiteral("--stopped"));
    const double bracket = option(args, QStringLiteral("--bracket"), 5);
    std::atomic<int> cBegun{0};
    const double stopFor = option(args, QStringLiteral("--stop-for"), 30);
    const bool ownServer = stopped || args.contains(QStringLiteral("--own-server"));
    const bool room = args.contains(QStringLiteral("--room"));
    const bool reasking = args.contains(QStringLiteral("--reasking"));
    const int workstations = std::max(1, int(option(args, QStringLiteral("--workstations"), 1)));
    const int counts = std::max(1, int(option(args, QStringLiteral("--counts"), 5)));
    const QString limitText = QString::number(limit);
    setLimit(limitText);
    // A's bracket sessions and those holding room.
    if (room)
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress"),
                                     QString::number(sessions + 4));

    if (reasking) {
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxFrameBytes"), QString::number(16 << 20));
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MemoryBudgetBytes"), QStringLiteral("1"));
    }
    DbFixture fx;
    fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('b', '0'), ('c', '0')").arg(kLog));
    for (int i = 0; i < sessions; ++i)
        fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES ('a%2', '0')").arg(kLog).arg(i));
    if (reasking) {
        for (int i = 0; i < 24; ++i)
            fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'big')").arg(kLog),
                    {QString(600000, QLatin1Char('g'))});
        fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                               "SELECT i + 1 FROM n WHERE i < %2) SELECT 'r' || i, 'grow' FROM n")
                    .arg(kLog)
                    .arg(kGrowRows));
    }
    if (room || slow || reasking)
        for (int i = 0; i < 10; ++i)
            fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'wide')").arg(kLog),
                    {QString(240000, QLatin1Char('w'))});
    if (slow)
        fx.exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                               "SELECT i + 1 FROM n WHERE i < %2) SELECT 'r' || i, 'slow' FROM n")
                    .arg(kLog)
                    .arg(kSlowRows));
    fx.checkpoint();

    QProcess child;
    quint16 aPort = fx.port(), bPort = fx.port();
    if (ownServer) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_TURNS_DIR"), fx.dir());
        env.insert(QStringLiteral("QV_TURNS_LIMIT"), limitText);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForReadyRead(30000)) {
            std::fprintf(stderr, "the child server did not start\n");
            return 1;
        }
        (stopped ? aPort : bPort) = quint16(child.readLine().trimmed().toUInt());
    }

    const QHostAddress a = newWorkstationAddress(), b = newWorkstationAddress();
    std::atomic<bool> stop{false};
    std::atomic<int> brackets{0}, bracketErrors{0};
    std::atomic<int> floodAnswered{0}, floodTold{0};
    std::mutex floodWordsLock;
    QString floodWords;  // what A's first told text was told
    QVector<double> slowMs;  // A's slow reads answered, under floodWordsLock
    std::vector<std::thread> hostile;
    for (int i = 0; (reading || slow) && i < sessions; ++i)
        hostile.emplace_back([&, i] {
            auto c = clientFrom(fx.port(), a);
            const QVariantList pad{QString(600000, QLatin1Char('x'))};
            for (int n = 0; !stop; ++n) {
                QElapsedTimer t;
                t.start();
                try {
                    if (slow) c->query(QStringLiteral("SQL"), kSlow, pad);
                    else c->query(QStringLiteral("SQL"), floodText(i, n));
                    ++floodAnswered;
                    if (slow) {
                        std::lock_guard<std::mutex> l(floodWordsLock);
                        slowMs << double(t.elapsed());
                    }
                } catch (const WireError& e) {
                    if (!floodTold++) {
                        std::lock_guard<std::mutex> l(floodWordsLock);
                        floodWords = e.message();
                    }
                }
            }
        });
    if (stopWaiting) {
        // A's writes, each waiting for the turn behind C's brackets.
        hostile.emplace_back([&] {
            auto c = clientFrom(aPort, a);
            for (int n = 0; !stop; ++n) {
                try {
                    c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = ? WHERE C_BeiZhu = 'a0'").arg(kLog),
                               {QString::number(n)});
                    ++brackets;
                } catch (const WireError&) {
                    ++bracketErrors;
                }
            }
        });
        hostile.emplace_back([&] {
            auto c = clientFrom(fx.port(), newWorkstationAddress());
            for (int n = 0; !stop; ++n) {
                try {
                    c->begin();
                    ++cBegun;
                    c->execute(QStringLiteral("SQL"), QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = ? WHERE C_BeiZhu = 'c'").arg(kLog),
                               {QString::number(n)});
                    std::this_thread::sleep_for(std::chrono::milliseconds(qint64(bracket * 1000)));
                    c->commit();
                } catch (const WireError&) {
                    try {
                        c->rollback();
                    } catch (const WireError&) {
                    }
                }
            }
        });
    }
    QVector<double> askMs;  // A's re-asked reads answered, under floodWordsLock
    const int perWorkstation = std::max(1, int(option(args, QStringLiteral("--per-workstation"), 1)));
    const int askers = reasking ? (workstations > 1 ? workstations * perWorkstation : sessions) : 0;
    std::vector<QHostAddress> askFrom;
    for (int i = 0; i < askers; ++i)
        askFrom.push_back(workstations > 1 ? (i % perWorkstation ? askFrom.back() : newWorkstationAddress()) : a);
    for (int i = 0; i < askers; ++i)
        hostile.emplace_back([&, i] {
            auto c = clientFrom(fx.port(), askFrom[size_t(i)]);
            c->setTimeoutMs(300000);
            const QString sql = growingRead(counts);
            while (!stop) {
                QElapsedTimer t;
                t.start();
                try {
                    c->query(QStringLiteral("SQL"), sql);
                    ++floodAnswered;
                    std::lock_guard<std::mutex> l(floodWordsLock);
                    askMs << double(t.elapsed());
                } catch (const WireError& e) {
                    if (!floodTold++) {
                        std::lock_guard<std::mutex> l(floodWordsLock);
                        floodWords = e.message();
                    }
                }
            }
        });
    for (int i = 0; !reading && !slow && !stopWaiting && !reasking && i < sessions; ++i) {
        hostile.emplace_back([&, i] {
            auto c = clientFrom(aPort, a);
            const QString row = QStringLiteral("a%1").arg(i);
            for (int n = 0; !stop; ++n) {
                try {
                    c->begin();
                    c->execute(QStringLiteral("SQL"),
                               QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = ? WHERE C_BeiZhu = ?").arg(kLog),
                               {QString::number(n), row});
                    std::this_thread::sleep_for(std::chrono::milliseconds(qint64(idle * 1000)));
                    if (room) c->query(QStringLiteral("SQL"), kWide);
                    c->commit();
                    ++brackets;
                } catch (const WireError&) {
                    ++bracketErrors;
                    try {
                        c->rollback();
                    } catch (const WireError&) {
                    }
                }
            }
        });
    }
    if (room) {
        // A's sessions holding room: a frame's header, its body never sent.
        const bool pg = fx.postgres();
        const quint32 bytes = pg ? 600 * 1024 : wire::kDefaultMaxFrame - 16;
        for (int i = 0; i < (pg ? 1 : 2); ++i)
            hostile.emplace_back([&, bytes] {
                while (!stop) {
                    RawClient h(fx.port(), 1, 60, a.toIPv4Address());
                    char header[4];
                    qToBigEndian(bytes, header);
                    if (!h.open() || !h.send(header, 4)) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        continue;
                    }
                    while (!stop && !h.closedWithin(1000)) {
                    }
                }
            });
    }
    // B's large reads, every 5 s (with --reading its IN lists, every 2 s).
    QVector<double> readMs, bracketMs;
    QStringList readErrors;
    int readsTold = 0;
    double longestReadMs = 0;  // told ones too
    std::thread reader;
    if (room || reading || slow || reasking)
        reader = std::thread([&] {
            auto c = clientFrom(bPort, b);
            c->setTimeoutMs(300000);
            for (int n = 0; !stop; ++n) {
                QElapsedTimer t;
                t.start();
                const bool bracket = reasking && n % 2;
                try {
                    if (bracket) c->begin();
                    c->query(QStringLiteral("SQL"), reading ? inList(n, 4000) : kWide);
                    if (bracket) c->commit();
                    (bracket ? bracketMs : readMs) << double(t.elapsed());
                } catch (const WireError& e) {
                    ++readsTold;
                    if (readErrors.size() < 3 && !readErrors.contains(e.message())) readErrors << e.message();
                    if (bracket) {
                        try {
                            c->rollback();
                        } catch (const WireError&) {
                        }
                    }
                }
                longestReadMs = std::max(longestReadMs, double(t.elapsed()));
                for (int i = 0; i < (reading ? 20 : 50) && !stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    std::thread stopper;
    if (stopped)
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            if (stopWaiting) {
                // Just after C's next bracket began, A's write waiting behind it.
                const int begun = cBegun;
                while (cBegun == begun && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            ::kill(pid_t(child.processId()), SIGSTOP);
            for (int i = 0; i < int(stopFor * 10) && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(pid_t(child.processId()), SIGCONT);
        });
    // A's sessions are at it before B's first write.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    QVector<double> tookMs, storedAt;
    QStringList errors;
    int refused = 0;
    QElapsedTimer clock;
    clock.start();
    {
        auto c = clientFrom(bPort, b);
        for (int n = 0; clock.elapsed() < seconds * 1000; ++n) {
            const qint64 due = qint64(n) * 1000;
            if (clock.elapsed() < due) std::this_thread::sleep_for(std::chrono::milliseconds(due - clock.elapsed()));
            if (clock.elapsed() >= seconds * 1000) break;
            const qint64 sent = clock.elapsed();
            try {
                c->execute(QStringLiteral("SQL"),
                           QStringLiteral("UPDATE %1 SET C_ChuLiJieGuo = ? WHERE C_BeiZhu = 'b'").arg(kLog),
                           {QString::number(n)});
                tookMs << double(clock.elapsed() - sent);
                storedAt << double(clock.elapsed());
            } catch (const WireError& e) {
                ++refused;
                if (errors.size() < 3 && !errors.contains(e.message())) errors << e.message();
            }
            // A write that took longer than a second: the next goes at the next second.
            while (qint64(n + 1) * 1000 < clock.elapsed()) ++n;
        }
    }
    const double endMs = double(clock.elapsed());
    stop = true;
    if (stopper.joinable()) stopper.join();
    for (auto& t : hostile) t.join();
    if (reader.joinable()) reader.join();
    if (ownServer) {
        child.closeWriteChannel();
        child.waitForFinished(20000);
    }

    double longest = 0, last = 0;
    for (double t : storedAt) {
        longest = std::max(longest, t - last);
        last = t;
    }
    longest = std::max(longest, endMs - last);
    if (reading)
        std::printf("%s, %s: workstation A %d sessions sending distinct texts (chains of 20,000 tokens; of 8,000 "
                    "tokens padded to 16 KB), workstation B an autocommit UPDATE every second for %.0f s\n",
                    fx.postgres() ? "PostgreSQL" : "SQLite", ownServer ? "B on a server of its own" : "one server",
                    sessions, seconds);
    else if (reasking)
        std::printf("%s: TransactionLimitSeconds=%s, %d sessions of %d workstation(s) reading 14.4 MB at once then a "
                    "row a count (%d counts), asking again at once; workstation B a 2.4 MB read every 5 s, by turns "
                    "alone and in a bracket, and an autocommit UPDATE every second for %.0f s\n",
                    fx.postgres() ? "PostgreSQL" : "SQLite", qPrintable(limitText), askers, workstations, counts, seconds);
    else if (slow)
        std::printf("%s, %s: workstation A %d sessions sending 600 KB slow reads (the log's %d rows joined with "
                    "themselves) one after another, workstation B an autocommit UPDATE every second and a 2.4 MB read "
                    "every 5 s for %.0f s\n",
                    fx.postgres() ? "PostgreSQL" : "SQLite", ownServer ? "B on a server of its own" : "one server",
                    sessions, kSlowRows, seconds);
    else if (stopWaiting)
        std::printf("PostgreSQL, A on a server of its own, stopped 5 s in for %.0f s while it waited for the turn: "
                    "TransactionLimitSeconds=%s, workstation A one write after another, workstation C brackets of "
                    "%.1f s one after another, workstation B an autocommit UPDATE every second for %.0f s\n",
                    stopFor, qPrintable(limitText), bracket, seconds);
    else
        std::printf("%s, %s: TransactionLimitSeconds=%s, workstation A %d sessions (Begin; UPDATE; %.1f s idle; Commit), "
                    "workstation B an autocommit UPDATE every second for %.0f s\n",
                    fx.postgres() ? "PostgreSQL" : "SQLite",
                    stopped     ? qPrintable(QStringLiteral("A on a server of its own, stopped 5 s in for %1 s").arg(stopFor))
                    : ownServer ? "B on a server of its own"
                                : "one server",
                    qPrintable(limitText), sessions, idle, seconds);
    std::printf("  B: %d stored, %d refused; longest stretch without a stored write %.1f s; p50 %.0f ms, p99 %.0f ms, "
                "worst %.0f ms\n",
                int(tookMs.size()), refused, longest / 1000, at(tookMs, 0.5), at(tookMs, 0.99), at(tookMs, 1.0));
    if (reasking)
        std::printf("  A: %d reads answered, p50 %.1f s; %d told (%s)\n", int(floodAnswered), at(askMs, 0.5) / 1000,
                    int(floodTold), qPrintable(floodWords));
    else if (slow)
        std::printf("  A: %d slow reads done, p50 %.1f s; %d told (%s)\n", int(floodAnswered), at(slowMs, 0.5) / 1000,
                    int(floodTold), qPrintable(floodWords));
    else if (reading)
        std::printf("  A: %d texts answered, %d told (%s)\n", int(floodAnswered), int(floodTold), qPrintable(floodWords));
    else if (stopWaiting)
        std::printf("  A: %d writes stored, %d failed\n", int(brackets), int(bracketErrors));
    else
        std::printf("  A: %d brackets committed, %d failed\n", int(brackets), int(bracketErrors));
    for (const QString& e : std::as_const(errors)) std::printf("  B told: %s\n", qPrintable(e));
    if (reasking) {
        std::printf("  B's 2.4 MB reads alone: %d answered, p50 %.0f ms, worst %.0f ms; in a bracket: %d answered, p50 %.0f "
                    "ms, worst %.0f ms; %d told; longest wait %.0f ms\n",
                    int(readMs.size()), at(readMs, 0.5), at(readMs, 1.0), int(bracketMs.size()), at(bracketMs, 0.5),
                    at(bracketMs, 1.0), readsTold, longestReadMs);
        for (const QString& e : std::as_const(readErrors)) std::printf("  B's read told: %s\n", qPrintable(e));
    }
    if (room || slow) {
        if (room)
            std::printf("  A's brackets read 2.4 MB each while %s of A's sessions hold room\n", fx.postgres() ? "one" : "two");
        std::printf("  B's 2.4 MB reads: %d answered, %d told; p50 %.0f ms, worst %.0f ms, longest wait %.0f ms\n",
                    int(readMs.size()), readsTold, at(readMs, 0.5), at(readMs, 1.0), longestReadMs);
        for (const QString& e : std::as_const(readErrors)) std::printf("  B's read told: %s\n", qPrintable(e));
    }
    if (reading) {
        std::printf("  B's 24 KB IN-list reads, 2 s apart: %d answered, %d told; p50 %.0f ms, longest wait %.0f ms\n",
                    int(readMs.size()), readsTold, at(readMs, 0.5), longestReadMs);
        for (const QString& e : std::as_const(readErrors)) std::printf("  B's read told: %s\n", qPrintable(e));
    }
    return 0;
}
