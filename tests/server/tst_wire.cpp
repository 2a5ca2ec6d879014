// The transport against bad input, and sessions kept apart.
#include "platform/data/ClientDataSet.h"
#include "platform/wire/WireClient.h"
#include "support/DbFixture.h"

#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

using namespace wire;

class TstWire : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    WireClient* client() {
        auto* c = new WireClient;
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(fx->port());
        return c;
    }
    static QByteArray be32(quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void roundTripOfValues() {
        std::unique_ptr<WireClient> c(client());
        ResultSet rs = c->query(QStringLiteral("SQL"), QStringLiteral("SELECT ? AS a, CAST(? AS INTEGER) AS b, ? AS c"),
                                {QStringLiteral("维修"), qint64(42), QVariant()});
        QCOMPARE(rs.rows.size(), 1);
        QCOMPARE(rs.rows[0][0].toString(), QStringLiteral("维修"));
        QCOMPARE(rs.rows[0][1].toLongLong(), 42);
        QVERIFY(rs.rows[0][2].isNull());
        QCOMPARE(c->query(QStringLiteral("SQL_c"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    void badInputEndsOnlyThatConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hangUp");  // the client vanishes instead of waiting
        Request q;
        q.op = Op::Query;
        q.provider = QStringLiteral("SQL");
        q.sql = QStringLiteral("SELECT 1");
        const QByteArray good = encodeRequest(q);
        QByteArray open;
        open.append(char(Op::Open));
        open.append(be32(15)).append("tServerMethods1");
        QTest::newRow("oversize length") << be32(0xFFFFFFF0u) << false;
        QTest::newRow("unknown operation") << frame(QByteArray(1, char(99))) << false;
        QTest::newRow("garbage payload") << frame(QByteArray("\x02\xff\xff\xff\xffjunk", 9)) << false;
        QTest::newRow("request before open") << frame(good) << false;
        QTest::newRow("huge parameter count") << frame(open) + frame(good.left(good.size() - 4) + be32(0x7fffffff)) << false;
        QTest::newRow("trailing bytes") << frame(open + "xx") << false;
        QTest::newRow("truncated frame, client gone") << be32(100) + QByteArray("\x02" "abc", 4) << true;
        QTest::newRow("gone mid-request") << frame(open) + be32(40) + good.left(10) << true;
    }
    void badInputEndsOnlyThatConnection() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hangUp);
        std::unique_ptr<WireClient> other(client());
        other->open();
        other->begin();
        other->execute(QStringLiteral("SQL"),
                       QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("x")});

        QTcpSocket bad;
        bad.connectToHost(QStringLiteral("127.0.0.1"), fx->port());
        QVERIFY(bad.waitForConnected(5000));
        bad.write(bytes);
        QVERIFY(bad.waitForBytesWritten(5000));
        if (hangUp) {
            bad.abort();
        } else {
            // The server answers nothing useful and closes the connection.
            QTRY_VERIFY_WITH_TIMEOUT(bad.state() == QAbstractSocket::UnconnectedState, 5000);
        }
        // The other session and its open transaction live on; new sessions work.
        other->commit();
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'x'")), 1);
        std::unique_ptr<WireClient> fresh(client());
        QCOMPARE(fresh->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    void serverErrorsComeBackAsErrors_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("sql");
        QTest::newRow("bad sql") << "SQL" << "SELEKT nothing";
        QTest::newRow("missing table") << "GOSQL" << "SELECT * FROM KeineTabelle_SJB";
        QTest::newRow("unknown provider") << "SQL_x" << "SELECT 1";
    }
    void serverErrorsComeBackAsErrors() {
        QFETCH(QString, provider);
        QFETCH(QString, sql);
        std::unique_ptr<WireClient> c(client());
        try {
            c->query(provider, sql);
            QFAIL("no error raised");
        } catch (const WireError& e) {
            QVERIFY(!e.message().isEmpty());
        }
        // The session stays usable after an error of a statement.
        QVERIFY(c->isOpen());
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    void missingSettingsFailsEverySession() {
        fx->removeIpIni();
        std::unique_ptr<WireClient> c(client());
        QVERIFY_THROWS_EXCEPTION(WireError, c->open());
        QVERIFY(!c->isOpen());
        fx->writeIpIni();
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    void wrongServerClassIsRefused() {
        std::unique_ptr<WireClient> c(client());
        c->setServerClass(QStringLiteral("TSERVERMETHODS1"));
        c->open();  // matched without regard to case
        c->setServerClass(QStringLiteral("tOther"));
        QVERIFY_THROWS_EXCEPTION(WireError, c->open());
    }

    void transactionInvisibleUntilCommitted() {
        std::unique_ptr<WireClient> a(client()), b(client());
        const QString count = QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = ?");
        a->begin();
        a->execute(QStringLiteral("SQL"),
                   QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("t")});
        QCOMPARE(a->query(QStringLiteral("SQL"), count, {QStringLiteral("t")}).rows[0][0].toInt(), 1);
        QCOMPARE(b->query(QStringLiteral("SQL"), count, {QStringLiteral("t")}).rows[0][0].toInt(), 0);
        a->commit();
        QCOMPARE(b->query(QStringLiteral("SQL"), count, {QStringLiteral("t")}).rows[0][0].toInt(), 1);

        a->begin();
        a->execute(QStringLiteral("SQL"),
                   QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("t")});
        a->rollback();
        QCOMPARE(b->query(QStringLiteral("SQL"), count, {QStringLiteral("t")}).rows[0][0].toInt(), 1);
    }

    void disconnectRollsBackOpenTransaction() {
        std::unique_ptr<WireClient> a(client());
        a->begin();
        a->execute(QStringLiteral("SQL"),
                   QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("gone")});
        a->close();
        QTRY_COMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'gone'")), 0);
        std::unique_ptr<WireClient> b(client());
        b->execute(QStringLiteral("SQL"),
                   QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("next")});
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'next'")), 1);
    }
};

QTEST_MAIN(TstWire)
#include "tst_wire.moc"
