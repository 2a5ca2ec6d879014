// Generated document numbers against the real server core: the next number
// after a taken one, and storing a row under a number that another
// workstation took meanwhile (the unique index refuses it, the next one is
// stored), also inside a session transaction; fifty workstations storing
// one kind of document under one proposed number in one second; a
// document's key stored with it, so a second try stores nothing.
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QSet>
#include <QTest>

#include <atomic>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

bool insertCustomer(const QString& number, const QString& name) {
    Tdata->GOSQL->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES (?, ?)"),
                       {number, name});
    return true;
}

}  // namespace

class TestNumbers : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    QString nameOf(const QString& number) {
        return fx->scalar(QStringLiteral("SELECT C_KeHuMingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE C_BianHaoID = ?"), {number})
            .toString();
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void nextNumber_data();
    void nextNumber();
    void takenNumberMovesOn_data();
    void takenNumberMovesOn();
    void otherFailureIsNotRetried();
    void keyStoresOnce_data();
    void keyStoresOnce();
    void fiftyInOneSecond_data();
    void fiftyInOneSecond();
};

void TestNumbers::nextNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("next");
    QTest::newRow("a second on") << "KH20260105093000" << "KH20260105093001";
    QTest::newRow("over the minute") << "KH20260105093059" << "KH20260105093100";
    QTest::newRow("over the year") << "XS20261231235959" << "XS20270101000000";
    QTest::newRow("given again in its second") << "ZJ20260105093059-002" << "ZJ20260105093100";
    QTest::newRow("bare time stamp") << "20260105093000" << "20260105093001";
    QTest::newRow("typed number") << "KH001" << "";
    QTest::newRow("not a time") << "KH20261305093000" << "";
}

void TestNumbers::nextNumber() {
    QFETCH(QString, number);
    QFETCH(QString, next);
    QCOMPARE(nextBianHao(number), next);
}

void TestNumbers::takenNumberMovesOn_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QStringList>("tries");
    QTest::newRow("alone") << false << QStringList{"KH20260105093000", "KH20260105093000-003"};
    // The write turn is held: the free number is looked up, one insert.
    QTest::newRow("inside a session transaction") << true << QStringList{"KH20260105093000-003"};
}

void TestNumbers::takenNumberMovesOn() {
    QFETCH(bool, inTransaction);
    QFETCH(QStringList, tries);
    // Other workstations stored the proposed number and one after it.
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES (?, ?)"),
             {QStringLiteral("KH20260105093000"), QStringLiteral("甲")});
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES (?, ?)"),
             {QStringLiteral("KH20260105093000-002"), QStringLiteral("乙")});

    QString stored;
    QStringList tried;
    const auto store = [&] {
        stored = storeUnderNewNumber(QStringLiteral("KH20260105093000"), kCustomers, QStringLiteral("C_BianHaoID"),
                                     [&](const QString& n) {
                                         tried << n;
                                         return insertCustomer(n, QStringLiteral("丙"));
                                     });
    };
    if (inTransaction) {
        // What the bracket did before the number stays part of it.
        ::inTransaction([&] {
            Tdata->GOSQL->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('before')"));
            store();
            Tdata->GOSQL->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('after')"));
        });
        QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu IN ('before', 'after')")), 2);
    } else {
        store();
    }
    // Past the highest number of the second held, in that second.
    QCOMPARE(stored, QStringLiteral("KH20260105093000-003"));
    QCOMPARE(tried, tries);
    QCOMPARE(nameOf(QStringLiteral("KH20260105093000")), QStringLiteral("甲"));
    QCOMPARE(nameOf(QStringLiteral("KH20260105093000-002")), QStringLiteral("乙"));
    QCOMPARE(nameOf(QStringLiteral("KH20260105093000-003")), QStringLiteral("丙"));
    QCOMPARE(fx->count(kCustomers), 3);
}

// A refusal that is not the number's goes to the caller as it was.
void TestNumbers::otherFailureIsNotRetried() {
    int tries = 0;
    QVERIFY_THROWS_EXCEPTION(AppError, storeUnderNewNumber(QStringLiteral("KH20260105093000"), kCustomers,
                                                           QStringLiteral("C_BianHaoID"), [&](const QString&) {
                                                               ++tries;
                                                               Tdata->GOSQL->exec(QStringLiteral("INSERT INTO NoSuchTable_SJB VALUES (1)"));
                                                               return true;
                                                           }));
    QCOMPARE(tries, 1);
    int calls = 0;
    QCOMPARE(storeUnderNewNumber(QStringLiteral("KH20260105093000"), kCustomers, QStringLiteral("C_BianHaoID"),
                                 [&](const QString&) {
                                     ++calls;
                                     return false;
                                 }),
             QString());
    QCOMPARE(calls, 1);
    QCOMPARE(fx->count(kCustomers), 0);
}

void TestNumbers::fiftyInOneSecond_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QStringList>("taken");  // stored before, by other workstations
    QTest::addColumn<QString>("last");
    QTest::newRow("each in a bracket") << true << QStringList() << "KH20260105093000-049";
    QTest::newRow("each alone") << false << QStringList() << "KH20260105093000-049";
    QTest::newRow("past the last of the second")
        << true << QStringList{"KH20260105093000-980"} << "KH20260105093001-029";
}

// Fifty workstations storing customers at once, all proposing the number of
// one second: every one stored, each under a number of its own, none told
// of a clash.
void TestNumbers::fiftyInOneSecond() {
    QFETCH(bool, inTransaction);
    QFETCH(QStringList, taken);
    QFETCH(QString, last);
    for (const QString& t : taken)
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES (?, ?)"),
                 {t, QStringLiteral("甲")});
    constexpr int kWorkstations = 50;
    const QString proposed = QStringLiteral("KH20260105093000");
    std::mutex m;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    QStringList stored, errors;
    std::vector<std::thread> stations;
    const quint16 port = fx->port();
    for (int w = 0; w < kWorkstations; ++w)
        stations.emplace_back([&, w] {
            try {
                std::unique_ptr<Workstation> ws;
                {
                    // Opened one after another, each session known to the server.
                    std::lock_guard<std::mutex> lock(m);
                    ws = std::make_unique<Workstation>(port);
                    ws->q.query(QStringLiteral("SELECT 1"));
                    ws->q.close();
                }
                ready++;
                while (!go) std::this_thread::yield();
                QString n;
                const auto store = [&] {
                    n = storeUnderNewNumber(&ws->q, proposed, {kCustomers}, QStringLiteral("C_BianHaoID"),
                                            [&](const QString& number) {
                                                ws->q.exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB "
                                                                          "(C_BianHaoID, C_KeHuMingCheng) VALUES (?, ?)"),
                                                           {number, QStringLiteral("客户%1").arg(w)});
                                                return ws->q.rowsAffected() == 1;
                                            });
                };
                if (inTransaction)
                    ::inTransaction(&ws->conn, store);
                else
                    store();
                std::lock_guard<std::mutex> lock(m);
                if (n.isEmpty())
                    errors << QStringLiteral("nothing stored");
                else
                    stored << n;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(m);
                errors << QString::fromUtf8(e.what());
            }
        });
    while (ready < kWorkstations) std::this_thread::yield();
    go = true;
    for (std::thread& t : stations) t.join();
    QCOMPARE(errors, QStringList());
    QCOMPARE(stored.size(), kWorkstations);
    QCOMPARE(int(QSet<QString>(stored.begin(), stored.end()).size()), kWorkstations);
    stored.sort();
    QCOMPARE(stored.constLast(), last);
    QCOMPARE(fx->count(kCustomers), kWorkstations + int(taken.size()));
}

QTEST_MAIN(TestNumbers)
#include "tst_numbers.moc"

// A document saved with its key, under a number another workstation's
// document took first (so it moved on), then saved again with the same
// key: the second try finds it (StoredBefore, the number it holds) before
// anything is written, and its bracket stores nothing; another key stores
// a document of its own.
void TestNumbers::keyStoresOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("a new number") << "new";
    QTest::newRow("a number taken in the number table") << "taken";
    QTest::newRow("a number given") << "given";
}

void TestNumbers::keyStoresOnce() {
    QFETCH(QString, how);
    const QString proposed = QStringLiteral("KH20260105093000"), given = QStringLiteral("KH20260105093059");
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES (?, '甲')"), {proposed});
    ClientDataSet* q = Tdata->GOSQL;
    const auto save = [&](const QString& key, const QString& name) {
        QString stored;
        ::inTransaction([&] {
            q->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {name});
            const auto insert = [&](const QString& n) { return insertCustomer(n, name); };
            if (how == QLatin1String("new")) {
                stored = storeUnderNewNumber(q, proposed, {kCustomers}, QStringLiteral("C_BianHaoID"), insert, key);
            } else if (how == QLatin1String("taken")) {
                stored = storeUnderTakenNumber(q, proposed, {kCustomers}, QStringLiteral("C_BianHaoID"), insert, key);
            } else {
                takeDocumentKey(q, key, given);
                stored = insert(given) ? given : QString();
            }
        });
        return stored;
    };
    const DocumentKey key;
    const QString first = save(key.text(), QStringLiteral("乙"));
    QCOMPARE(first, how == QLatin1String("given") ? given : proposed + QStringLiteral("-001"));
    QCOMPARE(storedUnderKey(q, key.text()), first);
    QString told;
    try {
        save(key.text(), QStringLiteral("丙"));
    } catch (const StoredBefore& before) {
        QCOMPARE(before.number(), first);
        told = before.message();
    }
    QCOMPARE(told, QStringLiteral("当前单据已保存，单号：") + first + QStringLiteral("，不能重复保存"));
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_KeHuMingCheng = '丙'")), 0);
    QCOMPARE(fx->count(kLog, QStringLiteral("C_BeiZhu = '丙'")), 0);
    QCOMPARE(fx->count(kDocumentKeys), 1);
    // Another document's key is its own.
    const DocumentKey other;
    QVERIFY(other.text() != key.text());
    if (how != QLatin1String("given")) QCOMPARE(save(other.text(), QStringLiteral("丁")), proposed + QStringLiteral("-002"));
    QCOMPARE(storedUnderKey(q, other.text()), how == QLatin1String("given") ? QString() : proposed + QStringLiteral("-002"));
    // The key goes with its document only: never outside its transaction.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, storeUnderNewNumber(q, proposed, {kCustomers}, QStringLiteral("C_BianHaoID"),
                                                                   [](const QString&) { return true; }, key.text()));
}
