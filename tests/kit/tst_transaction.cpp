// The session transaction of the data module against the real server core:
// all or nothing, and a session that ends inside the bracket (a dropped
// connection, a reconnect) fails the whole bracket instead of letting its
// later statements run on their own in the new session.
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sys/InstallSettings.h"
#include "platform/ui/Guard.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/CounterBrackets.h"
#include "support/Workstation.h"

#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
const QString kLost = QStringLiteral("与服务器的连接已中断，本次操作没有保存，请重新操作");

void insertMark(const QString& mark) {
    Tdata->GOSQL->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {mark});
}

// How the session ends inside the bracket.
using SessionEnd = std::function<void()>;

}  // namespace

Q_DECLARE_METATYPE(SessionEnd)

class TestTransaction : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    int marks(const QString& mark) { return fx->count(kLog, QStringLiteral("C_BeiZhu = ?"), {mark}); }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    void cleanup() { QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n'))); }

    void allOrNothing();
    void sessionEndInsideFailsTheBracket_data();
    void sessionEndInsideFailsTheBracket();
    void failureToldAfterRollback();
    void crossingWorkRunsAgain_data();
    void crossingWorkRunsAgain();
    void everyTryCrossedIsTold();
    void applyCrossedRunsAgain_data();
    void applyCrossedRunsAgain();
    void applyUndoneStaysPending();
    void overdueBracketIsTold();
};

void TestTransaction::allOrNothing() {
    inTransaction([] {
        insertMark(QStringLiteral("a"));
        insertMark(QStringLiteral("a"));
    });
    QCOMPARE(marks(QStringLiteral("a")), 2);
    QVERIFY(!Tdata->SQLConnection1->inTransaction());

    QVERIFY_THROWS_EXCEPTION(AppError, inTransaction([] {
                                 insertMark(QStringLiteral("b"));
                                 Tdata->GOSQL->exec(QStringLiteral("INSERT INTO NoSuchTable_SJB VALUES (1)"));
                             }));
    QCOMPARE(marks(QStringLiteral("b")), 0);
    QVERIFY(!Tdata->SQLConnection1->inTransaction());
}

void TestTransaction::sessionEndInsideFailsTheBracket_data() {
    QTest::addColumn<SessionEnd>("end");
    QTest::addColumn<bool>("swallow");  // the work catches the error of its next statement and goes on
    QTest::addColumn<bool>("apply");    // the next write is an apply, not a statement

    // The connection breaks: the socket is gone when the next statement is sent.
    const SessionEnd drop = [] { Tdata->SQLConnection1->client().close(); };
    const SessionEnd reconnect = [] { CL_GengXin(); };
    QTest::newRow("connection dropped") << drop << false << false;
    QTest::newRow("reconnect") << reconnect << false << false;
    QTest::newRow("reconnect, apply next") << reconnect << false << true;
    QTest::newRow("reconnect, error swallowed") << reconnect << true << false;
    QTest::newRow("dropped, error swallowed") << drop << true << false;
}

void TestTransaction::sessionEndInsideFailsTheBracket() {
    QFETCH(SessionEnd, end);
    QFETCH(bool, swallow);
    QFETCH(bool, apply);
    auto ds = std::make_unique<ClientDataSet>(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
    QString error;
    try {
        inTransaction([&] {
            insertMark(QStringLiteral("first"));
            end();
            try {
                if (apply) {
                    ds->query(QStringLiteral("select * from YGJL_YuanGongCaoZuoJiLu_SJB where 1 = 0"));
                    ds->append();
                    ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("second"));
                    ds->post();
                    ds->applyUpdates(0);
                } else {
                    insertMark(QStringLiteral("second"));
                }
            } catch (const AppError&) {
                if (!swallow) throw;
            }
        });
    } catch (const AppError& e) {
        error = e.message();
    }
    QCOMPARE(error, kLost);
    QCOMPARE(marks(QStringLiteral("first")), 0);
    QCOMPARE(marks(QStringLiteral("second")), 0);

    // The bracket is over: the next statement runs in a session of its own.
    QVERIFY(!Tdata->SQLConnection1->inTransaction());
    insertMark(QStringLiteral("after"));
    QCOMPARE(marks(QStringLiteral("after")), 1);
}

// A window's handler: the person is told through the error box.
void TestTransaction::failureToldAfterRollback() {
    const bool ok = ui::guarded([] {
        inTransaction([] {
            insertMark(QStringLiteral("x"));
            CL_GengXin();
            insertMark(QStringLiteral("x"));
        });
    });
    QVERIFY(!ok);
    QCOMPARE(fx->dialogs->texts(), QStringList{kLost});
    QCOMPARE(marks(QStringLiteral("x")), 0);
}

namespace {
// A bracket that reads the counter and writes back what it read plus one:
// right only when nothing else moved the counter in between.
void readThenWrite(ClientDataSet* q, int* runs) {
    ++*runs;
    q->query(counterRead());
    const qint64 n = q->fieldByName(QStringLiteral("N")).asString().toLongLong();
    q->close();
    q->exec(counterSet(), {QString::number(n + 1)});
}
}  // namespace

void TestTransaction::crossingWorkRunsAgain_data() {
    QTest::addColumn<bool>("bracket");  // the other workstation writes in a bracket of its own
    QTest::newRow("a statement on its own") << false;
    QTest::newRow("a bracket") << true;
}

// Another workstation adds 10 between the read and the write: the two run
// one after the other, and the counter ends at 11.
void TestTransaction::crossingWorkRunsAgain() {
    QFETCH(bool, bracket);
    createCounter(*fx);
    const quint16 port = fx->port();
    auto second = [port, bracket] {
        Workstation ws(port);
        auto add = [&] { ws.q.exec(counterAdd(10)); };
        if (bracket)
            inTransaction(&ws.conn, add);
        else
            add();
    };
    int runs = 0;
    {
        Between between(*fx, Tdata->SQLConnection1, counterSet(), second);
        inTransaction([&] { readThenWrite(Tdata->GOSQL, &runs); });
        QVERIFY(between.started());
        QCOMPARE(between.join(), QString());
    }
    QCOMPARE(counterValue(*fx), qint64(11));
    // The other one's write waits for the first's turn, a statement on its
    // own as much as a bracket, on either engine: the bracket runs once.
    QCOMPARE(runs, 1);
}

void TestTransaction::everyTryCrossedIsTold() {
    if (!fx->postgres()) QSKIP("SQLite's write lock holds every other writer until the commit");
    createCounter(*fx);
    // Workstations wait for the bracket's turn: the crossing write comes
    // from a connection of its own to the database.
    Tdata->SQLConnection1->client().setBeforeRequest([&](const wire::Request& r) {
        if (r.sql.startsWith(counterSet())) fx->exec(counterAdd(10));
    });
    int runs = 0;
    const bool ok = ui::guarded([&] {
        inTransaction([&] {
            insertMark(QStringLiteral("crossed"));
            readThenWrite(Tdata->GOSQL, &runs);
        });
    });
    Tdata->SQLConnection1->client().setBeforeRequest(nullptr);
    QVERIFY(!ok);
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("其它工作站正在处理相同的数据，请稍后重试")});
    QCOMPARE(runs, txn::kTries);
    QCOMPARE(marks(QStringLiteral("crossed")), 0);
    QCOMPARE(counterValue(*fx), qint64(10 * txn::kTries));
    QVERIFY(!Tdata->SQLConnection1->inTransaction());
}

void TestTransaction::applyCrossedRunsAgain_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("oldLeft");
    QTest::addColumn<int>("newStored");
    QTest::newRow("a row added") << "add" << 1 << 1;
    QTest::newRow("a row changed") << "modify" << 0 << 1;
    QTest::newRow("a row deleted") << "delete" << 0 << 0;
}

// A dataset's change applied inside a bracket that a write then crosses:
// the try run again applies the change again (the first try's apply was
// undone with it), and it is stored once. Another workstation's write waits
// for the bracket's turn (then the bracket runs once); on PostgreSQL a
// connection of its own to the database crosses it.
void TestTransaction::applyCrossedRunsAgain() {
    QFETCH(QString, change);
    QFETCH(int, oldLeft);
    QFETCH(int, newStored);
    createCounter(*fx);
    insertMark(QStringLiteral("old"));
    auto ds = std::make_unique<ClientDataSet>(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
    ds->query(QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = ?"), {QStringLiteral("old")});
    if (change == QLatin1String("delete")) {
        ds->deleteRecord();
    } else {
        if (change == QLatin1String("add"))
            ds->append();
        else
            ds->edit();
        ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("new"));
        ds->post();
    }
    const quint16 port = fx->port();
    int runs = 0;
    {
        std::unique_ptr<Between> between;
        if (fx->postgres()) {
            Tdata->SQLConnection1->client().setBeforeRequest([&](const wire::Request& r) {
                if (runs == 1 && r.sql.startsWith(counterSet()))
                    fx->exec(counterAdd(10));
            });
        } else {
            between = std::make_unique<Between>(*fx, Tdata->SQLConnection1, counterSet(), [port] {
                Workstation ws(port);
                ws.q.exec(counterAdd(10));
            });
        }
        inTransactionApplying(ds.get(), [&] {
            ClientDataSet* q = Tdata->GOSQL;
            ++runs;
            q->query(counterRead());
            const qint64 n = q->fieldByName(QStringLiteral("N")).asString().toLongLong();
            q->close();
            if (ds->applyUpdates(0) != 0) throw AppError(QStringLiteral("not applied"));
            q->exec(counterSet(), {QString::number(n + 1)});
        });
        Tdata->SQLConnection1->client().setBeforeRequest(nullptr);
        if (between) QCOMPARE(between->join(), QString());
    }
    QCOMPARE(runs, fx->postgres() ? 2 : 1);
    QCOMPARE(counterValue(*fx), qint64(11));
    QCOMPARE(marks(QStringLiteral("old")), oldLeft);
    QCOMPARE(marks(QStringLiteral("new")), newStored);
    QCOMPARE(ds->changeCount(), 0);
}

// A bracket undone after its apply leaves the change pending, so that
// saving again stores it.
void TestTransaction::applyUndoneStaysPending() {
    auto ds = std::make_unique<ClientDataSet>(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
    ds->query(QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE 1 = 0"));
    ds->append();
    ds->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(QStringLiteral("new"));
    ds->post();
    QVERIFY_THROWS_EXCEPTION(AppError, inTransactionApplying(ds.get(), [&] {
                                 ds->applyUpdates(0);
                                 Tdata->GOSQL->exec(QStringLiteral("INSERT INTO NoSuchTable_SJB VALUES (1)"));
                             }));
    QCOMPARE(marks(QStringLiteral("new")), 0);
    QCOMPARE(ds->changeCount(), 1);
    inTransactionApplying(ds.get(), [&] { QCOMPARE(ds->applyUpdates(0), 0); });
    QCOMPARE(marks(QStringLiteral("new")), 1);
    QCOMPARE(ds->changeCount(), 0);
}

// A bracket held past the server's time limit (a workstation stopped
// inside it) is ended by the server: its next statement tells the person
// so after the rollback, nothing of it is stored, and the next bracket
// works. The pause only has to outlast the limit: the server checks the
// time at every request.
void TestTransaction::overdueBracketIsTold() {
    const auto limit = [](const QString& seconds) {
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("TransactionLimitSeconds"), seconds);
        // A connection takes the server's limits as it comes in.
        Tdata->SQLConnection1->setConnected(false);
        Tdata->SQLConnection1->setConnected(true);
    };
    limit(QStringLiteral("1"));
    const bool ok = ui::guarded([] {
        inTransaction([] {
            insertMark(QStringLiteral("held"));
            QThread::msleep(1300);
            insertMark(QStringLiteral("held"));
        });
    });
    QVERIFY(!ok);
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("本次操作超过 1 秒仍未完成，已被撤销，没有保存任何内容，请重新操作")});
    QCOMPARE(marks(QStringLiteral("held")), 0);
    QVERIFY(!Tdata->SQLConnection1->inTransaction());
    inTransaction([] { insertMark(QStringLiteral("after")); });
    QCOMPARE(marks(QStringLiteral("after")), 1);
    limit(QString());
}

QTEST_MAIN(TestTransaction)
#include "tst_transaction.moc"
