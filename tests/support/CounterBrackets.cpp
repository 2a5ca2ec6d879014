/*
 * Puts many clients on one counter row at the same moment and reports how many raises succeeded,
 * how long they took and which errors came back. runCounter does the work for both public runs,
 * which differ in the Form they pass: a bracket, a bracket with a read first, or the bare
 * statement. Its threads open their connections, wait for a common start, keep their results to
 * themselves and merge them under a mutex at the end. The counter's SQL is also offered as text
 * for tests that send it themselves. A separate probe tells whether a session's begin already
 * holds SQLite's write lock.
 */
#include "support/CounterBrackets.h"

#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"
#include "support/Loopback.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {
// A row of a shop table that no window of these tests touches.
const QString kTable = QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB");
// The number is raised inside the statement, from the value the row holds at that moment: '41' is
// cast to 41, becomes 42 and is stored as '42'. Writing back a value read earlier could lose
// another client's raise.
const QString kUpdate =
    QStringLiteral("UPDATE %1 SET Biao_ti1 = CAST(CAST(Biao_ti1 AS BIGINT) + ? AS TEXT) WHERE ID = ?").arg(kTable);
const QString kRead = QStringLiteral("SELECT CAST(Biao_ti1 AS BIGINT) AS N FROM %1 WHERE ID = ?").arg(kTable);
}  // namespace

void createCounter(DbFixture& fx) {
    // The ID is fixed at 1, so this needs a database without that row, as after
    // DbFixture::reset().
    fx.exec(QStringLiteral("INSERT INTO %1 (ID, Xiang_mu, Biao_ti1) VALUES (1, 'counter', '0')").arg(kTable));
}

qint64 counterValue(DbFixture& fx) {
    return fx.scalar(QStringLiteral("SELECT Biao_ti1 FROM %1 WHERE ID = 1").arg(kTable)).toLongLong();
}

QString counterRead() { return QStringLiteral("SELECT CAST(Biao_ti1 AS BIGINT) AS N FROM %1 WHERE ID = 1").arg(kTable); }

QString counterSet() { return QStringLiteral("UPDATE %1 SET Biao_ti1 = ? WHERE ID = 1").arg(kTable); }

QString counterAdd(int n) {
    return QStringLiteral("UPDATE %1 SET Biao_ti1 = CAST(CAST(Biao_ti1 AS BIGINT) + %2 AS TEXT) WHERE ID = 1").arg(kTable).arg(n);
}

namespace {
enum class Form { Bracket, ReadFirst, Plain };

// Each client makes its own number of attempts whatever fails, so 8 clients with 50 brackets give
// succeeded + failed = 400. The counter can be held against succeeded to see whether a raise was
// lost.
CounterRun runCounter(quint16 port, int clients, int brackets, Form form) {
    CounterRun run;
    QMutex mutex;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    QElapsedTimer total;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            wire::WireClient c;
            c.setHost(QStringLiteral("127.0.0.1"));
            c.setPort(port);
            c.setLocalAddress(workstationAddress(i));
            int ok = 0, failed = 0;
            QStringList errors;
            QVector<double> ms;
            ms.reserve(brackets);
            try {
                c.open();
            } catch (const wire::WireError& e) {
                errors << e.message();
            }
            // Counted even when open() failed; otherwise the starting thread would wait forever
            // for this client.
            ready.fetch_add(1);
            while (!go) std::this_thread::yield();
            for (int b = 0; b < brackets; ++b) {
                const auto t0 = std::chrono::steady_clock::now();
                try {
                    if (form != Form::Plain) c.begin();
                    if (form == Form::ReadFirst) c.query(QStringLiteral("SQL"), kRead, {1});
                    // Any count of rows other than 1 is turned into an error, so it takes the same
                    // way out as a failed statement: counted as failed and rolled back.
                    if (c.execute(QStringLiteral("SQL"), kUpdate, {1, 1}) != 1)
                        throw wire::WireError(QStringLiteral("counter row not updated"));
                    if (form != Form::Plain) c.commit();
                    ++ok;
                    // Only successes are timed, from before begin until after commit, so waiting
                    // for another client's lock is part of the figure.
                    ms << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                } catch (const wire::WireError& e) {
                    ++failed;
                    if (!errors.contains(e.message())) errors << e.message();
                    // The rollback may fail too, for instance on a lost connection. Its error is
                    // swallowed because the one that caused it is already noted.
                    try {
                        if (form != Form::Plain) c.rollback();
                    } catch (const wire::WireError&) {
                    }
                }
            }
            // Results are merged once per thread, so the mutex does not slow the clients down
            // while they are being timed.
            QMutexLocker lock(&mutex);
            run.succeeded += ok;
            run.failed += failed;
            for (const auto& e : std::as_const(errors))
                if (run.errors.size() < 5 && !run.errors.contains(e)) run.errors << e;
            run.bracketMs += ms;
        });
    }
    while (ready < clients) std::this_thread::yield();
    total.start();
    go = true;
    for (auto& t : threads) t.join();
    run.seconds = double(total.nsecsElapsed()) / 1e9;
    return run;
}
}  // namespace

CounterRun runCounterBrackets(quint16 port, int clients, int brackets, bool readFirst) {
    return runCounter(port, clients, brackets, readFirst ? Form::ReadFirst : Form::Bracket);
}

CounterRun runCounterStatements(quint16 port, int clients, int statements) {
    return runCounter(port, clients, statements, Form::Plain);
}

bool sessionBeginTakesWriteLock(DbFixture& fx) {
    wire::WireClient c;
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPort(fx.port());
    // The session has to stay inside its bracket while the second connection below tries for the
    // lock.
    c.begin();
    bool locked = false;
    const QString conn = QStringLiteral("qv-lock-probe");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(fx.db().databaseName());
        // With no busy timeout the probe fails at once when the lock is held; with one it would
        // sit waiting for a bracket that this same thread ends later.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery q(db);
            // SQLite lets one connection write at a time, so a refused BEGIN IMMEDIATE means that
            // the session has the lock. A probe that cannot open the file leaves the answer at
            // false.
            locked = !q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!locked) q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    // Comes after the block, because Qt wants no QSqlDatabase or QSqlQuery of a connection alive
    // when it is removed.
    QSqlDatabase::removeDatabase(conn);
    c.rollback();
    return locked;
}
