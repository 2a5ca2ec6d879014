// Every text the server sends a client is Chinese: each refusal and failure
// the server can answer, driven on either engine as a client would drive
// it, and every answer's text read as it comes off the wire (the client's
// own words for a conflict would hide the server's). A name the words mean
// (a setting, a function, a table, an SQL keyword) may stand in them; a run
// of English words may not. And a session transaction's savepoints are
// bounded, the next refused in words with the transaction kept.
#include "platform/sys/InstallSettings.h"
#include "platform/wire/WireClient.h"
#include "server/LogLines.h"
#include "server/ServerMethodsUnit1.h"
#include "server/SessionDb.h"
#include "server/WriteTurns.h"
#include "support/DbFixture.h"
#include "support/LogCapture.h"
#include "support/Loopback.h"
#include "support/RawClient.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <thread>

using namespace wire;

namespace {

const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// The Part's own words for an apply's rows, which the client knows.
const QStringList kPartWords = {QStringLiteral("Record not found or changed by another user"),
                                QStringLiteral("Unable to resolve records.  Table name not found.")};

bool isHan(QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9fff; }

// Why text is not Chinese, or empty when it is: it has Chinese characters,
// and no two Latin words in a row (a word with a small letter and no `_`,
// which a setting's name has) outside backticks.
QString notChinese(const QString& text) {
    if (kPartWords.contains(text)) return QString();
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("`[^`]*`")));
    if (std::none_of(plain.cbegin(), plain.cend(), isHan)) return QStringLiteral("no Chinese: ") + text;
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9_]*"));
    QString previous;  // the last word, when only spaces and ASCII marks stand after it
    qsizetype end = 0;
    for (auto it = word.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString w = m.captured();
        const QStringView between = QStringView(plain).mid(end, m.capturedStart() - end);
        const bool joined = std::all_of(between.begin(), between.end(), [](QChar c) { return c.unicode() < 0x80; });
        const bool english = w.contains(QRegularExpression(QStringLiteral("[a-z]"))) && !w.contains(QLatin1Char('_'));
        if (english && joined && !previous.isEmpty()) return QStringLiteral("English: ") + text;
        previous = english ? w : QString();
        end = m.capturedEnd();
    }
    return QString();
}

Request statement(Op op, const QString& sql, const QString& provider = QStringLiteral("SQL")) {
    Request r;
    r.op = op;
    r.provider = provider;
    r.sql = sql;
    return r;
}

// A change of row id's C_ChuLiJieGuo from before to after.
Change changed(qint64 id, const QString& before, const QString& after) {
    Change c;
    c.kind = ChangeKind::Modify;
    ChangeField key;
    key.name = QStringLiteral("ID");
    key.type = FieldType::Integer;
    key.hasOld = true;
    key.oldValue = id;
    ChangeField f;
    f.name = QStringLiteral("C_ChuLiJieGuo");
    f.hasOld = f.hasNew = true;
    f.oldValue = before;
    f.newValue = after;
    c.fields = {key, f};
    return c;
}

}  // namespace

class TstWords : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;
    qint64 m_row = 0;

    // One request on a raw session; the texts it failed with (an apply's
    // failed rows too) are added to told.
    bool ask(RawClient& c, const Request& r, QStringList* told) {
        Reply rep;
        if (!c.send(frame(encodeRequest(r))) || !c.reply(r.op, &rep)) return false;
        if (!rep.ok) told->append(rep.error);
        for (const FailedRow& f : rep.apply.failed) told->append(f.text);
        return true;
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, C_ChuLiJieGuo) VALUES ('w', 'before')").arg(kLog));
        m_row = fx->scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(kLog)).toLongLong();
    }

    // An engine's refusal that quotes what a client sent (SQLite: a name it
    // does not know; PostgreSQL: a value that is no number) goes to the log
    // cut to a few hundred characters, however long the text, and such
    // lines come at a bounded rate however many. First of the tests: the
    // rate's period has no other test's lines.
    void refusalsLoggedCut() {
        // One session for all of them: the rate is the server's, whichever
        // session is refused, and a new connection for each would meet the
        // cap on one address's sessions while the last ones are still ending.
        RawClient c(fx->port(), 30);
        QVERIFY(c.ok() && c.open());
        const auto refused = [&](const QString& sent) {
            const QString sql = fx->postgres() ? QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(kLog)
                                               : QStringLiteral("SELECT %1 FROM %2").arg(sent, kLog);
            Request r = statement(Op::Query, sql);
            if (fx->postgres()) r.params = {sent};
            QStringList texts;
            QVERIFY(ask(c, r, &texts));
            QCOMPARE(texts.size(), 1);
        };
        const QString refusal = QStringLiteral("refused a statement");
        LogCapture log;
        QElapsedTimer t;
        t.start();
        refused(QString(1000000, QLatin1Char('x')));
        QCOMPARE(log.lines(refusal).size(), 1);
        QVERIFY2(log.lines(refusal).first().size() < loglines::kQuotedChars + 100, qPrintable(log.lines(refusal).first().left(400)));
        for (int i = 0; i < 2 * loglines::kLinesPerPeriod; ++i) refused(QStringLiteral("x%1").arg(i));
        const qint64 periods = 1 + t.elapsed() / loglines::kPeriodMs;
        QVERIFY2(log.lines(refusal).size() <= periods * loglines::kLinesPerPeriod, qPrintable(log.lines(refusal).join('\n')));
    }

    // Each row: a session's requests, one a line ("begin", "commit",
    // "rollback", "exec TEXT", "query TEXT", "apply" of the row's change on
    // the last query's provider, "provider NAME TEXT", "class NAME" and
    // "key" (an open naming another class, or with another key), "direct
    // TEXT" (another connection, at once), "other begin" and "other
    // rollback" (another workstation's session), "waiting TEXT" (a read
    // that waits for a lock, its statement then ended by PostgreSQL),
    // "ended" (PostgreSQL ends the server's connections)); the failures
    // that must come at least; the
    // exact words of the last failure where they are given. The texts of
    // every failure are read.
    void everyAnswerIsChinese_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("postgresOnly");
        const QString row = QStringLiteral("SELECT ID, C_ChuLiJieGuo FROM %1 WHERE ID = %2").arg(kLog);
        QTest::newRow("statement kind refused") << QStringList{QStringLiteral("exec DROP TABLE %1").arg(kLog)} << 1 << QString() << false;
        QTest::newRow("two statements") << QStringList{QStringLiteral("exec SELECT 1; SELECT 2")} << 1 << QString() << false;
        QTest::newRow("transaction as text") << QStringList{QStringLiteral("exec COMMIT")} << 1 << QString() << false;
        QTest::newRow("savepoint outside a transaction") << QStringList{QStringLiteral("exec SAVEPOINT a")} << 1
                                                         << QStringLiteral("保存点只能在事务中使用") << false;
        QTest::newRow("unknown savepoint")
            << QStringList{QStringLiteral("begin"), QStringLiteral("exec ROLLBACK TO SAVEPOINT nope"), QStringLiteral("rollback")} << 1
            << QString() << false;
        QTest::newRow("unknown savepoint released")
            << QStringList{QStringLiteral("begin"), QStringLiteral("exec RELEASE SAVEPOINT nope"), QStringLiteral("rollback")} << 1
            << QString() << false;
        QTest::newRow("begin twice") << QStringList{QStringLiteral("begin"), QStringLiteral("begin"), QStringLiteral("rollback")} << 1
                                     << QString() << false;
        QTest::newRow("commit with none open") << QStringList{QStringLiteral("commit")} << 1 << QString() << false;
        // Nothing to undo: answered as done.
        QTest::newRow("rollback with none open") << QStringList{QStringLiteral("rollback")} << 0 << QString() << false;
        QTest::newRow("unknown provider") << QStringList{QStringLiteral("provider NOPE SELECT 1")} << 1 << QString() << false;
        QTest::newRow("unknown server class") << QStringList{QStringLiteral("class tOther")} << 1 << QString() << false;
        QTest::newRow("wrong key") << QStringList{QStringLiteral("key")} << 1 << QString() << false;
        QTest::newRow("values miscounted") << QStringList{QStringLiteral("exec SELECT ?")} << 1 << QString() << false;
        // SQLite's authorizer, past the server's own reading of the kind;
        // PostgreSQL's check gives the same words.
        QTest::newRow("function refused") << QStringList{QStringLiteral("query SELECT zeroblob(10)")} << 1
                                          << QStringLiteral("不允许在语句中调用函数 zeroblob") << false;
        QTest::newRow("function refused, in a transaction")
            << QStringList{QStringLiteral("begin"), QStringLiteral("query SELECT randomblob(10)"), QStringLiteral("rollback")} << 1
            << QString() << false;
        QTest::newRow("pragma refused") << QStringList{QStringLiteral("exec PRAGMA writable_schema = 1")} << 1 << QString() << false;
        QTest::newRow("engine's own table") << QStringList{QStringLiteral("exec DELETE FROM sqlite_sequence")} << 1 << QString() << false;
        // What only the engine finds.
        QTest::newRow("syntax") << QStringList{QStringLiteral("query SELECT FROM WHERE")} << 1 << QString() << false;
        QTest::newRow("no such table") << QStringList{QStringLiteral("query SELECT * FROM no_such_table")} << 1 << QString() << false;
        QTest::newRow("no such column") << QStringList{QStringLiteral("query SELECT no_such_column FROM %1").arg(kLog)} << 1
                                        << QString() << false;
        QTest::newRow("duplicate key")
            << QStringList{QStringLiteral("exec INSERT INTO %1 (ID, C_YuanGongID) VALUES (999999, 'a')").arg(kLog),
                           QStringLiteral("exec INSERT INTO %1 (ID, C_YuanGongID) VALUES (999999, 'a')").arg(kLog)}
            << 1 << QStringLiteral("数据库未能执行本条语句：与已有的记录重复（唯一约束）") << false;
        QTest::newRow("not a number") << QStringList{QStringLiteral("query SELECT CAST('abc' AS numeric) AS n")} << 1 << QString() << true;
        QTest::newRow("after a failed statement")
            << QStringList{QStringLiteral("begin"), QStringLiteral("exec INSERT INTO %1 (ID, C_YuanGongID) VALUES (%2, 'a')").arg(kLog),
                           QStringLiteral("query SELECT 1 AS n"), QStringLiteral("commit")}
            << 3 << QString() << true;
        QTest::newRow("apply without a query") << QStringList{QStringLiteral("apply")} << 1 << QString() << false;
        QTest::newRow("apply of a changed row")
            << QStringList{QStringLiteral("query ") + row, QStringLiteral("direct UPDATE %1 SET C_ChuLiJieGuo = 'other'").arg(kLog),
                           QStringLiteral("apply")}
            << 1 << QString() << false;
        // A SERIALIZABLE bracket whose row another connection changed.
        QTest::newRow("conflict")
            << QStringList{QStringLiteral("begin"), QStringLiteral("query ") + row,
                           QStringLiteral("direct UPDATE %1 SET C_ChuLiJieGuo = 'other'").arg(kLog),
                           QStringLiteral("exec UPDATE %1 SET C_ChuLiJieGuo = 'mine' WHERE ID = %2").arg(kLog),
                           QStringLiteral("rollback")}
            << 1 << QString() << true;
        // The write turn held past the wait, as no workstation's bracket
        // can (a writer waits a whole bracket and more).
        QTest::newRow("turn waited for")
            << QStringList{QStringLiteral("hold"), QStringLiteral("exec UPDATE %1 SET C_BeiZhu = 'mine'").arg(kLog)} << 1
            << QString() << false;
        // A statement ended while it waits for a lock (an administrator's
        // end of it): the connection's words.
        QTest::newRow("connection ended under a statement")
            << QStringList{QStringLiteral("direct BEGIN"), QStringLiteral("direct LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(kLog),
                           QStringLiteral("waiting SELECT count(*) AS n FROM %1").arg(kLog), QStringLiteral("direct ROLLBACK")}
            << 1 << QString() << true;
        // The connection ended under a session transaction.
        QTest::newRow("connection ended in a transaction")
            << QStringList{QStringLiteral("begin"), QStringLiteral("exec UPDATE %1 SET C_ChuLiJieGuo = 'mine'").arg(kLog),
                           QStringLiteral("ended"), QStringLiteral("query SELECT 1 AS n"), QStringLiteral("rollback")}
            << 1 << QString() << true;
    }
    void everyAnswerIsChinese() {
        QFETCH(QStringList, steps);
        QFETCH(int, failures);
        QFETCH(QString, told);
        QFETCH(bool, postgresOnly);
        if (postgresOnly && !fx->postgres()) QSKIP("PostgreSQL's own");
        // A bracket lasts at most 0.1 s where the turn is held: a writer
        // waits 5.1 s (the limits are read as a connection comes).
        if (steps.contains(QStringLiteral("hold")))
            InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("TransactionLimitSeconds"),
                                         QStringLiteral("0.1"));
        RawClient c(fx->port(), 30);
        QVERIFY(c.ok());
        RawClient other(fx->port(), 30, 60, workstationAddress(7).toIPv4Address());
        QVERIFY(other.ok() && other.open());
        QStringList texts;
        QString provider = QStringLiteral("SQL");
        bool opened = false;
        std::unique_ptr<WriteTurns::Turn> held;
        QSqlQuery lock(fx->db());
        const auto letGo = qScopeGuard([&] {
            held.reset();
            if (fx->postgres()) lock.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(WriteTurns::kPgKey));
            InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("TransactionLimitSeconds"), QString());
        });
        for (QString step : steps) {
            step.replace(QLatin1String("%2"), QString::number(m_row));
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString rest = step.section(QLatin1Char(' '), 1);
            if (verb == QLatin1String("class") || verb == QLatin1String("key")) {
                Request r;
                r.op = Op::Open;
                r.serverClass = verb == QLatin1String("class") ? rest : QStringLiteral("tServerMethods1");
                r.key = verb == QLatin1String("key") ? QByteArray(32, 'f') : InstallSettings::connectionKey();
                QVERIFY(ask(c, r, &texts));
                continue;
            }
            if (verb == QLatin1String("hold")) {
                if (fx->postgres())
                    QVERIFY(lock.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(WriteTurns::kPgKey)));
                else
                    QVERIFY(held = WriteTurns::take(fx->db().databaseName(), QString(), 0));
                continue;
            }
            if (verb == QLatin1String("direct")) {
                fx->exec(rest);
                continue;
            }
            if (verb == QLatin1String("other")) {
                QVERIFY(ask(other, statement(rest == QLatin1String("begin") ? Op::Begin : Op::Rollback, QString()), &texts));
                continue;
            }
            if (verb == QLatin1String("waiting")) {
                if (!opened) QVERIFY(opened = c.open());
                QVERIFY(c.send(frame(encodeRequest(statement(Op::Query, rest)))));
                QTRY_VERIFY(fx->lockWaiters() > 0);
                QVERIFY(fx->endWaitingServerStatements() > 0);
                Reply rep;
                QVERIFY(c.reply(Op::Query, &rep));
                if (!rep.ok) texts.append(rep.error);
                continue;
            }
            if (verb == QLatin1String("ended")) {
                QVERIFY(fx->endServerConnections() > 0);
                continue;
            }
            if (!opened) QVERIFY(opened = c.open());
            if (verb == QLatin1String("begin")) QVERIFY(ask(c, statement(Op::Begin, QString()), &texts));
            if (verb == QLatin1String("commit")) QVERIFY(ask(c, statement(Op::Commit, QString()), &texts));
            if (verb == QLatin1String("rollback")) QVERIFY(ask(c, statement(Op::Rollback, QString()), &texts));
            if (verb == QLatin1String("exec")) QVERIFY(ask(c, statement(Op::Execute, rest), &texts));
            if (verb == QLatin1String("query")) QVERIFY(ask(c, statement(Op::Query, rest, provider), &texts));
            if (verb == QLatin1String("provider"))
                QVERIFY(ask(c, statement(Op::Execute, rest.section(QLatin1Char(' '), 1), rest.section(QLatin1Char(' '), 0, 0)), &texts));
            if (verb == QLatin1String("apply")) {
                Request r = statement(Op::Apply, QString(), QStringLiteral("SQL_d"));
                if (steps.first().startsWith(QLatin1String("query"))) r.provider = provider;
                r.changes = {changed(m_row, QStringLiteral("before"), QStringLiteral("mine"))};
                QVERIFY(ask(c, r, &texts));
            }
        }
        QVERIFY2(texts.size() >= failures, qPrintable(texts.join(QLatin1Char('\n'))));
        for (const QString& t : std::as_const(texts)) QVERIFY2(notChinese(t).isEmpty(), qPrintable(notChinese(t)));
        if (!told.isEmpty()) QCOMPARE(texts.value(texts.size() - 1), told);
    }

    // Whatever an engine's refusal quotes (a value, a name), the workstation
    // is told in the server's words by the refusal's code; only a shop
    // trigger's raise and the server's own SQLite functions' refusals pass
    // as they are, known by where they come from, not by their characters.
    // Each row: the statement and its values, the words told on SQLite and
    // on PostgreSQL (empty: the engine runs it), and what they never quote.
    void engineTextNotTold_data() {
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("sqliteTold");
        QTest::addColumn<QString>("pgTold");
        QTest::addColumn<QString>("quoted");
        const QString failed = QStringLiteral("数据库未能执行本条语句：");
        const QString value = failed + QStringLiteral("值的格式或范围不正确");
        const QString name = failed + QStringLiteral("语句有误（名称不存在或写法不对）");
        const QString chinese = QStringLiteral("中文");
        const QString insert = QStringLiteral("INSERT INTO %1 (ID, C_YuanGongID) VALUES (%2, 'a')").arg(kLog);
        QTest::newRow("Chinese value for an integer")
            << false << insert.arg(QStringLiteral("'中文'")) << QVariantList() << value << value << chinese;
        QTest::newRow("Chinese value sent for an integer")
            << false << insert.arg(QStringLiteral("?")) << QVariantList{chinese} << value << value << chinese;
        // SQLite compares a text with an integer as it is.
        QTest::newRow("Chinese value compared with an integer")
            << false << QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(kLog) << QVariantList{chinese} << QString() << value
            << chinese;
        // PostgreSQL's check names what it does not know, in its own words.
        QTest::newRow("unknown column named in Chinese")
            << false << QStringLiteral("SELECT 中文 FROM %1").arg(kLog) << QVariantList() << name
            << QStringLiteral("不允许在语句中使用列 中文") << QStringLiteral("no such");
        QTest::newRow("unknown column named in Chinese, in a write")
            << false << QStringLiteral("UPDATE %1 SET 中文列 = 'a'").arg(kLog) << QVariantList() << name << name << chinese;
        QTest::newRow("unknown table named in Chinese")
            << false << QStringLiteral("SELECT ID FROM 中文表") << QVariantList() << name << QStringLiteral("不允许在语句中使用表 中文表")
            << QStringLiteral("no such");
        // The shop's own trigger: its words, as raised.
        const QString raised = QStringLiteral("库存不足，不能出库");
        QTest::newRow("shop trigger's raise") << true << QStringLiteral("INSERT INTO %1 (C_YuanGongID) VALUES ('中文')").arg(kLog)
                                              << QVariantList() << raised << raised << QStringLiteral("ERROR");
        // The server's own refusals, SQLite's function's on SQLite.
        QTest::newRow("LIKE's pattern too long")
            << false << QStringLiteral("SELECT ID FROM %1 WHERE C_ChuLiJieGuo LIKE ?").arg(kLog)
            << QVariantList{QString(wire::kMaxSearchText + 3, QChar(0x4e2d))} << likePatternTooLong() << likePatternTooLong()
            << QString();
        QTest::newRow("TRIM of a set") << false << QStringLiteral("SELECT trim(C_ChuLiJieGuo, '中') AS t FROM %1").arg(kLog)
                                       << QVariantList() << trimOfASetRefused() << trimOfASetRefused() << QString();
    }
    void engineTextNotTold() {
        QFETCH(bool, trigger);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, sqliteTold);
        QFETCH(QString, pgTold);
        QFETCH(QString, quoted);
        const QString told = fx->postgres() ? pgTold : sqliteTold;
        const QString raised = QStringLiteral("库存不足，不能出库");
        if (trigger && fx->postgres()) {
            fx->exec(QStringLiteral("CREATE FUNCTION qv_stock() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '%1'; END $$ "
                                    "LANGUAGE plpgsql").arg(raised));
            fx->exec(QStringLiteral("CREATE TRIGGER qv_stock BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION qv_stock()").arg(kLog));
        } else if (trigger) {
            fx->exec(QStringLiteral("CREATE TRIGGER qv_stock BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, '%2'); END").arg(kLog, raised));
        }
        const auto dropped = qScopeGuard([&] {
            if (!trigger) return;
            fx->exec(fx->postgres() ? QStringLiteral("DROP TRIGGER qv_stock ON %1").arg(kLog) : QStringLiteral("DROP TRIGGER qv_stock"));
            if (fx->postgres()) fx->exec(QStringLiteral("DROP FUNCTION qv_stock()"));
        });
        RawClient c(fx->port(), 30);
        QVERIFY(c.ok() && c.open());
        QStringList texts;
        Request r = statement(sql.startsWith(QLatin1String("SELECT")) ? Op::Query : Op::Execute, sql);
        r.params = params;
        QVERIFY(ask(c, r, &texts));
        QCOMPARE(texts.size(), told.isEmpty() ? 0 : 1);
        if (told.isEmpty()) return;
        QCOMPARE(texts.first(), told);
        QVERIFY2(notChinese(told).isEmpty(), qPrintable(notChinese(told)));
        if (!quoted.isEmpty()) QVERIFY2(!texts.first().contains(quoted), qPrintable(texts.first()));
    }

    // The words' reading itself: what it lets through and what it catches.
    void readingOfWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("setting named") << QStringLiteral("数据库连接数已满，请通知管理员调大数据库的连接数（max_connections）") << true;
        QTest::newRow("keywords named") << QStringLiteral("语句中有不支持的写法（FULL JOIN）") << true;
        QTest::newRow("function named") << QStringLiteral("不允许在语句中调用函数 zeroblob") << true;
        QTest::newRow("engine's words inside") << QStringLiteral("数据库连接已中断，请重试（server closed the connection）") << false;
        QTest::newRow("engine's words") << QStringLiteral("not authorized") << false;
        QTest::newRow("one English word") << QStringLiteral("locked") << false;
        QTest::newRow("backticked") << QStringLiteral("请通知管理员：`out of shared memory`") << true;
    }
    void readingOfWords() {
        QFETCH(QString, text);
        QFETCH(bool, chinese);
        QCOMPARE(notChinese(text).isEmpty(), chinese);
    }

    // A session transaction sets at most kMaxSavepoints, its applies'
    // counted with the client's own: the next savepoint and the next apply
    // are refused in words, nothing of the transaction is lost, and it goes
    // on and commits. The next transaction counts afresh.
    void savepointsBounded() {
        const int bound = TServerMethods1::kMaxSavepoints;
        auto c = fx->wireClient(60000);
        c->query(QStringLiteral("SQL"), QStringLiteral("SELECT ID, C_ChuLiJieGuo FROM %1 WHERE ID = %2").arg(kLog).arg(m_row));
        c->begin();
        QCOMPARE(c->execute(QStringLiteral("SQL_a"), QStringLiteral("UPDATE %1 SET C_YuanGongID = 'kept' WHERE ID = %2").arg(kLog).arg(m_row)), 1);
        QCOMPARE(c->apply(QStringLiteral("SQL"), {changed(m_row, QStringLiteral("before"), QStringLiteral("applied"))}, 0).errorCount, 0);
        for (int i = 1; i < bound; ++i) c->execute(QStringLiteral("SQL_a"), QStringLiteral("SAVEPOINT s%1").arg(i % 7));
        const QString head = QStringLiteral("本次事务的保存点已达上限（%1 个）").arg(bound);
        try {
            c->execute(QStringLiteral("SQL_a"), QStringLiteral("SAVEPOINT one_more"));
            QFAIL("a savepoint past the bound");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), head + QStringLiteral("，本条语句未执行，没有做任何修改；本次事务仍未结束，可以继续操作或撤销"));
        }
        try {
            c->apply(QStringLiteral("SQL"), {changed(m_row, QStringLiteral("applied"), QStringLiteral("again"))}, 0);
            QFAIL("an apply past the bound");
        } catch (const WireError& e) {
            QCOMPARE(e.message(), head + QStringLiteral("，本次修改未执行；本次事务仍未结束，可以继续操作或撤销"));
        }
        // Releasing and rolling back to those set still works.
        c->execute(QStringLiteral("SQL_a"), QStringLiteral("ROLLBACK TO SAVEPOINT s3"));
        c->execute(QStringLiteral("SQL_a"), QStringLiteral("RELEASE SAVEPOINT s3"));
        QCOMPARE(c->execute(QStringLiteral("SQL_a"), QStringLiteral("UPDATE %1 SET C_BeiZhu = 'after' WHERE ID = %2").arg(kLog).arg(m_row)), 1);
        c->commit();
        QCOMPARE(fx->field(kLog, QStringLiteral("C_YuanGongID"), QStringLiteral("ID"), m_row), QStringLiteral("kept"));
        QCOMPARE(fx->field(kLog, QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("ID"), m_row), QStringLiteral("applied"));
        QCOMPARE(fx->field(kLog, QStringLiteral("C_BeiZhu"), QStringLiteral("ID"), m_row), QStringLiteral("after"));
        c->begin();
        c->execute(QStringLiteral("SQL"), QStringLiteral("SAVEPOINT fresh"));
        c->rollback();
    }
};

QTEST_MAIN(TstWords)
#include "tst_words.moc"
