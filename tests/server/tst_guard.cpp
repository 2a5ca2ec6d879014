// What a session's connection refuses to do, and what it keeps of a session.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/SessionDb.h"
#include "server/SqliteGuard.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace wire;

namespace {

// The table most tests here write to. A table name can't be bound as a value, so it is spliced
// into each text with arg() or in place of {T}, and rows are then told apart by a marker in
// another column.
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// The whole schema as a connection sees it, its temporary objects as well.
QString schemaOf(const QSqlDatabase& db) {
    // Joins type, name and SQL of every schema object into one string, so two schemas compare with
    // a single QCOMPARE. The coalesce matters: sql is NULL for SQLite's automatic indexes, and
    // NULL joined with || makes the whole x NULL, which group_concat skips. The inner ORDER BY
    // keeps the text the same from call to call. A failure comes back as a text starting with
    // "error: ", which the caller catches by looking for a known table name.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT group_concat(x, '|') FROM (SELECT type || name || coalesce(sql, '') AS x "
                               "FROM sqlite_master UNION ALL SELECT 'temp' || type || name FROM temp.sqlite_master "
                               "ORDER BY 1)")) ||
        !q.next())
        return QStringLiteral("error: ") + sqlErrorText(q.lastError());
    return q.value(0).toString();
}

}  // namespace

// Checks the limits put on a session at three depths: through a wire client and the running
// server, through a SessionDb acquired directly on the fixture's directory, and on bare SQLite
// connections with and without the guard. One DbFixture serves all tests, and its own connection
// seeds and counts rows without the bounds a client meets, which is how rows longer than the bound
// get in. Most tests are data driven, and those about one engine's own features skip on the other.
// Tests that count rows first delete them or reset the fixture, since nothing else does so between
// tests.
class TstGuard : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // Each call gives a client with a session of its own, owned by the caller. The scope of the
    // returned pointer therefore decides when the session ends, and several tests use inner blocks
    // for just that.
    std::unique_ptr<WireClient> client() { return fx->wireClient(60000); }

private slots:
    // Built once for all tests, not per test: rows and overrides left by one test are still there
    // for the next.
    void initTestCase() { fx = new DbFixture; }
    // Each test's sessions once the last test's have ended: rows follow each
    // other faster than the server may end a closed client's session, and
    // one address has a cap on its sessions.
    void init() { QVERIFY(fx->sessionsEnded()); }
    void cleanupTestCase() {
        delete fx;
        // idleTransactionLimitOnEveryConnection leaves the override of its last row in place; this
        // sets the same value as its default row does.
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("DbIdleTransactionSeconds"), QString());
    }

    // What a text's program weighs is kept for every session of the
    // process, yet it is the program's where the text runs: the same text
    // over a view that makes three copies of each value weighs more, in the
    // same file once its schema changed, and in another file at the same
    // schema version.
    void programWeightFollowsTheSchema() {
        // Declared first so that it is destroyed last, after the connections to the files inside
        // it are closed and removed.
        QTemporaryDir dir;
        const QString sql = QStringLiteral("SELECT a FROM t");
        // Opens a file named after its connection and runs the schema one statement at a time. Any
        // failure returns an invalid database, so the single isOpen check below covers opening and
        // schema alike.
        const auto open = [&](const QString& name, const QStringList& schema) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir.filePath(name + QStringLiteral(".db")));
            if (!db.open()) return QSqlDatabase();
            QSqlQuery q(db);
            for (const QString& s : schema)
                if (!q.exec(s)) return QSqlDatabase();
            return db;
        };
        // Runs after plain, viewed and the query are destroyed, because they are declared later.
        // removeDatabase needs that order: Qt warns and leaves queries unusable if a handle to the
        // connection still exists.
        const auto closed = qScopeGuard([] {
            for (const char* name : {"plain", "viewed"}) QSqlDatabase::removeDatabase(QString::fromLatin1(name));
        });
        const QString view = QStringLiteral("CREATE VIEW t AS SELECT a || a || a AS a FROM u");
        // Table u looks idle in this file but has two uses. It makes two schema statements here as
        // in the other file, so both stand at the same schema version, and it is what the view
        // reads once it replaces t further down.
        QSqlDatabase plain = open(QStringLiteral("plain"),
                                  {QStringLiteral("CREATE TABLE t (a TEXT)"), QStringLiteral("CREATE TABLE u (a TEXT)")});
        QSqlDatabase viewed = open(QStringLiteral("viewed"), {QStringLiteral("CREATE TABLE u (a TEXT)"), view});
        QVERIFY(plain.isOpen() && viewed.isOpen());
        // The weight of the plain column read is the yardstick for all that follows, so it must be
        // a real, positive number before anything is compared with it.
        const qint64 table = programWork(sqliteHandle(plain), sql);
        QVERIFY(table > 0);
        QVERIFY2(programWork(sqliteHandle(viewed), sql) > table, "another file");
        // Asked again after the same text was weighed in the other file: this file's answer must
        // not have been replaced by that one.
        QCOMPARE(programWork(sqliteHandle(plain), sql), table);
        QSqlQuery q(plain);
        // The view takes the dropped table's name, so the unchanged text now reads u through three
        // joined copies, on the same open connection. A weight kept from before the change would
        // come out equal to table and fail the next check.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE t")) && q.exec(view));
        QVERIFY2(programWork(sqliteHandle(plain), sql) > table, "a changed schema");
        plain.close();
        viewed.close();
    }

    // Each in a session of its own: the server answers the next one.
    void hostileStatementRefused_data() {
        // sqliteOnly marks rows that use functions or modules PostgreSQL does not have; the others
        // must be refused on both engines.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("sqliteOnly");
        QTest::newRow("tokenizer address") << QStringLiteral("SELECT hex(fts3_tokenizer('simple'))") << true;
        QTest::newRow("tokenizer planted")
            << QStringLiteral("SELECT fts3_tokenizer('probe', x'4141414141414141')") << true;
        QTest::newRow("fts3 table")
            << QStringLiteral("CREATE VIRTUAL TABLE temp.probe_t USING fts3(a, tokenize=probe)") << true;
        QTest::newRow("fts4 table") << QStringLiteral("CREATE VIRTUAL TABLE probe_f USING fts4(a)") << true;
        QTest::newRow("rtree table") << QStringLiteral("CREATE VIRTUAL TABLE probe_r USING rtree(id, a, b)") << true;
        QTest::newRow("extension") << QStringLiteral("SELECT load_extension('/tmp/probe.so')") << true;
        // 999,000,000 bytes is just under SQLite's default limit of 1,000,000,000 for one value,
        // so SQLite by default would go on to build it. The refusal has to come from the server's
        // own bound.
        QTest::newRow("large blob") << QStringLiteral("SELECT zeroblob(999000000)") << false;
        QTest::newRow("large text") << QStringLiteral("SELECT printf('%.*c', 999000000, 'x')") << false;
        // In SQLite format and printf are one function under two names, so a refusal that knew
        // only one of them would miss this row.
        QTest::newRow("large text, other name") << QStringLiteral("SELECT format('%.*c', 999000000, 'x')") << false;
        // The literal alone is 1,048,577 characters, one more than 1 MiB, before the words around
        // it are counted.
        QTest::newRow("long statement")
            << QStringLiteral("SELECT '%1'").arg(QString((1 << 20) + 1, QLatin1Char('x'))) << false;
        // One call costs a text's length times another's, past any interrupt.
        QTest::newRow("instr") << QStringLiteral("SELECT instr('abc', 'b')") << false;
        QTest::newRow("replace") << QStringLiteral("SELECT replace('abc', 'b', 'c')") << false;
        QTest::newRow("glob") << QStringLiteral("SELECT 'abc' GLOB '*b*'") << false;
        // It is the second argument, the set of characters, that gets this refused. A trim of one
        // value stays allowed and is compared with SQLite's in ownFunctionsAnswerAsSqlites.
        QTest::newRow("trim of a set") << QStringLiteral("SELECT trim('abc', 'ab')") << false;
        // 259 plain characters and no wildcard: one over the 258 that likePatternBounded shows to
        // be accepted.
        QTest::newRow("long LIKE pattern")
            << QStringLiteral("SELECT 'a' LIKE '%1'").arg(QString(259, QLatin1Char('a'))) << false;
    }
    // A refusal must cost the client its statement and nothing more. The same session answers
    // SELECT 1 straight afterwards, and once that session's block has ended a new one answers
    // SELECT 2.
    void hostileStatementRefused() {
        QFETCH(QString, sql);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly && fx->postgres()) QSKIP("SQLite's own functions");
        {
            auto c = client();
            try {
                c->execute(QStringLiteral("SQL"), sql);
                QFAIL("no error");
            } catch (const WireError& e) {
                // Only the presence of a message is checked, since the rows are refused for
                // different reasons; likePatternBounded compares the exact words for a long
                // pattern.
                QVERIFY(!e.message().isEmpty());
            }
            QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT 1")).rows.size(), 1);
        }
        QCOMPARE(client()->query(QStringLiteral("SQL"), QStringLiteral("SELECT 2")).rows.size(), 1);
        // Every row that would add a table to the main schema names it probe_ something, so one
        // pattern finds whatever a refused statement left behind. A new row of that kind should
        // keep the prefix.
        if (!fx->postgres())
            QCOMPARE(fx->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'probe%'")).toInt(), 0);
    }

    // A search's pattern is a search box's 256 characters and the two
    // wildcards around them, typed in any script and matched as SQLite and
    // PostgreSQL match it; a longer one is told in the box's words.
    void likePatternBounded_data() {
        // told is the message expected of a refusal; rows that must run leave it unset.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("told");
        const QString search = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOWER(COALESCE(C_BeiZhu,'')) LIKE LOWER(?)").arg(kLog);
        const QString escaped = search + QStringLiteral(" ESCAPE '\\'");
        const QString tooLong = QStringLiteral("搜索内容过长（超过 256 个字）");
        // 256 characters and two wildcards make 258. The character takes three bytes in UTF-8, so
        // the pattern is 770 bytes long, and a bound that counted bytes would wrongly refuse it.
        QTest::newRow("258 characters") << search << QLatin1Char('%') + QString(256, QChar(0x7EF4)) + QLatin1Char('%') << QString();
        // 257 letters and two wildcards make 259, refused although it is far fewer bytes than the
        // pattern in the row before.
        QTest::newRow("259 characters") << search << QLatin1Char('%') + QString(257, QLatin1Char('a')) + QLatin1Char('%') << tooLong;
        // An escape and what it escapes are one character of the search.
        QTest::newRow("escaped, 258 as matched")
            << escaped << QStringLiteral("%\\%") + QString(255, QChar(0x7EF4)) + QLatin1Char('%') << QString();
        // One leading wildcard, one escaped percent sign, 256 characters and one closing wildcard:
        // 1 + 1 + 256 + 1 = 259 as matched, though 260 are sent.
        QTest::newRow("escaped, 259 as matched")
            << escaped << QStringLiteral("%\\%") + QString(256, QChar(0x7EF4)) + QLatin1Char('%') << tooLong;
        // Each of the 255 characters carries its own backslash, so 514 characters are sent but
        // only 1 + 1 + 255 + 1 = 258 are matched. Counting the raw length would refuse this one.
        QTest::newRow("escapes all through, 258 as matched")
            << escaped << QStringLiteral("%\\%") + QStringLiteral("\\\u7EF4").repeated(255) + QLatin1Char('%') << QString();
    }
    // Both outcomes are checked against told: an answer requires it to be unset, and an error must
    // carry exactly its words. So a search that wrongly runs and one that wrongly fails are both
    // caught.
    void likePatternBounded() {
        QFETCH(QString, sql);
        QFETCH(QString, pattern);
        QFETCH(QString, told);
        fx->exec(QStringLiteral("DELETE FROM %1").arg(kLog));
        // Both notes hold 300 of the character searched for, more than any accepted pattern asks
        // for, and only the second has a percent sign before them.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES (?)").arg(kLog), {QString(300, QChar(0x7EF4))});
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BeiZhu) VALUES (?)").arg(kLog), {QStringLiteral("A%") + QString(300, QChar(0x7EF4))});
        auto c = client();
        try {
            const int n = c->query(QStringLiteral("SQL"), sql, {pattern}).rows.value(0).value(0).toInt();
            QCOMPARE(QString(), told);
            // The plain pattern finds both rows. The escaped ones ask for a literal percent sign
            // followed by 255 characters, which only the row starting with "A%" has.
            QCOMPARE(n, sql.contains(QLatin1String("ESCAPE")) ? 1 : 2);
        } catch (const WireError& e) {
            QCOMPARE(e.message(), told);
        }
    }

    // The functions a session's connection runs as the server's own (they
    // look at the statement's deadline) answer as SQLite's own: each over
    // every value here, on a connection of the server and on a plain one.
    void ownFunctionsAnswerAsSqlites_data() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<int>("values");  // how many of the values each call takes
        // The number of values is counted from the question marks, so an added expression needs no
        // number of its own.
        for (const char* f : {"lower(?)", "upper(?)", "length(?)", "trim(?)", "ltrim(?)", "rtrim(?)", "substr(?, ?)",
                              "substring(?, ?, ?)", "substr(?, ?, ?)"})
            QTest::newRow(f) << QString::fromLatin1(f) << int(QByteArray(f).count('?'));
        QTest::newRow("like") << QStringLiteral("? LIKE ?") << 2;
        QTest::newRow("like escape") << QStringLiteral("? LIKE ? ESCAPE ?") << 3;
    }
    // Runs each expression with every combination of the lists below on two in-memory connections,
    // only one of them guarded, and wants the same type, value or error from both. No expected
    // answers are written down; the plain connection supplies them.
    void ownFunctionsAnswerAsSqlites() {
        QFETCH(QString, expr);
        QFETCH(int, values);
        // One of each kind SQLite stores, along with wildcards, letters beyond ASCII and blobs.
        // The blobs give their length because one holds a zero byte; the others are not valid
        // UTF-8, the last being a three-byte character cut after two.
        const QVariantList texts = {QVariant(), 7, -3, 2.5, QString(), QStringLiteral("  a B c  "),
                                    QStringLiteral("AbC%_\\x"), QStringLiteral("维修 ABCé"), QStringLiteral("É"),
                                    QStringLiteral("aXbXc"), QStringLiteral("_%\\"),
                                    QByteArray("a\0b C", 5), QByteArray("\xff\xfe a\xc3", 5), QByteArray("\xe7\xbb", 2)};
        // Positions and lengths for substr: zero, negative, past either end, and a text and a
        // fraction that SQLite must convert first.
        const QVariantList numbers = {QVariant(), 0, 1, 2, 3, -1, -2, -4, 100, -100, QStringLiteral("2"), 1.7};
        // Among these are a pattern that ends in a lone backslash, which escapes nothing when
        // backslash is the escape, and one cut in the middle of a character.
        const QVariantList patterns = {QString(), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("a%"),
                                       QStringLiteral("%b%"), QStringLiteral("A_C%"), QStringLiteral("%维修%"),
                                       QStringLiteral("%\\%%"), QStringLiteral("%%c"), QStringLiteral("a%c%"),
                                       QStringLiteral("_%_"), QStringLiteral("a\\"), QStringLiteral("%x"),
                                       QStringLiteral("%é"), QStringLiteral("%X%X%"), QStringLiteral("__"),
                                       QStringLiteral("%_\\%\\\\"), QByteArray("%\xc3", 2), QVariant()};
        // Not all of these are valid: SQLite takes a single character as the escape, so "ab" is an
        // error that both connections must report alike. The wildcards themselves are here too,
        // since as the escape they lose their usual meaning.
        const QVariantList escapes = {QStringLiteral("\\"), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("X"),
                                      QStringLiteral("ab"), QByteArray("\x80", 1), QString(), QVariant()};
        const bool like = expr.contains(QLatin1String("LIKE"));
        QList<QVariantList> calls;
        // Expressions with fewer values still pass through all three loops: a missing value
        // becomes a list of one null, so its loop runs once, and mid() cuts the call back to size.
        // With 14 texts and 12 numbers, lower gets 14 calls, substr with two values 168 and with
        // three 2,016.
        for (const QVariant& a : texts) {
            const QVariantList seconds = values < 2 ? QVariantList{QVariant()} : like ? patterns : numbers;
            for (const QVariant& b : seconds) {
                const QVariantList thirds = values < 3 ? QVariantList{QVariant()} : like ? escapes : numbers;
                for (const QVariant& c : thirds) calls.append(QVariantList{a, b, c}.mid(0, values));
            }
        }
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        QSqlDatabase guarded = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("guarded"));
        // Unlike in programWeightFollowsTheSchema, the handles are declared before this guard and
        // so outlive it. They are emptied here first, because removeDatabase must not find them in
        // use.
        const auto remove = qScopeGuard([&] {
            plain = guarded = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("plain"));
            QSqlDatabase::removeDatabase(QStringLiteral("guarded"));
        });
        for (QSqlDatabase* db : {&plain, &guarded}) {
            // Each :memory: connection has a database of its own, so the two share nothing and
            // differ only by the guard.
            db->setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db->open());
        }
        QString err;
        // Stays at 0 for the whole test; with it so, every answer still has to equal SQLite's.
        std::atomic<qint64> deadline{0};
        QVERIFY2(guardSqliteConnection(guarded, &err, &deadline), qPrintable(err));
        // Puts the type in front of the value, so an integer 7 and a text "7" do not pass for the
        // same answer. Blobs are written as hex because turning their bytes into text could hide a
        // difference. Errors become text as well, which lets a call that fails on both connections
        // be compared like any other.
        const auto answer = [&](QSqlDatabase& db, const QVariantList& args) {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("SELECT ") + expr)) return QStringLiteral("error: ") + q.lastError().text();
            for (const QVariant& v : args) q.addBindValue(v);
            if (!q.exec() || !q.next()) return QStringLiteral("error: ") + q.lastError().databaseText();
            const QVariant v = q.value(0);
            return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()),
                                               v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                                   : v.toString());
        };
        for (const QVariantList& args : std::as_const(calls)) {
            const QString own = answer(guarded, args), sqlites = answer(plain, args);
            QVERIFY2(own == sqlites, qPrintable(QStringLiteral("%1 with %2: %3, SQLite %4")
                                                    .arg(expr, QVariant(args).toStringList().join(QLatin1Char('|')), own, sqlites)));
        }
    }

    // A text a workstation stores is at most kMaxStoredText bytes of
    // UTF-8, whether a statement's value or a dataset's change; a read
    // takes longer ones.
    void storedTextBounded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("at the bound") << QString(kMaxStoredText, QLatin1Char('x')) << true;
        QTest::newRow("a byte over") << QString(kMaxStoredText + 1, QLatin1Char('x')) << false;
        // 16,384 / 3 + 1 is 5,462 characters of three bytes each, 16,386 bytes in all. The bound
        // is on bytes: by its number of characters this text would be well within it.
        QTest::newRow("Chinese, a byte over") << QString(kMaxStoredText / 3 + 1, QChar(0x7EF4)) << false;
    }
    // Sends the same text three ways: as a value of an INSERT, as a field of an applied change,
    // and as a value that is only read. The first two follow the bound, and the last must work at
    // any of these lengths.
    void storedTextBounded() {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        const QString tooLong = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        fx->exec(QStringLiteral("DELETE FROM %1").arg(kLog));
        auto c = client();
        // The fixed marker in the second column lets the row be counted without comparing the long
        // text. The applied change below uses another marker, so the two counts stay apart.
        const QString insert = QStringLiteral("INSERT INTO %1 (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'long')").arg(kLog);
        try {
            c->execute(QStringLiteral("SQL"), insert, {text});
            QVERIFY(fits);
        } catch (const WireError& e) {
            QCOMPARE(e.message(), tooLong);
            QVERIFY(!fits);
        }
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'long'")), fits ? 1 : 0);
        // The same through a dataset's apply.
        c->query(QStringLiteral("SQL"), QStringLiteral("SELECT C_BeiZhu, C_ChuLiJieGuo FROM %1 WHERE ID = 0").arg(kLog));
        // A change names its columns but no table; that comes from the SELECT just run under the
        // same "SQL" name, so the query has to come before apply. It need not return any rows for
        // an insert.
        ChangeField note{QStringLiteral("C_BeiZhu"), FieldType::String, false, true, QVariant(), text};
        ChangeField kind{QStringLiteral("C_ChuLiJieGuo"), FieldType::String, false, true, QVariant(), QStringLiteral("applied")};
        const ApplyResult r = c->apply(QStringLiteral("SQL"), {Change{ChangeKind::Insert, {note, kind}}}, 0);
        // A refused change does not throw as a refused statement does. It is counted in the
        // result, and its message stands in the failed entry.
        QCOMPARE(r.errorCount, fits ? 0 : 1);
        if (!fits) QCOMPARE(r.failed.value(0).text, tooLong);
        QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'applied'")), fits ? 1 : 0);
        // Read, it is only a value.
        QCOMPARE(c->query(QStringLiteral("SQL"), QStringLiteral("SELECT LENGTH(?) AS n"), {text}).rows.value(0).value(0).toInt(),
                 int(text.size()));
    }

    // Bytes are as long as a text where a text belongs: sent as a
    // statement's value or a dataset's change over kMaxStoredText, they are
    // refused in the same words, but for a picture column, which stores a
    // picture whole.
    void storedBytesBounded_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("fits");
        const QString staff = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
        // Weighed as the hex text PostgreSQL keeps of them: 8,191 bytes make 16,384.
        const int most = (kMaxStoredText - 2) / 2;
        QTest::newRow("into a text, at the bound") << kLog << QStringLiteral("C_BeiZhu") << most << true;
        // 8,192 bytes come to 2 x 8,192 + 2 = 16,386 characters as hex text, over the bound,
        // although the bytes themselves are only half of it.
        QTest::newRow("into a text, a byte over") << kLog << QStringLiteral("C_BeiZhu") << most + 1 << false;
        // The same table has a text column and a picture column, so the exception has to go by
        // column: a table that stores pictures still bounds its notes.
        QTest::newRow("into a text beside a picture") << staff << QStringLiteral("C_BeiZhu") << most + 1 << false;
        QTest::newRow("a picture of 1 MiB") << staff << QStringLiteral("V_XiangPian") << (1 << 20) << true;
    }
    // The bytes go in as a statement's value (SQLite only), then as an applied insert, then as an
    // applied change to an existing row. Each way writes its own marker, so that each can be
    // counted alone.
    void storedBytesBounded() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, bytes);
        QFETCH(bool, fits);
        const QString tooLong = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        // The two tables have different text columns to spare for the marker; this one must never
        // be the column under test.
        const QString mark = table == kLog ? QStringLiteral("C_ChuLiJieGuo") : QStringLiteral("C_XingMing");
        fx->exec(QStringLiteral("DELETE FROM %1").arg(table));
        const QByteArray value(bytes, 'b');
        // PostgreSQL stores bytes in a text column as their hex text.
        const auto stored = [&](const QString& how) {
            const bool picture = column == QStringLiteral("V_XiangPian");
            // PostgreSQL's hex form is two digits a byte after a two-character prefix, so 8,191
            // bytes have a length of 16,384 there. A picture column holds the bytes as they are,
            // and SQLite does so in either column.
            const int length = fx->postgres() && !picture ? 2 * bytes + 2 : bytes;
            return fx->count(table, QStringLiteral("%1 = ? AND length(%2) = ?").arg(mark, column), {how, length});
        };
        auto c = client();
        // PostgreSQL's check of a statement's values is tst_pgcheck's.
        if (!fx->postgres()) {
            // Starts as the word for success and is overwritten by an error's message, so one
            // comparison covers both outcomes.
            QString told = QStringLiteral("stored");
            try {
                c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('sent', ?)").arg(table, mark, column),
                           {value});
            } catch (const WireError& e) {
                told = e.message();
            }
            QCOMPARE(told, fits ? QStringLiteral("stored") : tooLong);
            QCOMPARE(stored(QStringLiteral("sent")), fits ? 1 : 0);
        }
        // The same through a dataset's apply, inserted and changed.
        c->query(QStringLiteral("SQL"), QStringLiteral("SELECT * FROM %1 WHERE ID = 0").arg(table));
        const ChangeField made{mark, FieldType::String, false, true, QVariant(), QStringLiteral("applied")};
        const ChangeField bytesField{column, FieldType::Bytes, false, true, QVariant(), value};
        ApplyResult r = c->apply(QStringLiteral("SQL"), {Change{ChangeKind::Insert, {made, bytesField}}}, 0);
        QCOMPARE(r.errorCount, fits ? 0 : 1);
        if (!fits) QCOMPARE(r.failed.value(0).text, tooLong);
        QCOMPARE(stored(QStringLiteral("applied")), fits ? 1 : 0);
        // The row to change is put in through the fixture and then selected by the client, so that
        // the dataset the change is applied to has it.
        fx->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('short')").arg(table, mark));
        c->query(QStringLiteral("SQL"), QStringLiteral("SELECT * FROM %1 WHERE %2 = 'short'").arg(table, mark));
        // Carries both the old value, which is the marker of the row just selected, and the new
        // one. bytesField is the same field the insert used.
        const ChangeField was{mark, FieldType::String, true, true, QStringLiteral("short"), QStringLiteral("changed")};
        r = c->apply(QStringLiteral("SQL"), {Change{ChangeKind::Modify, {was, bytesField}}}, 0);
        QCOMPARE(r.errorCount, fits ? 0 : 1);
        if (!fits) QCOMPARE(r.failed.value(0).text, tooLong);
        QCOMPARE(stored(QStringLiteral("changed")), fits ? 1 : 0);
    }

    // A text a write makes is bounded as one it is sent: joined from two
    // values, a strftime format repeated, a group_concat of stored rows, a
    // stored text joined to a value; a blob where a text belongs (a CAST,
    // x'...', bytes sent). The write is refused in the same words and
    // nothing of it stays, alone or in a bracket (which goes on); a text at
    // the bound, another column of a row whose text or blob is longer
    // (stored before the bound), and a picture, sent or made, are stored.
    void computedTextBounded_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("fits");
        // 8,192 and 16,384 bytes. Each is short enough to be sent, so where two are joined it is
        // the result that is judged and not the values.
        const QString half(kMaxStoredText / 2, QLatin1Char('h'));
        const QString full(kMaxStoredText, QLatin1Char('f'));
        QTest::newRow("two values joined") << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (? || ?, 'made')")
                                           << QVariantList{full, full} << false;
        QTest::newRow("two values joined, at the bound")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (? || ?, 'made')") << QVariantList{half, half}
            << true;
        // 5,461 characters of three bytes are 16,383, and two letters bring the joined text to
        // 16,385.
        QTest::newRow("a byte over, in Chinese")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (? || ?, 'made')")
            << QVariantList{QString(kMaxStoredText / 3, QChar(0x7EF4)), QStringLiteral("ab")} << false;
        // The format is 16,000 characters and fits, but each %f becomes seconds with three
        // decimals, six characters, so the result is 48,000.
        QTest::newRow("strftime of a long format")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (strftime(?, 'now'), 'made')")
            << QVariantList{QStringLiteral("%f").repeated(8000)} << false;
        // Three stored rows of 6,000 letters make 18,000; nothing long is sent at all.
        QTest::newRow("group_concat of stored rows")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) SELECT group_concat(C_BeiZhu, ''), 'made' FROM {T} "
                              "WHERE C_YuanGongID = 'g'")
            << QVariantList() << false;
        // Only the newest of the three rows gets the long value, and ORDER BY puts it last. The
        // first two rows of 6,000 are fine by themselves, so this shows that rows already written
        // by the statement go away with the refused one.
        QTest::newRow("a short row, then a long one")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) SELECT C_BeiZhu || CASE WHEN ID = (SELECT max(ID) FROM {T} "
                              "WHERE C_YuanGongID = 'g') THEN ? ELSE '' END, 'made' FROM {T} WHERE C_YuanGongID = 'g' ORDER BY ID")
            << QVariantList{full} << false;
        QTest::newRow("a stored text joined to a value")
            << QStringLiteral("UPDATE {T} SET C_BeiZhu = C_BeiZhu || ?, C_ChuLiJieGuo = 'made' WHERE C_YuanGongID = 'u'")
            << QVariantList{half} << false;
        // The rows of 6,000 become 13,000 and fit, while the one of 10,000 becomes 17,000 and does
        // not. The whole UPDATE must be undone, fitting rows included.
        QTest::newRow("every row joined to a value")
            << QStringLiteral("UPDATE {T} SET C_BeiZhu = C_BeiZhu || ?, C_ChuLiJieGuo = 'made'") << QVariantList{full.left(7000)}
            << false;
        // The row's note is 20,000 letters, but the statement doesn't set it, so the bound must
        // not stand in the way.
        QTest::newRow("another column of a row with a longer text")
            << QStringLiteral("UPDATE {T} SET C_ChuLiJieGuo = 'made' WHERE C_YuanGongID = 'old'") << QVariantList() << true;
        QTest::newRow("a picture") << QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing, V_XiangPian) VALUES ('made', ?)")
                                   << QVariantList{QByteArray(3 << 20, 'p')} << true;
        // A blob is as long where a text belongs.
        QTest::newRow("a stored text doubled, as a blob")
            << QStringLiteral("UPDATE {T} SET C_BeiZhu = CAST(C_BeiZhu || C_BeiZhu AS BLOB), C_ChuLiJieGuo = 'made' "
                              "WHERE C_YuanGongID = 'u'")
            << QVariantList() << false;
        QTest::newRow("blobs of stored texts inserted")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) SELECT CAST(C_BeiZhu || C_BeiZhu AS BLOB), 'made' FROM {T} "
                              "WHERE C_YuanGongID = 'u'")
            << QVariantList() << false;
        QTest::newRow("two values joined, as a blob")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (CAST(? || ? AS BLOB), 'made')")
            << QVariantList{full, full} << false;
        // The hex digits are part of the statement's text and no value is sent with it, so a check
        // of the sent values alone would not see these 16,385 bytes.
        QTest::newRow("a blob written out")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (x'%1', 'made')")
                   .arg(QString::fromLatin1(QByteArray(kMaxStoredText + 1, 'x').toHex()))
            << QVariantList() << false;
        QTest::newRow("a value sent as bytes")
            << QStringLiteral("INSERT INTO {T} (C_BeiZhu, C_ChuLiJieGuo) VALUES (?, 'made')")
            << QVariantList{QByteArray(kMaxStoredText + 1, 'b')} << false;
        // The picture by itself would be stored; the note beside it gets the whole row refused.
        QTest::newRow("bytes sent into a text beside a picture")
            << QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing, C_BeiZhu, V_XiangPian) VALUES ('made', ?, ?)")
            << QVariantList{QByteArray(kMaxStoredText + 1, 'b'), QByteArray(3 << 20, 'p')} << false;
        // Two halves of 1,572,864 bytes make 3,145,728, the same size as the picture sent whole,
        // which is the length the test counts by.
        QTest::newRow("a picture made by the statement")
            << QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing, V_XiangPian) VALUES ('made', CAST(? || ? AS BLOB))")
            << QVariantList{QByteArray(3 << 19, 'p'), QByteArray(3 << 19, 'p')} << true;
        // The long column is named here but set to what it already holds, and that has to pass as
        // well.
        QTest::newRow("another column of a row with a longer blob")
            << QStringLiteral("UPDATE {T} SET C_BeiZhu = C_BeiZhu, C_ChuLiJieGuo = 'made' WHERE C_YuanGongID = 'oldblob'")
            << QVariantList() << true;
    }
    // Runs each statement twice on freshly seeded data, once alone and once inside a bracket, then
    // compares the message and what is left in the tables. The seeded rows are known by
    // C_YuanGongID, and what the statement makes by the marker 'made'.
    void computedTextBounded() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(bool, fits);
        if (fx->postgres()) QSKIP("PostgreSQL refuses these texts as it reads them (tst_pgcheck)");
        sql.replace(QStringLiteral("{T}"), kLog);
        const QString tooLong = QStringLiteral("保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
        // What the log's notes come to, and the longest (in bytes).
        const auto notes = [&] {
            // Gives the row count and the longest note as two numbers with a space between, which
            // the end of the test takes apart with section(). The CAST makes length count bytes;
            // on a text it would count characters.
            return fx->scalar(QStringLiteral("SELECT count(*) || ' ' || max(length(CAST(C_BeiZhu AS BLOB))) FROM %1").arg(kLog))
                .toString();
        };
        for (const bool bracket : {false, true}) {
            fx->reset();
            auto c = client();  // a session on the new file
            for (int i = 0; i < 3; ++i)
                fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) VALUES ('g', ?)").arg(kLog), {QString(6000, QLatin1Char('g'))});
            fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) VALUES ('u', ?)").arg(kLog), {QString(10000, QLatin1Char('u'))});
            // This row and the next are over the bound, and go in through the fixture because a
            // client's write of them would be refused.
            fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) VALUES ('old', ?)").arg(kLog), {QString(20000, QLatin1Char('o'))});
            fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_BeiZhu) VALUES ('oldblob', ?)").arg(kLog), {QByteArray(20000, 'o')});
            const QString before = notes();
            // The bracket already holds a write when the statement under test comes, so a refusal
            // that rolled back the whole transaction would lose the 'held' row.
            if (bracket) {
                c->begin();
                c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_YuanGongID) VALUES ('held')").arg(kLog));
            }
            QString told = QStringLiteral("stored");
            try {
                c->execute(QStringLiteral("SQL"), sql, values);
            } catch (const WireError& e) {
                told = e.message();
            }
            if (bracket) {
                // After a refusal the bracket must still take a write and commit. Both this row
                // and the one before the statement are counted once it has.
                c->execute(QStringLiteral("SQL"), QStringLiteral("INSERT INTO %1 (C_YuanGongID) VALUES ('after')").arg(kLog));
                c->commit();
                QCOMPARE(fx->count(kLog, QStringLiteral("C_YuanGongID IN ('held', 'after')")), 2);
            }
            QCOMPARE(told, fits ? QStringLiteral("stored") : tooLong);
            // The two rows seeded over the bound are left out; every other note must fit, whatever
            // the statement's outcome.
            const qint64 longest = fx->scalar(QStringLiteral("SELECT max(length(CAST(C_BeiZhu AS BLOB))) FROM %1 WHERE C_YuanGongID "
                                                             "NOT IN ('old', 'oldblob')").arg(kLog)).toLongLong();
            QVERIFY2(longest <= kMaxStoredText, qPrintable(QString::number(longest)));
            const bool staff = sql.contains(QLatin1String("YGJBZL_YuanGongJibenXinXi_SJB"));
            if (staff) {
                QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"),
                                   QStringLiteral("C_XingMing = 'made' AND length(V_XiangPian) = 3145728")),
                         fits ? 1 : 0);
            } else if (fits) {
                // Only that there are some, since the accepted statements do not promise a number
                // of rows here.
                QVERIFY(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'made'")) > 0);
            } else {
                QCOMPARE(fx->count(kLog, QStringLiteral("C_ChuLiJieGuo = 'made'")), 0);
                // The longest note and the number of rows must be as before. In the bracket two
                // rows more are expected, 'held' and 'after', which have no note and so leave the
                // longest unchanged.
                QCOMPARE(notes().section(QLatin1Char(' '), 1), before.section(QLatin1Char(' '), 1));
                QCOMPARE(fx->count(kLog), before.section(QLatin1Char(' '), 0, 0).toInt() + (bracket ? 2 : 0));
            }
        }
    }

    // The connection's authorizer itself, past the server's check of the
    // text: what makes, drops or alters anything is not even prepared,
    // while the same text prepares on a connection without it.
    void schemaChangeNotAuthorized_data() {
        // Each text has to prepare on an unguarded connection first, so what it drops or alters
        // must really exist in the fixture's schema; new objects are named probe_.
        QTest::addColumn<QString>("sql");
        QTest::newRow("create trigger")
            << QStringLiteral("CREATE TRIGGER probe_t AFTER INSERT ON %1 BEGIN DELETE FROM %1; END").arg(kLog);
        QTest::newRow("drop table") << QStringLiteral("DROP TABLE %1").arg(kLog);
        QTest::newRow("create table") << QStringLiteral("CREATE TABLE probe_t (a)");
        QTest::newRow("create temp table") << QStringLiteral("CREATE TEMP TABLE probe_t (a)");
        QTest::newRow("create index") << QStringLiteral("CREATE INDEX probe_i ON %1 (C_BeiZhu)").arg(kLog);
        QTest::newRow("drop index") << QStringLiteral("DROP INDEX IX_CaoZuoJiLu_RiQi");
        QTest::newRow("create view") << QStringLiteral("CREATE VIEW probe_v AS SELECT 1");
        QTest::newRow("add column") << QStringLiteral("ALTER TABLE %1 ADD COLUMN probe_c TEXT").arg(kLog);
        QTest::newRow("rename table") << QStringLiteral("ALTER TABLE %1 RENAME TO probe_t").arg(kLog);
        QTest::newRow("analyze") << QStringLiteral("ANALYZE");
        QTest::newRow("reindex") << QStringLiteral("REINDEX %1").arg(kLog);
        QTest::newRow("attach") << QStringLiteral("ATTACH DATABASE ':memory:' AS probe");
        // These two change rows and not the schema, but the rows are SQLite's own counters for
        // AUTOINCREMENT keys.
        QTest::newRow("key counters") << QStringLiteral("UPDATE sqlite_sequence SET seq = 0");
        QTest::newRow("key counters, removed") << QStringLiteral("DELETE FROM sqlite_sequence");
    }
    // Prepares the text on the fixture's connection, where it must succeed, and then on a
    // session's, where it must fail with SQLite's own "not authorized". The first half proves that
    // the refusal isn't just a syntax error or a missing table.
    void schemaChangeNotAuthorized() {
        if (fx->postgres()) QSKIP("SQLite's authorizer");
        QFETCH(QString, sql);
        {
            QSqlQuery direct(fx->db());
            QVERIFY2(direct.prepare(sql), qPrintable(sqlErrorText(direct.lastError())));
        }
        SessionDb session;
        QString err;
        QVERIFY2(session.acquire(fx->dir(), 0, &err), qPrintable(err));
        // Taken from the session's connection, temporary objects included, and compared afterwards
        // with both connections, so a change seen by either would show.
        const QString before = schemaOf(session.db());
        QVERIFY(before.contains(kLog));
        {
            // In a block of its own, so that the query is gone before the schema is read again and
            // the session released.
            QSqlQuery q(session.db());
            QVERIFY(!q.prepare(sql));
            QCOMPARE(q.lastError().databaseText(), QStringLiteral("not authorized"));
        }
        QCOMPARE(schemaOf(session.db()), before);
        QCOMPARE(schemaOf(fx->db()), before);
        session.release();
        // Releasing gives up the session but must leave the connection open, even after a refused
        // statement.
        QVERIFY(session.isOpen());
    }

    // What a client's statements and the server's own do on the same
    // connection: rows read and written, transactions and savepoints.
    void rowsAndTransactionsAuthorized_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariant>("expected");
        // The rows are sorted by ID before they are joined, so the expected text has a fixed
        // order, and the lower limit on ID leaves out all but this test's rows.
        const QString notes = QStringLiteral("SELECT group_concat(C_BeiZhu, ',') FROM (SELECT C_BeiZhu FROM %1 "
                                             "WHERE ID >= 900001 ORDER BY ID)")
                                  .arg(kLog);
        const QString a = QStringLiteral("INSERT INTO %1 (ID, C_BeiZhu) VALUES (900001, 'a')").arg(kLog);
        // 1 + 2 + 3 + 4 + 5 = 15. SQLite asks the authorizer about recursion separately, so
        // allowing plain reads would not be enough for this row.
        QTest::newRow("recursive with")
            << QStringList()
            << QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5) "
                              "SELECT sum(x) FROM c")
            << QVariant(15);
        QTest::newRow("insert") << QStringList{a} << notes << QVariant(QStringLiteral("a"));
        QTest::newRow("replace into")
            << QStringList{a, QStringLiteral("REPLACE INTO %1 (ID, C_BeiZhu) VALUES (900001, 'b')").arg(kLog)} << notes
            << QVariant(QStringLiteral("b"));
        QTest::newRow("update")
            << QStringList{a, QStringLiteral("UPDATE %1 SET C_BeiZhu = C_BeiZhu || 'c' WHERE ID = 900001").arg(kLog)}
            << notes << QVariant(QStringLiteral("ac"));
        QTest::newRow("delete")
            << QStringList{a, QStringLiteral("INSERT INTO %1 (ID, C_BeiZhu) VALUES (900002, 'd')").arg(kLog),
                           QStringLiteral("DELETE FROM %1 WHERE ID = 900001").arg(kLog)}
            << notes << QVariant(QStringLiteral("d"));
        // The update to 'b' is undone by going back to the savepoint, while the insert made before
        // it survives to the commit. ROLLBACK TO leaves the savepoint standing, which is why it is
        // released afterwards.
        QTest::newRow("savepoint")
            << QStringList{QStringLiteral("BEGIN IMMEDIATE"), a, QStringLiteral("SAVEPOINT probe"),
                           QStringLiteral("UPDATE %1 SET C_BeiZhu = 'b'").arg(kLog),
                           QStringLiteral("ROLLBACK TO SAVEPOINT probe"), QStringLiteral("RELEASE SAVEPOINT probe"),
                           QStringLiteral("COMMIT")}
            << notes << QVariant(QStringLiteral("a"));
    }
    // The counterpart of schemaChangeNotAuthorized: runs the statements in order on a session's
    // connection, and any refusal fails the test.
    void rowsAndTransactionsAuthorized() {
        if (fx->postgres()) QSKIP("SQLite's authorizer");
        QFETCH(QStringList, statements);
        QFETCH(QString, query);
        QFETCH(QVariant, expected);
        // Several rows insert the same ID, 900001, so each needs a fresh start.
        fx->reset();
        SessionDb session;
        QString err;
        QVERIFY2(session.acquire(fx->dir(), 0, &err), qPrintable(err));
        for (const QString& sql : statements) {
            QSqlQuery q(session.db());
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + sqlErrorText(q.lastError())));
        }
        // Whatever the statements began must be ended by now; otherwise the fixture's connection
        // could not see the rows.
        QVERIFY(!session.inTransaction());
        QSqlQuery q(session.db());
        QVERIFY2(q.exec(query) && q.next(), qPrintable(sqlErrorText(q.lastError())));
        QCOMPARE(q.value(0).toString(), expected.toString());
        // Ends the read on the session's connection before the fixture asks the same question on
        // its own, which shows that the rows were committed and not just visible to their writer.
        q.finish();
        QCOMPARE(fx->scalar(query).toString(), expected.toString());
    }

    // PostgreSQL ends a transaction left open on a server connection, in
    // every session, also after the one before reset the connection.
    void idleTransactionLimitOnEveryConnection_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QString() << QStringLiteral("10min");
        QTest::newRow("set") << QStringLiteral("2") << QStringLiteral("2s");
    }
    // Asks PostgreSQL itself for the limit in force, in two sessions one after the other. The
    // answer is in PostgreSQL's own notation, so a setting of 2 is shown as "2s".
    void idleTransactionLimitOnEveryConnection() {
        if (!fx->postgres()) QSKIP("PostgreSQL's setting");
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("DbIdleTransactionSeconds"), setting);
        for (int session = 0; session < 2; ++session) {
            auto c = client();
            const ResultSet r = c->query(QStringLiteral("SQL"), QStringLiteral("SHOW idle_in_transaction_session_timeout"));
            QCOMPARE(r.rows.value(0).value(0).toString(), shown);
        }
    }

    // A long text is not kept past its request, and a session leaves no
    // prepared text behind.
    void longStatementNotKept_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("runs");
        QTest::newRow("20 KiB") << 20 * 1024 << true;
        QTest::newRow("32 MiB") << 32 * 1024 * 1024 << false;
    }
    // Runs a short text and then a long one in the same session, and looks at how many characters
    // the statement cache holds while the session lives and after it has ended.
    void longStatementNotKept() {
        QFETCH(int, size);
        QFETCH(bool, runs);
        // The padding sits in an SQL comment, so the statement does the same as the short one and
        // differs only in length.
        QString sql = QStringLiteral("SELECT ? /* ");
        sql += QString(size, QLatin1Char('x'));
        sql += QStringLiteral(" */");
        {
            auto c = client();
            const QString shortOne = QStringLiteral("SELECT ?");
            QCOMPARE(c->query(QStringLiteral("SQL"), shortOne, {1}).rows.size(), 1);
            try {
                QCOMPARE(c->query(QStringLiteral("SQL"), sql, {1}).rows.size(), 1);
            } catch (const WireError& e) {
                // A text of this length is refused outright.
                QVERIFY2(!runs, qPrintable(e.message()));
            }
            // The short text, 8 characters, is still kept while the long one is not: for the 20
            // KiB row the count must be at least 8 and below 20,495. The count isn't tied to one
            // session, which is why init waits for earlier ones to end.
            QVERIFY(StatementCache::keptChars() >= shortOne.size());
            QVERIFY(StatementCache::keptChars() < sql.size());
        }
        // The server ends a session some time after its client closes, so this polls until none is
        // left; reading the count at once could still find the short text.
        QTRY_COMPARE(fx->activeSessions(), 0);
        QCOMPARE(StatementCache::keptChars(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TstGuard)
#include "tst_guard.moc"
