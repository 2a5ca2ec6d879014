// Twenty workstations writing one row at once through the server core, in
// the form balances and stock must use: every bracket succeeds (writers wait
// for each other instead of failing) and the result is exact.
#include "support/CounterBrackets.h"
#include "server/WriteTurns.h"
#include "support/DbFixture.h"

#include <QTest>

namespace {
constexpr int kClients = 20;
constexpr int kBrackets = 200;
}  // namespace

class TstConcurrency : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        createCounter(*fx);
    }

    void counterBrackets_data() {
        QTest::addColumn<bool>("readFirst");
        QTest::newRow("begin, write, commit") << false;
        QTest::newRow("begin, read, write, commit") << true;
    }
    void counterBrackets() {
        QFETCH(bool, readFirst);
        // On SQLite a session's begin must take the write lock at once: a
        // deferred transaction that has read cannot become a writer while
        // another holds the lock, and fails at once with "database is
        // locked" instead of waiting. Until the server begins so, the
        // read-then-write brackets are expected to fail here.
        const bool sqliteDeferred = !fx->postgres() && !sessionBeginTakesWriteLock(*fx);

        const CounterRun run = runCounterBrackets(fx->port(), kClients, kBrackets, readFirst);
        qInfo("%d of %d brackets failed in %.1f s", run.failed, kClients * kBrackets, run.seconds);
        // What succeeded is counted exactly, whatever failed.
        QCOMPARE(counterValue(*fx), qint64(run.succeeded));
        QCOMPARE(run.succeeded + run.failed, kClients * kBrackets);
        if (readFirst && sqliteDeferred)
            QEXPECT_FAIL("begin, read, write, commit", "session begin on SQLite is still deferred (not BEGIN IMMEDIATE)", Abort);
        QVERIFY2(run.failed == 0, qPrintable(QStringLiteral("%1 of %2 failed: %3")
                                                 .arg(run.failed)
                                                 .arg(kClients * kBrackets)
                                                 .arg(run.errors.join(QStringLiteral(" | ")))));
        QCOMPARE(counterValue(*fx), qint64(kClients * kBrackets));
    }

    // The same UPDATE sent on its own, outside any bracket: on either
    // engine it queues for the write turn like a bracket (on SQLite instead
    // of polling for the lock), so none ends in "database is locked" or in
    // a conflict.
    void plainStatements() {
        const quint64 turnWaits = WriteTurns::waits();
        const CounterRun run = runCounterStatements(fx->port(), kClients, kBrackets);
        qInfo("%d of %d statements failed in %.1f s", run.failed, kClients * kBrackets, run.seconds);
        QCOMPARE(counterValue(*fx), qint64(run.succeeded));
        QCOMPARE(run.succeeded + run.failed, kClients * kBrackets);
        QVERIFY2(run.failed == 0, qPrintable(QStringLiteral("%1 of %2 failed: %3")
                                                 .arg(run.failed)
                                                 .arg(kClients * kBrackets)
                                                 .arg(run.errors.join(QStringLiteral(" | ")))));
        QCOMPARE(counterValue(*fx), qint64(kClients * kBrackets));
        // Twenty writers on one row: some of them found the turn taken (on
        // PostgreSQL the turn is the database's lock).
        if (!fx->postgres()) QVERIFY(WriteTurns::waits() > turnWaits);
    }
};

QTEST_MAIN(TstConcurrency)
#include "tst_concurrency.moc"
