// The reading line (PostgreSQL): one workstation's sessions flooding a kind
// of reading thread with distinct texts delay another workstation's text by
// at most one reading on it, and a text padded with blanks is placed by
// what it holds besides them. The flood's readings are held as their
// threads take them (the line's take hook) and let go one at a time; the
// order is the one the line took them in.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/PgReading.h"
#include "support/DbFixture.h"
#include "support/LogCapture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"

#include <QScopeGuard>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// SELECT … WHERE ID IN (tag, …): some 2 tokens a value, distinct by tag.
QString inList(qint64 tag, int values) {
    QStringList v{QString::number(tag)};
    for (int i = 1; i < values; ++i) v << QString::number(1000 + i);
    return QStringLiteral("SELECT ID, C_BeiZhu FROM %1 WHERE ID IN (%2)").arg(kLog, v.join(QStringLiteral(", ")));
}

enum Flood { LongTexts, PaddedTexts, ShortTexts };

// A flood's text, distinct for each flood, session and count (a text read
// once is kept): long (some 3,000 tokens in 7.5 KB: scanned before it
// waits), the same padded with blanks to 16 KB (not scanned), or short
// (some 100 tokens).
QString floodText(Flood f, int flood, int session, int n) {
    const qint64 tag = 100000000LL * flood + 1000000LL * session + n;  // within int4: a larger one is a Float
    switch (f) {
    case LongTexts: return inList(tag, 1500).replace(QStringLiteral(", "), QStringLiteral(","));
    case PaddedTexts: return inList(tag, 1500).replace(QStringLiteral(", "), QStringLiteral(",")).leftJustified(16 * 1024);
    case ShortTexts: return inList(tag, 48);
    }
    return QString();
}

// The texts the reading threads take: the one watched (known by its
// workstation and bytes) goes on, every other waits for a let-go (or for
// all to be let go).
class Takes {
public:
    Takes(const QString& workstation, qint64 bytes) {
        pgreading::setTakeHook([this, workstation, bytes](const QString& w, qint64 b) {
            std::unique_lock<std::mutex> l(m_m);
            if (w == workstation && b == bytes) {
                ++m_watched;
                return;
            }
            ++m_others;
            m_cv.wait(l, [&] { return m_open || m_letGo > 0; });
            if (!m_open) --m_letGo;
        });
    }
    ~Takes() { pgreading::setTakeHook({}); }
    int watched() {
        std::lock_guard<std::mutex> l(m_m);
        return m_watched;
    }
    int others() {
        std::lock_guard<std::mutex> l(m_m);
        return m_others;
    }
    void letOneGo() {
        std::lock_guard<std::mutex> l(m_m);
        ++m_letGo;
        m_cv.notify_all();
    }
    void letAllGo() {
        std::lock_guard<std::mutex> l(m_m);
        m_open = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    int m_watched = 0, m_others = 0;
    int m_letGo = 0;
    bool m_open = false;
};

}  // namespace

class TstReadingLine : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

private slots:
    void initTestCase() {
        // The flood's sessions: every thread of a kind held, and more waiting.
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress"),
                                     QStringLiteral("12"));
        fx = new DbFixture;
        if (!fx->postgres()) QSKIP("PostgreSQL's reading threads");
    }
    void cleanupTestCase() {
        delete fx;
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress"), QString());
    }

    // Workstation A's sessions send distinct texts one after another, as
    // many as hold every reading thread of their kind and four more
    // waiting; then workstation B (or another session of A's) sends its
    // text. As the reading threads free one at a time, that text is taken
    // after at most one more of the flood's.
    void textAfterOneReadingOfTheFlood_data() {
        QTest::addColumn<int>("flood");
        QTest::addColumn<int>("threads");  // of the flood's kind
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bracket");
        QTest::addColumn<bool>("own");  // sent from the flood's workstation
        const QString statement = QStringLiteral("SELECT C_BeiZhu FROM %1 WHERE ID = %2").arg(kLog);
        // 24 KB, some 8,000 tokens: a settlement's list of values.
        QTest::newRow("long texts, IN-list read") << int(LongTexts) << 2 << inList(1, 4000) << false << false;
        QTest::newRow("padded texts, IN-list read") << int(PaddedTexts) << 2 << inList(2, 4000) << false << false;
        QTest::newRow("long texts, IN-list read in a bracket") << int(LongTexts) << 2 << inList(3, 4000) << true << false;
        QTest::newRow("long texts, statement padded to 1,000,000 characters")
            << int(LongTexts) << 2 << statement.arg(4).leftJustified(1000000) << false << false;
        // Some 330 tokens, more than each of the flood's.
        QTest::newRow("short texts, statement") << int(ShortTexts) << 4 << inList(5, 160) << false << false;
        QTest::newRow("long texts, own statement padded to 1,000,000 characters")
            << int(LongTexts) << 2 << statement.arg(6).leftJustified(1000000) << false << true;
    }
    void textAfterOneReadingOfTheFlood() {
        QFETCH(int, flood);
        QFETCH(int, threads);
        QFETCH(QString, text);
        QFETCH(bool, bracket);
        QFETCH(bool, own);
        const int sessions = threads + 4;
        const QHostAddress a = newWorkstationAddress(), b = own ? a : newWorkstationAddress();
        Takes takes(b.toString(), text.toUtf8().size());
        std::atomic<bool> stop{false};
        static int floods = 0;
        const int floodNo = ++floods;
        std::mutex errorLock;
        QString floodError, bError;
        std::vector<std::thread> feeders;
        std::thread other;
        std::atomic<bool> answered{false};
        const auto joinAll = qScopeGuard([&] {
            stop = true;
            takes.letAllGo();
            if (other.joinable()) other.join();
            for (auto& t : feeders) t.join();
        });
        for (int i = 0; i < sessions; ++i)
            feeders.emplace_back([&, i] {
                auto c = clientFrom(fx->port(), a);
                for (int n = 0; !stop; ++n) {
                    try {
                        c->query(QStringLiteral("SQL"), floodText(Flood(flood), floodNo, i, n));
                    } catch (const WireError& e) {
                        std::lock_guard<std::mutex> l(errorLock);
                        floodError = e.message();
                        return;
                    }
                }
            });
        QTRY_VERIFY_WITH_TIMEOUT(
            takes.others() == threads && pgreading::waitingTexts(a.toString()) == sessions - threads, 60000);

        other = std::thread([&] {
            try {
                auto c = clientFrom(fx->port(), b);
                if (bracket) c->begin();
                c->query(QStringLiteral("SQL"), text);
                if (bracket) c->commit();
            } catch (const WireError& e) {
                bError = e.message();
            }
            answered = true;
        });
        const int waiting = sessions - threads + (own ? 1 : 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            answered || takes.watched() == 1 || pgreading::waitingTexts(b.toString()) == (own ? waiting : 1), 60000);
        // The flood's readings let go one at a time: each thread that frees takes the next text.
        const int held = takes.others();
        while (!answered && takes.watched() == 0 && takes.others() - held <= 1) {
            const int before = takes.others();
            takes.letOneGo();
            QTRY_VERIFY_WITH_TIMEOUT(answered || takes.watched() == 1 || takes.others() > before, 60000);
        }
        const bool taken = takes.watched() == 1;
        const int ahead = takes.others() - held;
        stop = true;
        takes.letAllGo();
        other.join();
        QVERIFY2(taken, qPrintable(QStringLiteral("%1 of the flood's texts taken before it").arg(ahead)));
        QVERIFY2(bError.isEmpty(), qPrintable(bError));
        std::lock_guard<std::mutex> l(errorLock);
        QVERIFY2(floodError.isEmpty(), qPrintable(floodError));
    }

    // A client that goes away while its text waits to be read: none of it
    // reached PostgreSQL, no cancel ended a statement there, and the log
    // says what happened once the watch closes its connection (the wait
    // held by the line's take hook).
    void clientGoneWhileItsTextWaits() {
        Takes takes(QStringLiteral("nobody"), 0);
        LogCapture log;
        {
            RawClient c(fx->port(), 30, 60, newWorkstationAddress().toIPv4Address());
            QVERIFY(c.ok() && c.open());
            Request r;
            r.op = Op::Query;
            r.provider = QStringLiteral("SQL");
            r.sql = inList(7, 4000);
            QVERIFY(c.send(frame(encodeRequest(r))));
            QTRY_COMPARE_WITH_TIMEOUT(takes.others(), 1, 30000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!log.lines(QStringLiteral("a client went away while its statement waited to run")).isEmpty(), 30000);
        takes.letAllGo();
        QCOMPARE(log.lines(QStringLiteral("did not end a statement")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstReadingLine)
#include "tst_readingline.moc"
