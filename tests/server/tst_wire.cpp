// The transport against bad input, and sessions kept apart.
#include "platform/data/ClientDataSet.h"
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/ServerContainerUnit1.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

using namespace wire;

// Drives a running server over loopback, through WireClient and through bare sockets, and checks
// both the answer and the state of the database afterwards. All tests share one DbFixture, whose
// reset runs before each test function and each data row, so the exact row counts below hold. A
// typical test makes clients, provokes an error or leaves work unfinished, then shows that the
// same session, another one or a new one still works. Tests that change settings or the ini file
// put them back before they end, as later tests use the same server. Cases that depend on the
// database's kind skip themselves on the other.
class TstWire : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // Returns a client that is set up but not connected; the caller owns it, and the tests wrap it
    // in a unique_ptr at once. No open() is needed before the first statement, because a query or
    // a begin on a closed client opens the session itself. Tests call open() only where the
    // opening is what they look at.
    WireClient* client() {
        auto* c = new WireClient;
        c->setHost(QStringLiteral("127.0.0.1"));
        c->setPort(fx->port());
        return c;
    }
    // What the server answers to a text sent as a statement and as a query:
    // its refusal, or "ran".
    static QStringList refusals(WireClient& c, const QString& sql) {
        // The list always ends with two entries, the answer to execute first and the answer to
        // query second. Both calls are tried because a text refused on one path could still pass
        // on the other. If the first one ran, the second still follows on the same session.
        QStringList told;
        for (bool query : {false, true}) {
            try {
                if (query)
                    c.query(QStringLiteral("SQL"), sql);
                else
                    c.execute(QStringLiteral("SQL"), sql);
                told << QStringLiteral("ran");
            } catch (const WireError& e) {
                told << e.message();
            }
        }
        return told;
    }
    // Gives the four length bytes that stand before a frame's payload, most significant byte
    // first: 100 becomes 00 00 00 64. Tests use it to announce a length that does not match the
    // bytes that follow, which frame() would not do.
    static QByteArray be32(quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test calls this before each data row too, not just once for a test function. The bad
    // input test depends on it: each of its rows inserts 'x' and then expects exactly one such
    // row.
    void init() { fx->reset(); }

    void roundTripOfValues() {
        std::unique_ptr<WireClient> c(client());
        // Three kinds of value go out as parameters and come back as columns: text past ASCII, a
        // 64-bit integer and an invalid QVariant, which stands for NULL. The cast gives the middle
        // placeholder an integer type, so the value does not come back as text by accident.
        ResultSet rs = c->query(QStringLiteral("SQL"), QStringLiteral("SELECT ? AS a, CAST(? AS BIGINT) AS b, ? AS c"),
                                {QStringLiteral("维修"), qint64(42), QVariant()});
        QCOMPARE(rs.rows.size(), 1);
        QCOMPARE(rs.rows[0][0].toString(), QStringLiteral("维修"));
        QCOMPARE(rs.rows[0][1].toLongLong(), 42);
        QVERIFY(rs.rows[0][2].isNull());
        // SQL_c is a second provider name the server accepts; SQL_x, used further down, is one it
        // refuses.
        QCOMPARE(c->query(QStringLiteral("SQL_c"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // Each row is a byte sequence written to the socket as it stands. Rows that need a session
    // first put a valid open frame in front, so that the server gets as far as the damaged
    // request; the others fail on the first frame.
    void badInputEndsOnlyThatConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hangUp");  // the client vanishes instead of waiting
        Request q;
        q.op = Op::Query;
        q.provider = QStringLiteral("SQL");
        q.sql = QStringLiteral("SELECT 1");
        const QByteArray good = encodeRequest(q);
        Request o;
        o.op = Op::Open;
        o.serverClass = QStringLiteral("tServerMethods1");
        o.key = InstallSettings::connectionKey();
        const QByteArray open = encodeRequest(o);
        // The length alone is the bad input, as no body follows. 0xFFFFFFF0 is 4294967280, and
        // read as a signed 32-bit number it would be -16, so a limit compared with the wrong
        // signedness would let it through.
        QTest::newRow("oversize length") << be32(0xFFFFFFF0u) << false;
        QTest::newRow("unknown operation") << frame(QByteArray(1, char(99))) << false;
        // The size is given explicitly: one byte, four bytes of ff and the four letters make 9.
        QTest::newRow("garbage payload") << frame(QByteArray("\x02\xff\xff\xff\xffjunk", 9)) << false;
        QTest::newRow("request before open") << frame(good) << false;
        // The valid open comes first, then a query whose last four bytes are replaced by
        // 0x7fffffff, a count of 2147483647 with no values behind it. The server has to notice
        // that the frame is too short for such a count instead of reserving room for it.
        QTest::newRow("huge parameter count") << frame(open) + frame(good.left(good.size() - 4) + be32(0x7fffffff)) << false;
        QTest::newRow("trailing bytes") << frame(open + "xx") << false;
        // The open loses its last 20 bytes, but frame() writes a length that fits what is left, so
        // the framing is right and only the content is short. The valid query behind it must not
        // be answered as if a session existed.
        QTest::newRow("open without the key") << frame(open.left(open.size() - 20)) + frame(good) << false;
        // The literal is split because a hex escape takes every hex digit that follows: without
        // the gap, a, b and c would become part of the escape. The header announces 100 bytes and
        // 4 arrive, so the server is still waiting for 96 when the client goes.
        QTest::newRow("truncated frame, client gone") << be32(100) + QByteArray("\x02" "abc", 4) << true;
        // Here a session exists already when the client goes: the second frame announces 40 bytes
        // and at most 10 of them are sent.
        QTest::newRow("gone mid-request") << frame(open) + be32(40) + good.left(10) << true;
    }
    void badInputEndsOnlyThatConnection() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hangUp);
        std::unique_ptr<WireClient> other(client());
        // This session is opened and has an uncommitted insert before the bad bytes are sent. If
        // the server ended more than the offending connection, the commit further down would fail
        // or the row would not be there.
        other->open();
        other->begin();
        other->execute(QStringLiteral("SQL"),
                       QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("x")});

        QTcpSocket bad;
        // A plain socket is used because WireClient would build well-formed frames. The wait for
        // written bytes matters for the rows that hang up: abort() throws away what Qt still has
        // buffered, so without it the server might see no input at all.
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
    // The text of the error is only required not to be empty, since its wording depends on the
    // database. QFAIL leaves the test function, so the checks after the catch run only when the
    // error was raised. The session is opened by the query itself, and for the unknown provider
    // too it has to outlive the refusal.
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

    // The server is already running when the ini file is taken away, so the test shows that the
    // file is read for a session and not once at the start. The same client object then connects
    // after the file is back: a failed open leaves it usable.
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
        // The client is still open here. The second open() has to throw, which shows that it asks
        // the server again with the new class name instead of returning early because a session
        // exists.
        c->setServerClass(QStringLiteral("tOther"));
        QVERIFY_THROWS_EXCEPTION(WireError, c->open());
    }

    // The count seen goes through fixed steps: inside the transaction a sees 1 while b sees 0,
    // after the commit b sees 1, and after a second insert that is rolled back b still sees 1 and
    // not 2. The second read by b also shows that a reader does not wait for a writer's open
    // transaction.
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
        // The client closes without commit or rollback. The server ends the session in its own
        // time after that, hence the retrying comparison. A count of 0 alone would not prove the
        // rollback, as uncommitted rows are hidden from other connections anyway; the insert by b
        // does, because it needs the write access the abandoned transaction held.
        a->close();
        QTRY_COMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'gone'")), 0);
        std::unique_ptr<WireClient> b(client());
        b->execute(QStringLiteral("SQL"),
                   QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("next")});
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'next'")), 1);
    }

    // Values that do not fit the statement's placeholders are an error of
    // that request, whatever the placeholders' form (a crash once).
    void placeholderMismatch_data() {
        // The rows cover the placeholder forms SQLite knows, with too many values, too few, and
        // values for a text without placeholders. The last row goes through execute, the others
        // through query, so both request paths check the number of values.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("values");
        QTest::addColumn<bool>("execute");
        QTest::newRow("?1 and two values") << "SELECT ?1" << 2 << false;
        QTest::newRow("? and two values") << "SELECT ?" << 2 << false;
        QTest::newRow(":a and two values") << "SELECT :a" << 2 << false;
        QTest::newRow("@a and two values") << "SELECT @a" << 2 << false;
        QTest::newRow("$a and two values") << "SELECT $a" << 2 << false;
        QTest::newRow("none and one value") << "SELECT 1" << 1 << false;
        QTest::newRow("two and one value") << "SELECT ?, ?" << 1 << false;
        QTest::newRow("execute, ?1 and three values")
            << "UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_BeiZhu = ?1" << 3 << true;
    }
    void placeholderMismatch() {
        QFETCH(QString, sql);
        QFETCH(int, values);
        QFETCH(bool, execute);
        std::unique_ptr<WireClient> c(client());
        QVariantList params;
        // The values are v0, v1 and so on. They are plain texts, so that nothing but their number
        // can be wrong.
        for (int i = 0; i < values; ++i) params << QVariant(QStringLiteral("v%1").arg(i));
        try {
            if (execute)
                c->execute(QStringLiteral("SQL"), sql, params);
            else
                c->query(QStringLiteral("SQL"), sql, params);
            // A TransportError is caught on its own and fails the test: the server must answer the
            // mismatch as an error of the request, not drop the connection.
            QFAIL("no error");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const WireError& e) {
            // PostgreSQL refuses some of these texts already when preparing them.
            if (!fx->postgres()) QVERIFY2(e.message().contains(QStringLiteral("参数个数不符")), qPrintable(e.message()));
        }
        // The same session then takes a matching pair of values and returns one row of two
        // columns. rows.value(0) gives an empty row when there is none, so a wrong answer shows up
        // as a size of 0 instead of an index out of range.
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT ?, ?"), {1, 2}).rows.value(0).size(), 2);
    }

    // Only a client with the installation's connection key gets a session;
    // any other is told "拒绝访问" and the connection is closed.
    void wrongConnectionKey_data() {
        QTest::addColumn<QByteArray>("key");
        const QByteArray right = InstallSettings::connectionKey();
        QByteArray wrong = right;
        // Flips the lowest bit of the sixteenth byte: the length stays right and one bit differs,
        // so a comparison that stops early would miss it. The key needs at least 16 bytes for this
        // index. The short and longer rows share their beginning with the right key, so comparing
        // only the common part would wrongly accept them.
        wrong[15] = char(wrong[15] ^ 1);
        QTest::newRow("wrong") << wrong;
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("short") << right.left(8);
        QTest::newRow("longer") << right + 'x';
    }
    // The same key is tried in three ways: by an explicit open, by a deferred open whose refusal
    // arrives with the first query, and by a hand-made open frame on a bare socket. The first two
    // must raise the server's own text and not a TransportError, so the client can tell a refusal
    // from a broken line.
    void wrongConnectionKey() {
        QFETCH(QByteArray, key);
        std::unique_ptr<WireClient> c(client());
        c->setConnectionKey(key);
        try {
            c->open();
            QFAIL("opened");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const WireError& e) {
            QCOMPARE(e.message(), QStringLiteral("拒绝访问"));
        }
        // A deferred open is refused by the request it went out with.
        c->openDeferred();
        try {
            c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1"));
            QFAIL("queried");
        } catch (const TransportError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const WireError& e) {
            QCOMPARE(e.message(), QStringLiteral("拒绝访问"));
        }
        QVERIFY(!c->isOpen());
        QTcpSocket raw;
        raw.connectToHost(QStringLiteral("127.0.0.1"), fx->port());
        QVERIFY(raw.waitForConnected(5000));
        Request o;
        o.op = Op::Open;
        o.serverClass = QStringLiteral("tServerMethods1");
        o.key = key;
        raw.write(frame(encodeRequest(o)));
        QTRY_VERIFY_WITH_TIMEOUT(raw.state() == QAbstractSocket::UnconnectedState, 5000);
        // The socket is read only after it has gone to the unconnected state. Qt keeps the
        // received bytes readable after that, so the whole reply is there by then. This proves the
        // order on the server's side: the refusal is sent first and the connection closed after
        // it.
        FrameBuffer buf;
        buf.append(raw.readAll());
        QByteArray payload;
        QCOMPARE(buf.take(&payload), FrameBuffer::Status::Frame);
        Reply rep;
        QVERIFY(decodeReply(Op::Open, payload, &rep, nullptr));
        QCOMPARE(rep.error, QStringLiteral("拒绝访问"));
    }

    // The open that waits for the session's first request: both answers are
    // read in order, also when the first request is a transaction's begin.
    void deferredOpen() {
        std::unique_ptr<WireClient> c(client());
        // Each open starts with the last connection's close (as openDeferred
        // itself does), and once the server has let that session go: five in
        // a row would meet the cap on one address's sessions while the last
        // ones are still ending.
        for (int i = 0; i < 3; ++i) {
            // In the first round nothing is open yet, so close() has to be harmless on a fresh
            // client.
            c->close();
            QVERIFY(fx->sessionsEnded());
            c->openDeferred();
            QVERIFY(c->isOpen());
            // Each round asks for its own number, 0, 1 and 2. If the answer to the open were taken
            // for the answer to the query, or one were left over from the round before, the value
            // would not match.
            QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT ?"), {i}).rows.value(0).value(0).toInt(), i);
        }
        c->close();
        QVERIFY(fx->sessionsEnded());
        c->openDeferred();
        c->begin();
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 7")).rows.value(0).value(0).toInt(), 7);
        c->commit();
        c->close();
        QVERIFY(fx->sessionsEnded());
        // Here no request follows the open at first: confirmOpen() fetches the waiting answer by
        // itself. The query at the end shows that neither call took or left an answer too many.
        c->openDeferred();
        c->confirmOpen();
        QVERIFY(c->isOpen());
        c->confirmOpen();  // nothing waits any more
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 8")).rows.value(0).value(0).toInt(), 8);
    }

    // A renewed session keeps its connection: the server ends the old session
    // (its transaction rolled back) and starts a new one with the next request.
    void renewEndsSessionOnSameConnection() {
        std::unique_ptr<WireClient> c(client());
        c->open();
        c->begin();
        c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID) VALUES (?)"),
                   {QStringLiteral("renew")});
        c->renew();
        // The count runs in the renewed session. A result of 0 means the insert was rolled back,
        // because had the old transaction simply gone on, this session would see its own
        // uncommitted row.
        QCOMPARE(c->query(QStringLiteral("SQL"),
                          QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_YuanGongID = ?"),
                          {QStringLiteral("renew")})
                     .rows.value(0).value(0).toInt(),
                 0);
        // One session, not two: the old one is gone by the time the first request of the new one
        // has been answered, so no retry is needed.
        QCOMPARE(fx->activeSessions(), 1);
        c->begin();  // the new session may open its own transaction
        c->rollback();
    }

    // A connection the server closed meanwhile (here: a transaction left
    // open too long) is replaced by the renewal.
    void renewReplacesClosedConnection() {
        // A limit of 0.2 seconds lets the server end the idle transaction quickly; the wait below
        // allows up to 5 seconds for it. The override is taken back before the renewal, so that
        // the new session does not run under the short limit.
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("IdleTransactionSeconds"), QStringLiteral("0.2"));
        std::unique_ptr<WireClient> c(client());
        c->open();
        c->begin();
        QTRY_COMPARE_WITH_TIMEOUT(fx->activeSessions(), 0, 5000);
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("IdleTransactionSeconds"), QString());
        c->renew();
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 5")).rows.value(0).value(0).toInt(), 5);
        QCOMPARE(fx->activeSessions(), 1);
    }

    void noKeyNoListening() {
        // The server under test is a second one beside the fixture's. Port 0 lets the system
        // choose a free port, so a failure to listen cannot come from a port in use. The inner
        // block destroys this server before the test settings, with the key, are installed again
        // for the tests that follow.
        InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("LianJieMiYao"), QString());
        {
            TServerContainer1 server(fx->dir(), QHostAddress::LocalHost, 0);
            QVERIFY(!server.isListening());
            QVERIFY2(server.errorString().contains(QStringLiteral("install.ini")) &&
                         server.errorString().contains(QStringLiteral("LianJieMiYao")),
                     qPrintable(server.errorString()));
        }
        DbFixture::installTestSettings();
    }

    // SQL reaches nothing but the shop's database file.
    void fileStatementsAreRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("attach") << "ATTACH DATABASE '%1' AS other";
        QTest::newRow("vacuum into") << "VACUUM INTO '%1'";
        QTest::newRow("writable schema") << "PRAGMA writable_schema = ON";
        QTest::newRow("journal mode") << "PRAGMA journal_mode = DELETE";
        QTest::newRow("synchronous") << "PRAGMA synchronous = OFF";
        QTest::newRow("checkpoint") << "PRAGMA wal_checkpoint(TRUNCATE)";
    }
    void fileStatementsAreRefused() {
        if (fx->postgres()) QSKIP("SQLite's file statements; PostgreSQL leaves them to the login's rights");
        QFETCH(QString, sql);
        const QString other = QDir(fx->dir()).filePath(QStringLiteral("other.db"));
        std::unique_ptr<WireClient> c(client());
        QVERIFY_THROWS_EXCEPTION(WireError, c->execute(QStringLiteral("SQL"), sql.arg(other)));
        // An exception alone would not be enough, since a statement could create the file and fail
        // afterwards.
        QVERIFY(!QFile::exists(other));
        QVERIFY(c->isOpen());
        // Reading the catalog and the settings stays possible.
        QVERIFY(c->query(QStringLiteral("SQL"), QStringLiteral("PRAGMA table_info(YGJL_YuanGongCaoZuoJiLu_SJB)")).rows.size() > 5);
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("PRAGMA journal_mode")).rows.value(0).value(0).toString(),
                 QStringLiteral("wal"));
        // In SQLite 2 means FULL; had the refused statement run, 0 for OFF would be read here.
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("PRAGMA synchronous")).rows.value(0).value(0).toLongLong(), 2);
        // Temporary storage stays within SQLite's heap limit.
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("PRAGMA temp_store")).rows.value(0).value(0).toLongLong(), 2);
    }

    // A connection whose settings cannot be made is no session.
    void damagedDatabaseFileRefusesSession() {
        if (fx->postgres()) QSKIP("the SQLite file case");
        QFile bad(QDir(fx->dir()).filePath(QStringLiteral("bad.db")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // These 4096 bytes carry no SQLite header. SQLite opens such a file without complaint and
        // reports it only at the first access, so the error appears when the server makes the
        // connection's settings. The file is closed before the ini file points to it, so that the
        // bytes are written.
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        fx->writeIpIni(QStringLiteral("bad.db"));
        std::unique_ptr<WireClient> c(client());
        QVERIFY_THROWS_EXCEPTION(WireError, c->open());
        fx->writeIpIni();
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // A session that ends hands its connection on rolled back and clean.
    void nextSessionFindsNothingLeft() {
        const QString insert = QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)");
        // Three rounds, so that a connection the server keeps for reuse is handed on more than
        // once, also from the second client of one round to the first of the next.
        for (int round = 0; round < 3; ++round) {
            std::unique_ptr<WireClient> a(client());
            // Clients make no tables, temporary ones neither.
            QVERIFY_THROWS_EXCEPTION(WireError, a->execute(QStringLiteral("SQL"), QStringLiteral("CREATE TEMP TABLE qv_left (a INTEGER)")));
            a->begin();
            a->execute(QStringLiteral("SQL"), insert, {QStringLiteral("left")});
            a->close();
            // The next client may start only once the session has ended on the server; before that
            // it could not be given the connection that session used, and the test would prove
            // nothing.
            QTRY_COMPARE(fx->activeSessions(), 0);
            std::unique_ptr<WireClient> b(client());
            QCOMPARE(b->query(QStringLiteral("SQL"), QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = ?"),
                              {QStringLiteral("left")}).rows.value(0).value(0).toInt(), 0);
            QVERIFY_THROWS_EXCEPTION(WireError, b->query(QStringLiteral("SQL"), QStringLiteral("SELECT * FROM qv_left")));
            b->begin();  // no transaction is left open either
            b->rollback();
        }
    }

    // A client text is one statement of the kinds the windows send; nothing
    // of a refused one runs, and the session goes on.
    void refusedStatements_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("pgOnly");
        // These two texts leave traces that the test can count: ins would add a row 'refused', and
        // del would remove the row 'kept' that the test puts in first.
        const QString ins = QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('refused')");
        const QString del = QStringLiteral("DELETE FROM YGJL_YuanGongCaoZuoJiLu_SJB");
        QTest::newRow("two statements") << ins + QStringLiteral("; SELECT 1/0") << false;
        // The first semicolon belongs to the text 'refused;' and the second one ends the
        // statement. A check that looks only at the first semicolon, or skips everything once it
        // has met a quote, would overlook the DELETE.
        QTest::newRow("two, a semicolon quoted") << QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('refused;'); ") + del << false;
        QTest::newRow("two, a comment between") << ins + QStringLiteral(" /* ; */ ; -- x\n") + del << false;
        QTest::newRow("set") << "SET statement_timeout = 0" << false;
        QTest::newRow("reset") << "RESET ALL" << false;
        QTest::newRow("lock") << "LOCK TABLE YGJL_YuanGongCaoZuoJiLu_SJB IN ACCESS EXCLUSIVE MODE" << false;
        QTest::newRow("begin") << "BEGIN" << false;
        QTest::newRow("commit") << "COMMIT" << false;
        QTest::newRow("savepoint outside a transaction") << "SAVEPOINT s1" << false;
        QTest::newRow("create with a default")
            << "CREATE TABLE T_Default_SJB (A TEXT DEFAULT (printf('%.*c', 16000000, 'x')))" << false;
        QTest::newRow("create temporary") << "CREATE TEMP TABLE T_Temp (A INTEGER)" << false;
        QTest::newRow("drop") << "DROP TABLE YGJL_YuanGongCaoZuoJiLu_SJB" << false;
        QTest::newRow("alter") << "ALTER TABLE YGJL_YuanGongCaoZuoJiLu_SJB ADD COLUMN X_Extra TEXT" << false;
        QTest::newRow("advisory lock") << "SELECT pg_advisory_lock(5)" << true;
        QTest::newRow("advisory lock, quoted name") << "SELECT \"pg_try_advisory_lock\"(5)" << true;
        QTest::newRow("advisory lock, schema") << "SELECT pg_catalog.pg_advisory_lock_shared(5)" << true;
        QTest::newRow("end other sessions")
            << "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = current_user" << true;
        QTest::newRow("cancel") << "SELECT pg_cancel_backend(1)" << true;
        QTest::newRow("set_config") << "SELECT set_config('statement_timeout', '0', false)" << true;
        QTest::newRow("sleep") << "SELECT pg_sleep(1)" << true;
        QTest::newRow("text run as a query") << "SELECT query_to_xml('SELECT pg_advisory_lock(5)', true, false, '')" << true;
        QTest::newRow("text run by a text search") << "SELECT ts_rewrite('a'::tsquery, 'SELECT pg_advisory_lock(5)')" << true;
        QTest::newRow("a function of neither kind") << "SELECT md5(C_BeiZhu) FROM YGJL_YuanGongCaoZuoJiLu_SJB" << true;
        QTest::newRow("select into") << "SELECT C_BeiZhu INTO T_Copy FROM YGJL_YuanGongCaoZuoJiLu_SJB" << true;
        // The dollar-quoted text holds a single quote. Read without knowledge of dollar quotes,
        // that quote would open a text and hide the semicolon and the DELETE behind it.
        QTest::newRow("two, dollar quoted") << QStringLiteral("SELECT $q$ ' $q$; ") + del << true;
        // PostgreSQL receives E'\'' here, a text of one quote that ends before the semicolon. If
        // the backslash were taken as an ordinary character, the two quotes after it would count
        // as a doubled quote and the text would seem to run on to the quote before x, covering the
        // DELETE.
        QTest::newRow("two, escape string") << QStringLiteral("SELECT E'\\'' ; ") + del + QStringLiteral("; SELECT 'x'") << true;
        // In a U& name \005f is the underscore, so PostgreSQL reads pg_sleep although the text
        // nowhere spells it.
        QTest::newRow("unicode name") << "SELECT U&\"pg\\005fsleep\"(1)" << true;
        // PostgreSQL ends a line comment at a carriage return as well as at a line feed, so the
        // call after it is live. A check that waits for the line feed would take the call for part
        // of the comment.
        QTest::newRow("after a comment ended by a return") << "SELECT 1 --\r, pg_sleep(1)" << true;
        QTest::newRow("returning") << ins + QStringLiteral(" RETURNING ID") << true;
        QTest::newRow("returning from a with") << "WITH d AS (" + del + " RETURNING ID) SELECT COUNT(*) FROM d" << true;
        QTest::newRow("text not closed") << "SELECT 'x" << false;
        QTest::newRow("parenthesis not closed") << "SELECT (1" << false;
    }
    void refusedStatements() {
        QFETCH(QString, sql);
        QFETCH(bool, pgOnly);
        if (pgOnly && !fx->postgres()) QSKIP("PostgreSQL's own functions and forms");
        fx->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('kept')"));
        std::unique_ptr<WireClient> c(client());
        // The text is sent as a statement and as a query, and both must be refused with a reason.
        // The counts after it are taken through the fixture and show that not even the first of
        // two statements ran.
        for (const QString& told : refusals(*c, sql))
            QVERIFY2(!told.isEmpty() && told != QLatin1String("ran"), qPrintable(sql));
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'refused'")), 0);
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'kept'")), 1);
        QVERIFY(c->isOpen());
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT COUNT(*) FROM YGJL_YuanGongCaoZuoJiLu_SJB")).rows.size(), 1);
        // The server's own statements are not the client's: a transaction still opens.
        c->begin();
        c->rollback();
    }

    // A statement hidden in a text that a function would run never runs:
    // the write turn, the key sequence and the other sessions stay as they
    // were, and another workstation's bracket goes through.
    void textsRunByFunctionsNeverRun_data() {
        // The loop makes six rows, three hidden statements in each of two functions that run a
        // text. The hidden texts contain single quotes; the $q$ around them saves doubling these.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("told");  // how the answer begins
        const QString call = QStringLiteral("不允许在语句中调用函数");
        const QStringList hidden = {
            QStringLiteral("SELECT pg_advisory_lock(349340911956)"),
            QStringLiteral("SELECT setval(pg_get_serial_sequence('ygjl_yuangongcaozuojilu_sjb', 'id'), 1)"),
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid()")};
        const char* names[] = {"lock", "sequence", "other sessions"};
        for (int i = 0; i < hidden.size(); ++i) {
            QTest::addRow("text search, %s", names[i])
                << QStringLiteral("SELECT ts_rewrite('a'::tsquery, $q$%1$q$)").arg(hidden.at(i)) << call;
            QTest::addRow("xml, %s", names[i])
                << QStringLiteral("SELECT query_to_xml($q$%1$q$, true, false, '')").arg(hidden.at(i)) << call;
        }
        // A character past ASCII before a dollar quote is part of a name to
        // PostgreSQL: the "quote" never opens, and the text never leaves the
        // reply's size check around it.
        const QString out = QStringLiteral("SELECT 1 AS \u00a0$q$ ) qv_r; %1; SELECT * FROM (SELECT 1 AS \u00a0$q$a");
        // The text put in for %1 lands between ") qv_r;", which would close a surrounding
        // parenthesis, and a new SELECT that opens one again. Pasted whole into the size check, it
        // would therefore read as three complete statements with the UPDATE in the middle.
        QTest::newRow("out of the size check, update")
            << out.arg(QStringLiteral("UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_BeiZhu = 'changed'")) << "语句有错误";
        QTest::newRow("out of the size check, drop") << out.arg(QStringLiteral("DROP TABLE YGJL_YuanGongCaoZuoJiLu_SJB"))
                                                     << "语句有错误";
        QTest::newRow("out of the size check, make")
            << out.arg(QStringLiteral("CREATE TABLE qv_made (a int)")) << "语句有错误";
        // The other way round: the ideographic space makes each $q$ the end of a column name, so
        // the lock call between them is live, although it looks like the inside of a dollar quote.
        QTest::newRow("a call beside names ending in a dollar")
            << QStringLiteral("SELECT 1 AS \u3000$q$, pg_advisory_lock(349340911956) AS \u3000$q$") << call;
        // PostgreSQL accepts (value).name as another way to write name(value), so this is a call
        // with no parenthesis after the function's name. It is refused as a form, hence the
        // different beginning of the answer.
        QTest::newRow("field notation, lock") << "SELECT (349340911956::bigint).pg_advisory_lock" << "语句中有不支持的写法";
        QTest::newRow("field notation, sequence")
            << "SELECT (CAST('ygjl_yuangongcaozuojilu_sjb_id_seq' AS regclass)).nextval" << "语句中有不支持的写法";
        // After AS the word not is a column name. It must not keep the check from seeing the call
        // before it.
        QTest::newRow("a call named AS not") << "SELECT pg_advisory_lock(349340911956) AS not" << call;
    }
    void textsRunByFunctionsNeverRun() {
        QFETCH(QString, sql);
        QFETCH(QString, told);
        if (!fx->postgres()) QSKIP("PostgreSQL's functions");
        const QString log = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
        // Two inserts move the sequence to at least 2. The hidden setval would put it back to 1,
        // which could not be noticed if it stood at 1 already; the check that last is above 1
        // guards this. Reading last_value does not advance the sequence.
        for (int i = 0; i < 2; ++i) fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('before')").arg(log));
        const QString sequence =
            fx->scalar(QStringLiteral("SELECT pg_get_serial_sequence('ygjl_yuangongcaozuojilu_sjb', 'id')")).toString();
        const qint64 last = fx->scalar(QStringLiteral("SELECT last_value FROM ") + sequence).toLongLong();
        QVERIFY(last > 1);
        const QString tables = QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                                              "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
        const int tablesBefore = fx->scalar(tables).toInt();
        // This session is opened and used before the texts are sent, so that there is a live
        // database connection for the hidden pg_terminate_backend to hit.
        std::unique_ptr<WireClient> other(client());
        QCOMPARE(other->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        std::unique_ptr<WireClient> c(client());
        for (const QString& answer : refusals(*c, sql)) QVERIFY2(answer.startsWith(told), qPrintable(answer));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT last_value FROM ") + sequence).toLongLong(), last);
        // Counts the advisory locks held in this database by any connection. With none left, the
        // write turn is free as well, which the bracket of the other client then confirms in
        // practice.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                                            "WHERE l.locktype = 'advisory' AND d.datname = current_database()")).toInt(), 0);
        QCOMPARE(fx->scalar(tables).toInt(), tablesBefore);
        QCOMPARE(fx->count(log, QStringLiteral("C_BeiZhu = 'before'")), 2);
        QCOMPARE(other->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        other->begin();
        other->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES ('through')").arg(log));
        other->commit();
        QCOMPARE(fx->count(log, QStringLiteral("C_BeiZhu = 'through'")), 1);
        QVERIFY(c->isOpen());
    }

    // SHOW reads a setting: it does not wait for the write turn another
    // workstation holds.
    void showWhileAnotherHoldsTheTurn() {
        if (!fx->postgres()) QSKIP("PostgreSQL's SHOW");
        std::unique_ptr<WireClient> a(client()), b(client());
        a->begin();
        // The transaction stays open while b asks, and everything runs in one thread. If SHOW
        // waited for the turn, the rollback that gives it back could not be reached until that
        // wait had failed.
        a->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('held')"));
        QCOMPARE(b->query(QStringLiteral("SQL"), QStringLiteral("SHOW statement_timeout")).rows.size(), 1);
        a->rollback();
    }

    // What the windows send stays allowed: semicolons and keywords inside
    // texts, a closing semicolon, savepoints within a transaction.
    void allowedStatements() {
        std::unique_ptr<WireClient> c(client());
        const QString sql = QStringLiteral("SQL");
        // The stored text is compared later character by character, so the check must neither cut
        // at the semicolon nor strip what looks like a comment. The two spaces and the semicolon
        // after the parenthesis are the closing form that is allowed.
        c->execute(sql, QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('a;b -- DROP /* x')  ;"));
        c->execute(sql, QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES (?)"), {QStringLiteral("SET x; BEGIN")});
        c->begin();
        // ROLLBACK TO undoes the insert but keeps the savepoint, so RELEASE still finds it. The
        // commit then succeeds with nothing from the part that was undone.
        c->execute(sql, QStringLiteral("SAVEPOINT qv_number"));
        c->execute(sql, QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('undone')"));
        c->execute(sql, QStringLiteral("ROLLBACK TO SAVEPOINT qv_number"));
        c->execute(sql, QStringLiteral("RELEASE SAVEPOINT qv_number"));
        c->commit();
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'a;b -- DROP /* x'")), 1);
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'SET x; BEGIN'")), 1);
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'undone'")), 0);
        // The dollar-quoted semicolon and the escaped quote join to the two characters ;' and
        // neither of them may be read as the end of a statement or the start of a text.
        if (fx->postgres())
            QCOMPARE(c->query(sql, QStringLiteral("SELECT $t$;$t$ || E'\\'' AS v")).rows.value(0).value(0).toString(), QStringLiteral(";'"));
    }

    // A query's columns, rows and their order come back as the text says,
    // in every form a reading text takes (on PostgreSQL the server puts each
    // row through its size check in the database).
    void rowsAsTheTextSays_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");  // names | rows, a value by ',' and a row by ';'
        QTest::addColumn<bool>("pgOnly");
        // Four values, unsorted and with 1 twice, so that a lost order or a dropped duplicate
        // shows. Sorted they are 1, 1, 2, 3: OFFSET 1 with LIMIT 2 gives 1;2, and the descending
        // order with a limit of 2 gives 3;2.
        const QString v = QStringLiteral("WITH v(x) AS (VALUES (1), (3), (2), (1)) ");
        QTest::newRow("order by") << v + "SELECT x FROM v ORDER BY x DESC" << QVariantList() << "x|3;2;1;1" << false;
        QTest::newRow("distinct") << v + "SELECT DISTINCT x FROM v ORDER BY x" << QVariantList() << "x|1;2;3" << false;
        QTest::newRow("union all") << "SELECT 2 AS a UNION ALL SELECT 1 UNION ALL SELECT 2 ORDER BY a" << QVariantList() << "a|1;2;2"
                               << false;
        QTest::newRow("limit and offset") << v + "SELECT x FROM v ORDER BY x LIMIT 2 OFFSET 1" << QVariantList() << "x|1;2" << false;
        QTest::newRow("limit by value") << v + "SELECT x FROM v ORDER BY x DESC LIMIT ?" << QVariantList{2} << "x|3;2" << false;
        QTest::newRow("one name twice") << "SELECT 1 AS a, 2 AS a" << QVariantList() << "a,a|1,2" << false;
        QTest::newRow("values") << "SELECT ? AS p, ? AS q" << QVariantList{QStringLiteral("维修"), 7} << "p,q|维修,7" << false;
        QTest::newRow("with recursive")
            << "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4) SELECT x FROM c ORDER BY x DESC"
            << QVariantList() << "x|4;3;2;1" << false;
        QTest::newRow("closing semicolon") << "SELECT 1 AS a ;  " << QVariantList() << "a|1" << false;
        // The comment runs to the end of the line, so anything the server puts behind the text,
        // such as a closing parenthesis, has to start on a new line.
        QTest::newRow("closing comment") << "SELECT 1 AS a -- done" << QVariantList() << "a|1" << false;
        QTest::newRow("values list") << "VALUES (1, 'a'), (2, 'b')" << QVariantList() << "column1,column2|1,a;2,b" << false;
        QTest::newRow("a column named as the check's row") << "SELECT 1 AS qv_r, 'b' AS b" << QVariantList() << "qv_r,b|1,b" << false;
        QTest::newRow("for update")
            << "SELECT C_BeiZhu FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = ? ORDER BY C_BeiZhu FOR UPDATE"
            << QVariantList{QStringLiteral("r")} << "c_beizhu|r" << true;
        QTest::newRow("parenthesised union")
            << "(SELECT 1 AS a) UNION ALL (SELECT 2) ORDER BY a DESC" << QVariantList() << "a|2;1" << true;
        QTest::newRow("closing semicolon and comment") << "SELECT 1 AS a; -- done" << QVariantList() << "a|1" << true;
        QTest::newRow("with, no values")
            << "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3) (SELECT x FROM c ORDER BY x DESC)"
            << QVariantList() << "x|3;2;1" << true;
    }
    void rowsAsTheTextSays() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        QFETCH(bool, pgOnly);
        if (pgOnly && !fx->postgres()) QSKIP("a form of PostgreSQL's");
        fx->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('r')"));
        std::unique_ptr<WireClient> c(client());
        const ResultSet rs = c->query(QStringLiteral("SQL"), sql, params);
        QStringList names, rows;
        // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so the
        // names are compared in lower case; the expected texts are written that way.
        for (const Column& col : rs.columns) names << col.name.toLower();
        for (const auto& row : rs.rows) {
            QStringList values;
            for (const QVariant& value : row) values << value.toString();
            rows << values.join(QLatin1Char(','));
        }
        // Builds the form used in the data rows: two columns qv_r and b with the values 1 and b
        // give "qv_r,b|1,b". A result without rows would end at the bar.
        QCOMPARE(names.join(QLatin1Char(',')) + QLatin1Char('|') + rows.join(QLatin1Char(';')), expected);
    }

    // A connection PostgreSQL ended is opened again by the server: at most
    // one request is told so, with a text, and the next ones work.
    void endedConnectionIsReopened() {
        if (!fx->postgres()) QSKIP("PostgreSQL ends connections of its own");
        std::unique_ptr<WireClient> c(client());
        // Makes sure the server holds a database connection for this session, as the next line
        // requires that at least one was ended.
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        QVERIFY(fx->endServerConnections() > 0);
        // Either outcome is accepted here: the query may be answered on a new connection or fail
        // with the text about the interruption. There is no QFAIL in the block for that reason.
        try {
            c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1"));
        } catch (const WireError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("连接已中断")), qPrintable(e.message()));
        }
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 2")).rows.value(0).value(0).toInt(), 2);
        c->begin();
        c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('lost')"));
        QVERIFY(fx->endServerConnections() > 0);
        // The transaction went with the connection: nothing runs outside it
        // until the client ends it.
        QVERIFY_THROWS_EXCEPTION(WireError, c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('lost')")));
        // The second attempt matters. By now the server could have a new connection, and an insert
        // run there would be committed by itself, outside the transaction the client believes it
        // is in.
        QVERIFY_THROWS_EXCEPTION(WireError, c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('lost')")));
        // The commit has to fail, or the client would take the lost insert for saved. It also ends
        // the broken transaction on the client's side, after which the next query works again.
        QVERIFY_THROWS_EXCEPTION(WireError, c->commit());
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'lost'")), 0);
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 3")).rows.value(0).value(0).toInt(), 3);
    }

    // PostgreSQL answers COMMIT after a failed statement with a rollback.
    void commitAfterFailedStatementFails() {
        if (!fx->postgres()) QSKIP("a failed statement leaves SQLite's transaction usable");
        std::unique_ptr<WireClient> c(client());
        c->begin();
        c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('kept?')"));
        // Fails in the database (a text that is no number), not at the server's check.
        QVERIFY_THROWS_EXCEPTION(WireError, c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (ID) VALUES (CAST('x' AS BIGINT))")));
        // PostgreSQL reports no error for this COMMIT, only that it rolled back. The server has to
        // turn that into an error, since otherwise the client would believe the first insert was
        // kept.
        QVERIFY_THROWS_EXCEPTION(WireError, c->commit());
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'kept?'")), 0);
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
    }

    // A write crossing an open transaction comes back as a conflict the
    // client can tell from other errors, and the work is undone. Sessions
    // of the server wait for the transaction's turn instead: the crossing
    // write here comes from a connection of its own to the database.
    void crossingWriteIsAConflict() {
        if (!fx->postgres()) QSKIP("SQLite's writer holds the others until its commit");
        const QString sql = QStringLiteral("SQL");
        std::unique_ptr<WireClient> a(client());
        a->execute(sql, QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu, C_ChuLiJieGuo) VALUES ('row', '0')"));
        a->begin();
        // The read comes before the crossing update, so that the transaction has already seen the
        // row with '0' when the fixture changes it to 'b'. The update that follows then builds on
        // an outdated state, which is what makes it a conflict.
        a->query(sql, QStringLiteral("SELECT C_ChuLiJieGuo FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_BeiZhu = 'row'"));
        fx->exec(QStringLiteral("UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_ChuLiJieGuo = 'b' WHERE C_BeiZhu = 'row'"));
        try {
            a->execute(sql, QStringLiteral("UPDATE YGJL_YuanGongCaoZuoJiLu_SJB SET C_ChuLiJieGuo = 'a' WHERE C_BeiZhu = 'row'"));
            QFAIL("no conflict raised");
        } catch (const ConflictError& e) {
            QCOMPARE(e.message(), QStringLiteral("其它工作站正在处理相同的数据，请稍后重试"));
        }
        a->rollback();
        // The value is the one written from outside: the transaction's 'a' was neither saved nor
        // written over it.
        QCOMPARE(fx->field(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("C_BeiZhu"),
                           QStringLiteral("row")),
                 QStringLiteral("b"));
        // An error of another kind stays a plain error.
        QVERIFY_THROWS_EXCEPTION(WireError, a->query(sql, QStringLiteral("SELEKT 1")));
        // The check above is content with a WireError and does not look closer. Here ConflictError
        // is caught first, so a syntax error reported as a conflict fails the test.
        try {
            a->query(sql, QStringLiteral("SELEKT 1"));
        } catch (const ConflictError&) {
            QFAIL("a syntax error told as a conflict");
        } catch (const WireError&) {
        }
    }
};

// The generated main creates the Qt application object before the tests run. The retrying checks
// process events while they wait, and the bare sockets notice through these that the server has
// closed the connection.
QTEST_MAIN(TstWire)
#include "tst_wire.moc"
