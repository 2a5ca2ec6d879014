#include "server/ServerMethodsUnit1.h"

#include "server/Database.h"
#include "server/EngineWords.h"
#include "server/LogLines.h"
#include "server/MemoryBudget.h"
#include "server/PgCheck.h"
#include "server/PgReading.h"
#include "server/SessionDb.h"
#include "server/SqliteGuard.h"
#include "server/StatementCheck.h"
#include "server/StatementWatch.h"
#include "server/TestStall.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QAtomicInteger>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <malloc.h>
#include <utility>

using namespace wire;

namespace {

// A PostgreSQL row, or a request's values, from this size on does not stay
// in libpq's buffers (they keep the size of the largest message): the
// connection is renewed after it, so that what a session keeps between
// requests is no more than this, a few times over.
constexpr qint64 kLargeRow = 1 << 20;
// PostgreSQL keeps much of what a statement's process grew to after it
// answers (a plan of 128 sub-plans: 769 MB kept): a connection that ran a
// statement whose plan may hold more than this (pgcheck's held; the shop's
// widest statement some 115 MB) goes too, once no transaction is open.
constexpr double kRenewAfterHeld = 256.0 * 1024 * 1024;

// What a writer waits for the write turn beyond another workstation's whole
// turn (the transaction limit): that turn's end reaching it, and its write.
constexpr int kTurnMarginMs = 5000;
// A read stopped for SQLite's log: the promise's margin (logHoldMs).
constexpr int kLogHoldMarginMs = 5000;
// What the database lets a turn last past its limit (PostgreSQL), from the
// server's last statement on the turn's connection: the keeper's first
// statement of a fence there, a moment after the deadline, puts the
// database's timer back (its wait for the holder's process, and its
// passing on, are statements on it too). Short, so that a writer behind a
// stopped server's turn has it well within its wait (server/README.md).
constexpr int kDbTurnMarginMs = 1000;

// A statement outside a session transaction is a transaction of its own:
// when PostgreSQL undoes it for a conflict (a deadlock), it runs again here,
// within the request's time limit, when the rollback undid all it did.
// It runs at READ COMMITTED, where a single conditional UPDATE checks its
// row again as it changes it, so a busy row never fails it.
constexpr int kStatementTries = 8;

qint64 steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QAtomicInteger<quint64> g_statementRetries;

const QString kNotFound = QStringLiteral("Record not found or changed by another user");
const QString kNoTable = QStringLiteral("Unable to resolve records.  Table name not found.");

Reply failure(const QString& text) {
    Reply r;
    r.ok = false;
    r.error = text;
    return r;
}

QByteArray failurePayload(const QString& text) { return encodeReply(Op::Query, failure(text)); }

QString tooLarge(quint32 max) {
    return QStringLiteral("应答超过大小上限（%1 字节），请缩小查询范围").arg(max);
}

const QString kNoRoomForReply = QStringLiteral("服务器正忙，本次查询的结果未能送出，请稍后重试");
// A read in a session transaction is told at once: the transaction holds
// the write turn, and stays.
const QString kNoRoomInTransaction =
    QStringLiteral("服务器正忙，本次查询的结果未能送出，没有做任何修改；本次事务仍未结束，可以继续操作或撤销");
// A write outside a transaction: its own transaction was undone.
const QString kNoRoomForWrite = QStringLiteral("服务器正忙，本次修改的结果未能送出，没有保存，请稍后重试");

const QString kCannotReopen = QStringLiteral("数据库连接已中断，无法重新连接");
// A COMMIT whose end was not seen and whose fate the engine could not tell.
const QString kCommitUnknown =
    QStringLiteral("数据库连接已中断，本次提交是否完成未能确认，请查看数据是否已保存后再操作");

// What a turn may write on SQLite: its COMMIT syncs all of it to disk
// within the turn (the windows' brackets write some kilobytes).
constexpr qint64 kMaxTurnWriteBytes = qint64(64) << 20;
// A COMMIT sent with less than this left of its turn reads its
// transaction's id first, so that its fate can be read should the keeper
// end its connection before its end is seen.
constexpr qint64 kFateMarginMs = 5000;
QString writeBoundText() {
    return QStringLiteral("本次修改写入的数据超过上限（%1 MB），已全部撤销，没有保存任何内容，请分开保存")
        .arg(kMaxTurnWriteBytes >> 20);
}

// What a statement that met SQLite's heap within its workstation's share
// waits for it at most when it has no time limit of its own.
constexpr qint64 kHeapWaitMs = 30000;
// SQLite's heap ran out under a statement: outside a session transaction,
// inside one that SQLite kept, and one that SQLite rolled back.
const QString kOutOfMemoryAlone = QStringLiteral("服务器内存不足，本条语句未能完成，没有保存任何内容，请缩小查询范围后重试");
const QString kOutOfMemoryOpen =
    QStringLiteral("服务器内存不足，本条语句未能完成，没有做任何修改；本次事务仍未结束，可以继续操作或撤销");
const QString kOutOfMemoryEnded = QStringLiteral("服务器内存不足，本次事务已撤销，没有保存任何内容，请重新操作");
// A value past SQLite's length limit for the run (SqliteValueBound), of
// a statement SQLite undid: the words' head, the bound.
QString valueTooLong(int bound) { return QStringLiteral("语句涉及的值过大（超过 %1 字节）").arg(bound); }
// SQLite rolled back the transaction for another reason (a full or failing
// disk, an interrupt).
const QString kSqliteEnded = QStringLiteral("数据库撤销了本次事务，没有保存任何内容，请重新操作");

// What the values of a request come to, about as they are sent on.
qint64 valueBytes(const Request& req) {
    if (req.op == Op::Apply) return req.changeData.size();
    qint64 n = 0;
    for (const QVariant& v : req.params) {
        if (v.typeId() == QMetaType::QByteArray) n += static_cast<const QByteArray*>(v.constData())->size();
        if (v.typeId() == QMetaType::QString) n += static_cast<const QString*>(v.constData())->size();
    }
    return n;
}

// Large objects and long texts take no part in finding a row again.
bool usableInWhere(const ChangeField& f) {
    if (f.type == FieldType::Bytes || f.oldValue.typeId() == QMetaType::QByteArray) return false;
    if (f.oldValue.typeId() == QMetaType::QString && f.oldValue.toString().toUtf8().size() >= 8192) return false;
    return true;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// A read the log's restart stopped (by its interrupt alone: not its time,
// its client or its turn) runs again, and holds the log (logHoldMs).
bool stoppedForLog(const SessionDb::LogRead& read, int rc, const StatementWatch::Scope* watch, const SessionDb* db) {
    return read.stopped() && (rc & 0xff) == SQLITE_INTERRUPT && watch->fired() == StatementWatch::Fired::No &&
           !db->deadlinePassed();
}

// The SQLite statement a prepared query runs; null for another driver.
sqlite3_stmt* sqliteStatement(const QSqlQuery& q) {
    const QVariant h = q.result()->handle();
    return qstrcmp(h.typeName(), "sqlite3_stmt*") == 0 ? *static_cast<sqlite3_stmt* const*>(h.constData()) : nullptr;
}

// The PostgreSQL result a query holds now; null for another driver.
PGresult* pgResult(const QSqlQuery& q) {
    const QVariant h = q.result()->handle();
    return qstrcmp(h.typeName(), "pg_result*") == 0 ? *static_cast<PGresult* const*>(h.constData()) : nullptr;
}

// A kept statement lets go of the values it was given, so that they go
// with their request (and its room); SQLite's own bindings of them too.
// A few kilobytes may stay (64 statements a connection): rebinding costs
// some microseconds a statement.
void unbind(QSqlQuery* q) {
    const QVariantList values = q->boundValues();
    qint64 bytes = 0;
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QByteArray) bytes += static_cast<const QByteArray*>(v.constData())->size();
        if (v.typeId() == QMetaType::QString) bytes += 2 * static_cast<const QString*>(v.constData())->size();
    }
    if (bytes <= 4096) return;
    for (qsizetype i = 0; i < values.size(); ++i) q->bindValue(int(i), QVariant());
    if (sqlite3_stmt* stmt = sqliteStatement(*q)) sqlite3_clear_bindings(stmt);
}

// A value into the reply: a column whose type the statement did not say
// takes the type of its first value.
void putValue(QueryReplyWriter& w, QVector<bool>& typeKnown, int i, const QVariant& value) {
    const QVariant v = toWireValue(value);
    if (!typeKnown[i] && v.isValid()) {
        w.setColumnType(i, fieldTypeOf(v.typeId()));
        typeKnown[i] = true;
    }
    w.value(v);
}

}  // namespace

struct TServerMethods1::Statement {
    QString text;  // as it runs
    std::shared_ptr<const pgcheck::Checked> checked;  // PostgreSQL: the text as its parser read it
    QSqlQuery* q = nullptr;
    std::unique_ptr<QSqlQuery> own;  // a text run as it stands, not kept
    std::unique_ptr<QSqlQuery> once;  // prepared for this request alone
    qint64 work = 0;                  // SQLite: programWork() of the text
    bool setsSavepoint = false;       // SQLite: as its authorizer read it
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        if (q) unbind(q);
    }
};

// The write turn a statement outside a session transaction holds while it
// runs, for at most the time a session transaction may last. On PostgreSQL
// the statement runs in a transaction of its own, committed only once the
// server has its answer: one the server gave up (its connection dropped)
// never commits later, whatever the database still does with it.
struct TServerMethods1::HeldTurn {
    std::unique_ptr<WriteTurns::Turn> turn;
    TServerMethods1* owner = nullptr;
    bool open = false;  // PostgreSQL: the statement's transaction
    HeldTurn() = default;
    HeldTurn(const HeldTurn&) = delete;
    HeldTurn& operator=(const HeldTurn&) = delete;
    bool held() const { return owner; }
    bool commit(QString* error) {
        if (!open) return true;
        open = false;
        owner->m_reached = Reached::Commit;
        return owner->commitTurn(error);
    }
    ~HeldTurn() {
        if (open && !owner->revokedNow()) {
            QString ignored;
            owner->run(QStringLiteral("ROLLBACK"), &ignored);
        }
        if (owner) {
            owner->m_turnEndsMs = 0;
            owner->m_turnAlone = false;
            owner->dropTurn(turn);  // after the rollback
        }
    }
};

// SQLite: a client's write runs in a savepoint of its own, and a row it was
// about to store with a value over kMaxStoredText (a value it made: `||`,
// strftime, group_concat, a CAST to BLOB; a blob sent; StoredValues), a
// blob outside a picture column too, undoes it whole and it is refused in
// the words of a text sent too long. Outside a session
// transaction the savepoint is the statement's transaction, committed only
// once the rows are known to fit. Another error undoes it as well.
struct TServerMethods1::StoredTexts {
    TServerMethods1* owner = nullptr;
    quint64 before = 0;
    bool outer = false;  // the savepoint began the transaction
    StoredTexts() = default;
    StoredTexts(const StoredTexts&) = delete;
    StoredTexts& operator=(const StoredTexts&) = delete;
    bool open(TServerMethods1* o, sqlite3_stmt* stmt, QString* error) {
        if (!stmt || sqlite3_stmt_readonly(stmt)) return true;
        outer = !o->m_ctx.db->inTransaction();
        if (!o->run(QStringLiteral("SAVEPOINT qv_write"), error)) return false;
        owner = o;
        StoredValues& seen = o->m_ctx.db->storedValues();
        before = seen.tooLong;
        seen.inPictureTables.clear();
        return true;
    }
    // After the statement ran: what it wrote stays, or its refusal.
    bool keep(QString* error) {
        if (!owner) return true;
        StoredValues& seen = owner->m_ctx.db->storedValues();
        if (seen.tooLong != before || !picturesOnly(sqliteHandle(owner->ADOConnection1), &seen)) {
            *error = wire::storedTextTooLong();
            return false;
        }
        if (outer && owner->m_ctx.db->writesPastBound()) {
            *error = writeBoundText();
            return false;
        }
        TServerMethods1* o = std::exchange(owner, nullptr);
        if (o->run(QStringLiteral("RELEASE qv_write"), error)) return true;
        QString ignored;
        if (outer && o->m_ctx.db->inTransaction()) o->run(QStringLiteral("ROLLBACK"), &ignored);
        return false;
    }
    ~StoredTexts() {
        // SQLite may have rolled the transaction back itself.
        if (!owner || !owner->m_ctx.db->inTransaction()) return;
        QString ignored;
        if (outer) {
            owner->run(QStringLiteral("ROLLBACK"), &ignored);
            return;
        }
        owner->run(QStringLiteral("ROLLBACK TO qv_write"), &ignored);
        owner->run(QStringLiteral("RELEASE qv_write"), &ignored);
    }
};

TServerMethods1::TServerMethods1(const QString& dir, const SessionContext& ctx) : m_dir(dir), m_ctx(ctx) {}

// A transaction left open goes before its turn does.
TServerMethods1::~TServerMethods1() {
    if (!m_turn) return;
    SessionDb::InEngine use(m_ctx.db);
    QString ignored;
    if (!m_turn->revoked() && m_ctx.db->inTransaction()) run(QStringLiteral("ROLLBACK"), &ignored);
    dropTurn(m_turn);
}

bool TServerMethods1::DSServerModuleCreate(QString* error) {
    if (!m_ctx.db->acquire(m_dir, m_ctx.statementTimeoutMs, error, m_ctx.dbIdleTransactionMs)) return false;
    ADOConnection1 = m_ctx.db->db();
    return true;
}

bool TServerMethods1::inTransaction() const {
    return m_inSessionTransaction || (ADOConnection1.isValid() && m_ctx.db->inTransaction());
}

bool TServerMethods1::isProvider(const QString& name) {
    static const QStringList names = {QStringLiteral("SQL"),   QStringLiteral("GOSQL"), QStringLiteral("SQL_a"),
                                      QStringLiteral("SQL_b"), QStringLiteral("SQL_c"), QStringLiteral("SQL_d")};
    return names.contains(name);
}

int TServerMethods1::postgresPlaceholderCount(const QString& sql) {
    // The driver turns :name and ? outside quotes into $1, $2 ... in order;
    // PostgreSQL then takes as many values as the highest $n.
    const int n = int(sql.size());
    int positional = 0, highest = 0;
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++positional;
        } else if (c == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
                   isWordChar(sql.at(i + 1))) {
            ++positional;
            while (i + 1 < n && isWordChar(sql.at(i + 1))) ++i;
        } else if (c == QLatin1Char('$') && (i == 0 || !(isWordChar(sql.at(i - 1)) || sql.at(i - 1) == QLatin1Char('$'))) &&
                   i + 1 < n && sql.at(i + 1).isDigit()) {
            qint64 v = 0;
            while (i + 1 < n && sql.at(i + 1).isDigit()) {
                v = qMin<qint64>(v * 10 + sql.at(i + 1).digitValue(), 1000000);
                ++i;
            }
            highest = int(qMax<qint64>(highest, v));
        }
    }
    return qMax(positional, highest);
}

// What the session is told of a transaction ended for its time, at every
// request until its client ends the transaction (a rollback, which is
// answered as done, or a commit or a new begin, which are refused).
QString TServerMethods1::overdueText() const {
    return QStringLiteral("本次操作超过 %1 秒仍未完成，已被撤销，没有保存任何内容，请重新操作")
        .arg(m_ctx.transactionLimitMs / 1000.0);
}

qint64 TServerMethods1::msLeftInTransaction() const {
    if (!m_inSessionTransaction || m_ctx.transactionLimitMs <= 0) return -1;
    return m_txDeadline.remainingTime();
}

// Or the keeper took its turn back (it undid the transaction first).
void TServerMethods1::endOverdueTransaction() {
    SessionDb::InEngine use(m_ctx.db);
    const bool revoked = m_inSessionTransaction && revokedNow();
    if (!revoked && (!m_inSessionTransaction || m_ctx.transactionLimitMs <= 0 || !m_txDeadline.hasExpired())) return;
    m_inSessionTransaction = false;
    const auto turnEnds = qScopeGuard([this] { endTurn(); });
    QString ignored;
    // PostgreSQL: the keeper ended the transaction's connection with it.
    if (revoked && m_ctx.db->isPostgres())
        m_connectionEnded = true;
    else
        run(QStringLiteral("ROLLBACK"), &ignored);
    m_txEnded = true;
    m_txEndedText = overdueText();
}

// SQLite itself rolls back the transaction of a statement that ran out of
// its memory (or met a full or failing disk): the session's transaction
// ends here with its turn, and the client is told as for one ended for its
// time.
bool TServerMethods1::endTransactionSqliteEnded() {
    if (!m_inSessionTransaction || m_ctx.db->isPostgres() || m_ctx.db->inTransaction()) return false;
    m_inSessionTransaction = false;
    m_txEndedText = m_ctx.db->writesPastBound() ? writeBoundText() : m_outOfMemory ? kOutOfMemoryEnded : kSqliteEnded;
    endTurn();
    m_txEnded = true;
    return true;
}

// PostgreSQL ended the transaction of a statement it refused for its
// memory, temporary files or disk (resourceText): the session's transaction
// ends here with its turn, whatever savepoint the client or an apply had
// set, and the client is told as for one ended for its time.
bool TServerMethods1::endTransactionPgEnded() {
    if (!m_inSessionTransaction || m_resourceEnded.isEmpty()) return false;
    m_inSessionTransaction = false;
    const auto turnEnds = qScopeGuard([this] { endTurn(); });
    QString ignored;
    run(QStringLiteral("ROLLBACK"), &ignored);
    m_txEnded = true;
    m_txEndedText = m_resourceEnded;
    return true;
}

// A statement SQLite refused for want of its heap left nothing of itself.
// SQLite rolls back the transaction around it, or keeps it (a read whose
// rows seen or values counted filled the heap): then the session's
// transaction is still open, to go on with or to roll back.
QString TServerMethods1::outOfMemoryText() const {
    if (!m_inSessionTransaction) return kOutOfMemoryAlone;
    return m_ctx.db->inTransaction() ? kOutOfMemoryOpen : kOutOfMemoryEnded;
}

// SQLite refused a value past its length limit (the one in force now, the
// run's; see SqliteValueBound): the statement is undone (a write's
// savepoint, StoredTexts) and the transaction around it stays. An apply
// tells which changes failed in its reply.
QString TServerMethods1::tooBigText() const {
    sqlite3* h = sqliteHandle(ADOConnection1);
    const QString head = valueTooLong(h ? sqlite3_limit(h, SQLITE_LIMIT_LENGTH, -1) : 0);
    if (m_applying) return head + QStringLiteral("，请改写或分开查询");
    if (!m_inSessionTransaction) return head + QStringLiteral("，本条语句未能完成，没有保存任何内容，请改写或分开查询");
    return m_ctx.db->inTransaction()
               ? head + QStringLiteral("，本条语句未能完成，没有做任何修改；本次事务仍未结束，可以继续操作或撤销")
               : kSqliteEnded;
}

// What a rollback of the request undoes is all it did: no row inserted (the
// key's sequence moves on regardless) and no sequence moved by hand.
bool TServerMethods1::repeatable(const Request& req) const {
    if (req.op != Op::Apply)
        return m_ctx.db->isPostgres() ? checkText(req.sql)->repeatable : statementcheck::repeatable(req.sql);
    ChangeReader changes(req);
    Change c;
    while (changes.next(&c))
        if (c.kind == ChangeKind::Insert) return false;
    return true;
}

// What a read of up to the transaction limit alone is promised beside any
// writer: its answer within its own time twice over, the limit and 5 s
// from its start. Its time alone is not known, so the log is held to the
// latest such answer, the limit three times over and 5 s from the
// request's start; past that no read it still holds is within the promise
// (the request's own time limit may end it sooner).
int TServerMethods1::logHoldMs() const {
    if (m_ctx.transactionLimitMs <= 0) return 0;
    const qint64 until = m_requestBeganMs + 3 * qint64(m_ctx.transactionLimitMs) + kLogHoldMarginMs;
    return int(qBound(qint64(1), until - steadyNowMs(), qint64(std::numeric_limits<int>::max())));
}

int TServerMethods1::limitMs() const {
    if (m_ctx.statementTimeoutMs <= 0 || m_requestEndsMs == 0) return qMax(0, m_ctx.statementTimeoutMs);
    return int(qBound(qint64(1), m_requestEndsMs - steadyNowMs(), qint64(m_ctx.statementTimeoutMs)));
}

int TServerMethods1::clientLimitMs(bool* transaction) const {
    qint64 ms = limitMs();
    qint64 left = -1;
    if (m_inSessionTransaction && m_ctx.transactionLimitMs > 0)
        left = qMax<qint64>(1, m_txDeadline.remainingTime());
    else if (m_turnEndsMs)
        left = qMax<qint64>(1, m_turnEndsMs - steadyNowMs());
    *transaction = left >= 0 && (ms <= 0 || left < ms);
    return int(*transaction ? left : ms);
}

QByteArray TServerMethods1::handle(const Request& req, qint64 requestRoom) {
    teststall::at("request");  // a statement that runs long, holding what its request holds
    setReadingWorkstation(m_ctx.workstation);  // the reading line serves workstations in turn
    if (!m_heapShare) m_heapShare = sqliteheap::shareOf(m_ctx.workstation);
    const sqliteheap::Charged charged(m_heapShare);  // what SQLite takes for the request is its workstation's
    SessionDb::InEngine engine(m_ctx.db);
    m_replyRoom = false;
    m_roomCovers = 0;
    m_requestRoom = requestRoom;
    // A turn the keeper took back meanwhile: the transaction is told as
    // ended for its time, before its connection is looked at.
    endOverdueTransaction();
    // A connection PostgreSQL ended while the session was idle is found
    // before anything of the request is sent on it, and opened again.
    if (req.op != Op::Echo && m_ctx.db->endedWhileIdle()) m_connectionEnded = true;
    if (!reopenIfLost()) return encodeReply(req.op, failure(cannotReopenText()));
    if (m_txLost) {
        // Until the client ends the transaction it had, nothing runs outside it.
        if (req.op == Op::Rollback || req.op == Op::Commit) {
            m_txLost = false;
            m_inSessionTransaction = false;
            if (req.op == Op::Rollback) return encodeReply(req.op, Reply());
        }
        if (req.op != Op::Echo)
            return encodeReply(req.op, failure(QStringLiteral("数据库连接已中断，事务中的修改已全部撤销")));
    }
    endOverdueTransaction();
    if (m_txEnded && req.op != Op::Echo) {
        // The client still thinks its transaction open: nothing it sends
        // runs on its own until it ends the transaction.
        if (req.op == Op::Rollback || req.op == Op::Commit || req.op == Op::Begin) m_txEnded = false;
        return encodeReply(req.op, req.op == Op::Rollback ? Reply() : failure(m_txEndedText));
    }
    const bool alone = !m_inSessionTransaction && (req.op == Op::Query || req.op == Op::Execute || req.op == Op::Apply);
    if (m_ctx.db->isPostgres() && valueBytes(req) >= kLargeRow) m_largeRow = true;
    // The time limit holds for the request, its tries together.
    m_requestBeganMs = steadyNowMs();
    m_requestEndsMs = m_ctx.statementTimeoutMs > 0 ? m_requestBeganMs + m_ctx.statementTimeoutMs : 0;
    const auto ends = qScopeGuard([this] {
        m_requestEndsMs = 0;
        m_ctx.db->logReadsOver();
        // What an oversized or large row, or large values sent, left in the
        // connection goes now, not at the next request.
        if (m_largeRow && !m_inSessionTransaction) {
            m_largeRow = false;
            m_connectionEnded = true;
        }
        if (m_connectionEnded && !m_inSessionTransaction) reopenIfLost();
    });
    const auto tryOnce = [&] {
        m_conflict = false;
        m_timedOut = false;
        m_turnBusy = false;
        m_ended = false;
        m_stopped = false;
        m_reached = Reached::Nothing;
        return handleOnce(req);
    };
    bool conflicted = false;
    bool reopened = false;
    for (int tried = 1;; ++tried) {
        QByteArray out = tryOnce();
        if (!reopened && !out.isEmpty() && out.at(0) != 0 && runAgainOnNewConnection(req)) {
            // Once: a database that is not back yet is told as such.
            reopened = true;
            if (!reopenIfLost()) return encodeReply(req.op, failure(cannotReopenText()));
            out = tryOnce();
        }
        if (!m_conflict) {
            // A try after a conflict that the time limit stopped (waiting
            // for the turn or for the rows the other one holds): the
            // conflict is what the client is told.
            // So is a wait for the write turn that ran out: another
            // workstation's work kept it, and the same work may be sent again.
            if ((m_turnBusy || (conflicted && m_timedOut)) && !out.isEmpty() && out.at(0) == 1) out[0] = 2;
            return out;
        }
        conflicted = true;
        if (m_inSessionTransaction) m_txConflict = true;
        const int pauseMs = QRandomGenerator::global()->bounded(2, 12) * tried;
        if (!alone || tried >= kStatementTries || !repeatable(req) ||
            (m_requestEndsMs && steadyNowMs() + pauseMs >= m_requestEndsMs)) {
            // The client tells it apart from other errors (status 2).
            if (!out.isEmpty() && out.at(0) == 1) out[0] = 2;
            return out;
        }
        ++g_statementRetries;
        SessionDb::Outside pause(m_ctx.db);
        QThread::msleep(pauseMs);
    }
}

// PostgreSQL may end a connection (a restart, an administrator): the next
// request finds a new one rather than the dead one's empty errors. What a
// session transaction held went with it. One that could not be opened (the
// database was down) is tried again at each request, once.
bool TServerMethods1::reopenIfLost() {
    if (m_ctx.db->isOpen() && !(m_connectionEnded || m_ctx.db->lost())) return true;
    m_connectionEnded = false;
    m_txLost = m_inSessionTransaction;
    dropTurn(m_turn);
    ADOConnection1 = QSqlDatabase();
    m_ctx.db->close();
    QString err;
    m_reopenRefused = QString();
    if (DSServerModuleCreate(&err)) return true;
    if (isPgRefusalText(err)) m_reopenRefused = err;
    return false;
}

QString TServerMethods1::cannotReopenText() const {
    return m_reopenRefused.isEmpty() ? kCannotReopen : kCannotReopen + QStringLiteral("：") + m_reopenRefused;
}

// A PostgreSQL connection found ended (a restart, an administrator, a
// broken network) under a request outside a session transaction: the
// request runs again on a new one only when none of its statements had
// reached the database (the connection was found ended at the BEGIN or
// the prepare the server sends first, or before). A statement ended while
// it ran is told, never run again: it was ended by someone (an
// administrator's end of a runaway read, a restart) or broke with its
// connection. A connection ended while idle is found before the request
// is sent (endedWhileIdle). A statement the server stopped itself (its
// time, its client gone) is not run again either.
bool TServerMethods1::runAgainOnNewConnection(const Request& req) const {
    if (!m_ctx.db->isPostgres() || m_inSessionTransaction || !m_ended || m_stopped || m_timedOut) return false;
    if (m_reached != Reached::Nothing) return false;
    return req.op == Op::Begin || req.op == Op::Query || req.op == Op::Execute || req.op == Op::Apply;
}

// After a request that took much memory (a large reply, or a statement
// whose values SQLite made large) the freed memory goes back to the system
// rather than staying with the process.
void TServerMethods1::giveBackMemory(qint64 replyBytes) {
    constexpr qint64 kLarge = 16 << 20;
    const sqlite3_int64 used = sqlite3_memory_used();
    const sqlite3_int64 highest = sqlite3_memory_highwater(1);
    if (replyBytes >= kLarge || highest - used >= kLarge) malloc_trim(0);
}

// libpq keeps its receiving buffer as large as the largest row it took in:
// a connection that took in more than a reply may hold is opened afresh
// before the next request, and one that took in a large row after the
// request, when no transaction of the session needs it.
void TServerMethods1::replyTooLarge() {
    m_large = true;
    if (m_ctx.db->isPostgres() && !m_inSessionTransaction) m_connectionEnded = true;
}

quint64 TServerMethods1::statementRetries() { return g_statementRetries.loadRelaxed(); }

// Past what takes no room, a reply takes room for a reply at the cap, once
// a request. A session holding room for its request takes it at once or
// not at all: it never waits holding room. One holding none takes it
// at once when nobody waits and it fits; otherwise it waits its turn, and a
// read first lets go of what it read (it runs again once the room is held),
// so that what waits holds no memory. A statement that writes cannot run
// again, and waits where it is.
// With the write turn held (a session transaction, or a write outside one)
// a read is told at once when its own workstation's share has no room, its
// transaction left as it was; otherwise it, and a write, wait no longer
// than the turn has left.
bool TServerMethods1::roomForReply(qint64 bytes, bool readOnly, bool* runAgain) {
    if (m_replyRoom || bytes <= MemoryBudget::kUnmetered || !m_ctx.memory || bytes <= m_roomCovers) return true;
    MemoryBudget::Hold& hold = *m_ctx.memory;
    const qint64 covers = replyCovers(bytes);
    const qint64 more = replyRoomFor(covers) - replyRoomFor(m_roomCovers);
    m_noRoomWrite = !readOnly;
    const auto got = [&] {
        m_roomCovers = covers;
        m_replyRoom = covers >= qint64(m_ctx.maxReply);
        return true;
    };
    if (hold.bytes() > 0 ? hold.tryAdd(more) : hold.tryTake(more)) return got();
    if (!readOnly) {
        if (hold.bytes() > 0) return false;
        m_roomWanted = covers;
        return waitForReplyRoom();
    }
    if (m_requestRoom > 0) return false;
    // Holding the turn, a read is told now when its own workstation's share
    // has no room; when the others hold it, it waits as any read, no longer
    // than the turn has left (the lease ends the turn at its time anyway).
    if (turnHeld() && !hold.shareHasRoom(replyRoomFor(covers))) return false;
    // A read lets go of what it holds and read, and runs again once the room is held.
    m_roomWanted = covers;
    *runAgain = true;
    return false;
}

// A reply takes room as it grows, doubling, so that a read of a few
// megabytes never holds room for the cap (five times it on PostgreSQL,
// twice on SQLite) while its statement runs, nor does a read that runs or
// is asked again hold more than its rows have come to.
qint64 TServerMethods1::replyCovers(qint64 bytes) const {
    const qint64 cap = m_ctx.maxReply;
    // A quarter more than asked: a read run again for its row finds room
    // for the reply's head beside it.
    return qMin(cap, qMax(bytes + bytes / 4, qMax(2 * m_roomCovers, 4 * MemoryBudget::kUnmetered)));
}

qint64 TServerMethods1::replyRoomFor(qint64 covers) const {
    if (covers <= 0 || m_ctx.maxReply == 0) return 0;
    const qint64 room = m_ctx.db->isPostgres() ? m_ctx.pgReplyRoom : m_ctx.replyRoom;
    return covers >= qint64(m_ctx.maxReply) ? room : qint64(double(room) * double(covers) / double(m_ctx.maxReply) + 1);
}

// Waits holding nothing: what a read took of the room goes back first.
bool TServerMethods1::waitForReplyRoom() {
    int ms = m_ctx.roomWaitMs;
    if (const qint64 left = turnLeftMs(); left >= 0) ms = int(ms > 0 ? qMin<qint64>(ms, left) : left);
    const qint64 covers = m_roomWanted > 0 ? m_roomWanted : qint64(m_ctx.maxReply);
    m_roomWanted = 0;
    m_ctx.memory->release(true);
    m_roomCovers = 0;
    bool got = false;
    {
        SessionDb::Outside wait(m_ctx.db);
        // Due, and served first, at the pace of the reply it needs.
        int due = MemoryBudget::paceMs(covers);
        if (m_ctx.transactionLimitMs > 0) due = qMin(due, m_ctx.transactionLimitMs);
        got = m_ctx.memory->waitFor(replyRoomFor(covers), qMax(1, ms), due);
    }
    if (got) {
        m_roomCovers = covers;
        m_replyRoom = covers >= qint64(m_ctx.maxReply);
    }
    return got && !revokedNow();
}

// SQLite's heap is shared by workstation (SqliteHeap.h): a statement that
// met it while its own workstation is within its half, and another holds
// more, waits, and while it waits the others get no more past their half;
// their statements fail alone, and it runs again once they gave theirs
// back, within its time. Only one that left nothing of itself: refused at
// its prepare or its program's reading, or a read outside a transaction.
void TServerMethods1::heapRerunnable(sqlite3_stmt* stmt) {
    m_heapMet = false;
    sqliteheap::clearRefused();
    if (m_ctx.db->isPostgres()) {
        m_heapRerun = false;
        return;
    }
    m_heapRerun = !stmt || (!m_inSessionTransaction && !m_ctx.db->inTransaction() && sqlite3_stmt_readonly(stmt));
}

bool TServerMethods1::waitForHeap(sqliteheap::Waiting* waiting, qint64* untilMs) {
    m_heapMet = false;
    m_heapRerun = false;
    if (m_requestRoom > 0 || revokedNow()) return false;  // never waits holding room
    const qint64 now = steadyNowMs();
    if (*untilMs == 0) {
        qint64 ms = limitMs();
        if (const qint64 left = turnLeftMs(); left >= 0) ms = ms > 0 ? qMin(ms, left) : left;
        *untilMs = now + (ms > 0 ? ms : kHeapWaitMs);
    }
    if (*untilMs <= now) return false;
    if (m_ctx.memory) m_ctx.memory->release(true);
    m_roomCovers = 0;
    m_replyRoom = false;
    waiting->begin(m_heapShare);
    bool room = false;
    {
        SessionDb::Outside wait(m_ctx.db);
        room = waiting->untilRoom(int(*untilMs - now));
    }
    if (!room || revokedNow()) return false;
    m_outOfMemory = false;
    sqliteheap::countRanAgain();
    return true;
}

bool TServerMethods1::turnHeld() const { return m_inSessionTransaction || m_turnAlone; }

// What a statement holding the turn holds is bounded by its lease. A read
// outside a transaction holds no turn, so the room it holds while it runs
// (its reply as it is built, its request's values) is a lease of its
// workstation's: once another workstation waits for room, the reads of the
// one holding it keep it until the waiter is due (the pace of what it
// needs, never past a turn's length; waitForReplyRoom), however many of
// its sessions run or run again meanwhile; then they are stopped and their
// clients told the server is busy: they only read.
void TServerMethods1::leaseRoom(StatementWatch::Scope* watch) {
    if (!m_ctx.memory || turnHeld() || inTransaction()) return;
    MemoryBudget::Hold* hold = m_ctx.memory;
    const int most = m_ctx.transactionLimitMs;
    watch->yieldRoom([hold, most] { return hold->leaseLeftMs(most); });
}

qint64 TServerMethods1::turnLeftMs() const {
    if (m_inSessionTransaction && m_ctx.transactionLimitMs > 0) return qMax<qint64>(0, m_txDeadline.remainingTime());
    if (m_turnEndsMs) return qMax<qint64>(0, m_turnEndsMs - steadyNowMs());
    return -1;
}

QString TServerMethods1::noRoomText() const {
    if (revokedNow()) return overdueText();
    if (m_noRoomWrite) return m_inSessionTransaction ? kNoRoomForReply : kNoRoomForWrite;
    return m_inSessionTransaction ? kNoRoomInTransaction : kNoRoomForReply;
}

// libpq and Qt's driver hold a PostgreSQL row whole, several times over,
// before it can be measured; so PostgreSQL itself refuses a row over what
// needs no room, before sending it, and the read runs again with the
// reply's cap once the room is held. In a session transaction that refusal
// would undo the transaction: there the row comes up to the cap and is
// measured once taken in. Only the session holding the write turn is in a
// transaction, so that is one session's row at most.
quint32 TServerMethods1::rowBound() const {
    if (m_replyRoom || inTransaction() || !m_ctx.memory) return m_ctx.maxReply;
    return quint32(qMin<qint64>(qMax(MemoryBudget::kUnmetered, m_roomCovers), m_ctx.maxReply));
}

QByteArray TServerMethods1::handleOnce(const Request& req) {
    QByteArray out;
    m_outOfMemory = false;
    m_heapRerun = false;
    m_heapMet = false;
    m_resourceEnded.clear();
    switch (req.op) {
    case Op::Query: out = query(req); break;
    case Op::Execute: out = encodeReply(req.op, execute(req)); break;
    case Op::Apply: out = encodeReply(req.op, apply(req)); break;
    case Op::Begin:
    case Op::Commit:
    case Op::Rollback: out = encodeReply(req.op, transaction(req.op)); break;
    case Op::Echo: {
        Reply r;
        r.text = EchoString(req.sql);
        out = encodeReply(req.op, r);
        break;
    }
    case Op::Open: out = encodeReply(req.op, failure(QStringLiteral("会话已经打开"))); break;
    }
    // A statement stopped at the end of its transaction's time: the
    // transaction goes now, with its turn, and the client is told so.
    if ((req.op == Op::Query || req.op == Op::Execute || req.op == Op::Apply) && m_inSessionTransaction &&
        m_ctx.transactionLimitMs > 0 && m_txDeadline.hasExpired()) {
        endOverdueTransaction();
        out = encodeReply(req.op, failure(overdueText()));
    }
    if ((req.op == Op::Query || req.op == Op::Execute || req.op == Op::Apply) &&
        (endTransactionSqliteEnded() || endTransactionPgEnded()))
        out = encodeReply(req.op, failure(m_txEndedText));
    if (quint64(out.size()) > m_ctx.maxReply) {
        out = failurePayload(tooLarge(m_ctx.maxReply));
        replyTooLarge();
    }
    giveBackMemory(m_large ? qint64(m_ctx.maxReply) : out.size());
    m_large = false;
    return out;
}

QSqlQuery* TServerMethods1::cached(const QString& sql, int* placeholders, QString* error,
                                   std::unique_ptr<QSqlQuery>* once, qint64* work, bool* setsSavepoint) {
    StatementCache& cache = m_ctx.db->statements();
    if (const auto* e = cache.find(sql)) {
        *placeholders = e->placeholders;
        if (work) *work = e->work;
        if (setsSavepoint) *setsSavepoint = e->setsSavepoint;
        return e->query.get();
    }
    auto q = std::make_unique<QSqlQuery>(ADOConnection1);
    q->setForwardOnly(true);
    AuthorizerSeen& seen = sqliteAuthorizerSeen();
    seen = AuthorizerSeen();
    if (!q->prepare(sql)) {
        // PostgreSQL prepares on the database: the connection may be found ended here.
        if (m_ctx.db->lost()) {
            *error = connectionEndedText(q->lastError());
        } else if (m_ctx.db->isPostgres()) {
            // Its parse analysis locks what it names (and a full lock table refuses).
            *error = statementError(q->lastError(), int(StatementWatch::Fired::No));
        } else if (seen.refused) {
            loglines::refusedStatement("SQLite", sqlErrorText(q->lastError()));
            *error = authorizerRefusal(seen);
        } else {
            // Read by its code as a run's error is: SQLite's heap full at the
            // prepare is told as it is under a statement.
            *error = statementError(q->lastError(), int(StatementWatch::Fired::No));
        }
        return nullptr;
    }
    const bool savepoint = seen.setsSavepoint;
    if (setsSavepoint) *setsSavepoint = savepoint;
    int count;
    if (m_ctx.db->isPostgres()) {
        count = postgresPlaceholderCount(sql);
    } else {
        // What SQLite itself counts in the text as prepared: binding more
        // values than that is what must never reach the driver.
        sqlite3_stmt* stmt = sqliteStatement(*q);
        if (!stmt) {
            *error = QStringLiteral("无法准备语句");
            return nullptr;
        }
        count = sqlite3_bind_parameter_count(stmt);
    }
    *placeholders = count;
    // The program as SQLite compiled the same text, read once a kept text.
    qint64 programCost = 0;
    if (!m_ctx.db->isPostgres()) {
        sqlite3* h = sqlite3_db_handle(sqliteStatement(*q));
        int code = 0;
        programCost = programWork(h, sql, &code);
        if (programCost < 0) {
            // Its program is read by preparing the text again, which the
            // heap may refuse as well.
            *error = code ? statementError(QSqlError(QStringLiteral("Unable to read the program"),
                                                     QString::fromUtf8(sqlite3_errstr(code)), QSqlError::StatementError,
                                                     QString::number(code)),
                                           int(StatementWatch::Fired::No))
                          : QStringLiteral("无法准备语句");
            return nullptr;
        }
    }
    if (work) *work = programCost;
    // SQLite's program lives here; PostgreSQL's on the database server.
    const qint64 bytes = m_ctx.db->isPostgres() ? qint64(sql.size()) * 2
                                                : sqlite3_stmt_status(sqliteStatement(*q), SQLITE_STMTSTATUS_MEMUSED, 0);
    if (!StatementCache::keeps(sql, bytes)) {
        *once = std::move(q);
        return once->get();
    }
    StatementCache::Entry* e = cache.insert(sql, std::move(q), count, bytes, programCost);
    e->setsSavepoint = savepoint;
    return e->query.get();
}

bool TServerMethods1::savepointAllowed(QString* error) {
    if (m_savepoints < kMaxSavepoints) {
        ++m_savepoints;
        return true;
    }
    *error = QStringLiteral("本次事务的保存点已达上限（%1 个）").arg(kMaxSavepoints) +
             (m_applying ? QStringLiteral("，本次修改未执行；本次事务仍未结束，可以继续操作或撤销")
                         : QStringLiteral("，本条语句未执行，没有做任何修改；本次事务仍未结束，可以继续操作或撤销"));
    return false;
}

// The provider takes the text as its command text; the statement is made
// ready with its values.
bool TServerMethods1::prepareCommand(const Request& req, Statement* st, QString* error, quint32 maxRow) {
    if (!isProvider(req.provider)) {
        *error = QStringLiteral("没有名为 %1 的数据提供者").arg(req.provider);
        return false;
    }
    // PostgreSQL would take longer ones, at a cost no request of the shop needs.
    if (req.sql.size() > kMaxStatementBytes ||
        (req.sql.size() * 3 > kMaxStatementBytes && req.sql.toUtf8().size() > kMaxStatementBytes)) {
        *error = QStringLiteral("语句过长（超过 %1 字节）").arg(kMaxStatementBytes);
        return false;
    }
    if (req.params.size() > kMaxStatementValues) {
        *error = QStringLiteral("语句的参数过多（超过 %1 个）").arg(kMaxStatementValues);
        return false;
    }
    const auto textsFit = [&](bool writes) {
        for (int i = 0; writes && i < req.params.size(); ++i) {
            *error = storedTextRefusal(req.params.at(i));
            if (!error->isEmpty()) return false;
        }
        return true;
    };
    const auto valuesMatch = [&](int placeholders) {
        if (placeholders == req.params.size()) return true;
        *error = QStringLiteral("参数个数不符：语句有 %1 个参数，收到 %2 个值").arg(placeholders).arg(req.params.size());
        return false;
    };
    if (m_ctx.db->isPostgres()) {
        // What runs is the text PostgreSQL's parser read and the check let
        // through, as its deparser writes it.
        st->checked = checkText(req.sql);
        const pgcheck::Checked& c = *st->checked;
        if (!c.refusal.isEmpty()) {
            *error = c.refusal;
            return false;
        }
        if (c.held > kRenewAfterHeld) m_largeRow = true;
        if (c.savepoint && !m_inSessionTransaction) {
            *error = QStringLiteral("保存点只能在事务中使用");
            return false;
        }
        if (c.setsSavepoint && !savepointAllowed(error)) return false;
        if (!valuesMatch(c.values) || !textsFit(c.writes)) return false;
        // What one row costs is bounded before it runs: PostgreSQL stops
        // no expression once begun.
        *error = pgcheck::valuesRefusal(c, req.params);
        if (!error->isEmpty()) return false;
        m_commandTable[req.provider] = c.table;
        // An executed read's rows would come whole through libpq and the
        // driver, outside the memory budget, to be dropped: none are sent.
        st->text = req.op == Op::Execute ? pgcheck::countText(c) : pgcheck::runText(c, maxRow ? maxRow : m_ctx.maxReply);
        if (req.params.isEmpty()) {
            // PostgreSQL prepares single queries only: a text without values
            // runs as it stands.
            st->own = std::make_unique<QSqlQuery>(ADOConnection1);
            st->own->setForwardOnly(true);
            return true;
        }
        int ignored = 0;
        st->q = cached(st->text, &ignored, error, &st->once);
        if (!st->q) return false;
    } else {
        const QString refused = statementcheck::refusal(req.sql, m_inSessionTransaction);
        if (!refused.isEmpty()) {
            *error = refused;
            return false;
        }
        m_commandTable[req.provider] = statementcheck::tableOfCommand(req.sql);
        st->text = req.sql;
        int placeholders = 0;
        st->q = cached(st->text, &placeholders, error, &st->once, &st->work, &st->setsSavepoint);
        if (!st->q) return false;
        if (st->setsSavepoint && !savepointAllowed(error)) return false;
        if (!valuesMatch(placeholders)) return false;
        sqlite3_stmt* stmt = sqliteStatement(*st->q);
        if (!textsFit(stmt && !sqlite3_stmt_readonly(stmt))) return false;
    }
    for (int i = 0; i < req.params.size(); ++i) st->q->bindValue(i, req.params.at(i));
    return true;
}

// A statement that writes outside a transaction is a transaction of its
// own: it queues for the write turn like a bracket, so that it never lands
// between the statements of another session's bracket (on SQLite it would
// otherwise poll against the others' locks and may lose every poll). Reads
// take nothing.
bool TServerMethods1::turnFor(const Statement& st, HeldTurn* turn, QString* error) {
    if (inTransaction()) return true;
    const auto held = [this, turn] {
        turn->owner = this;
        m_turnAlone = true;
        if (m_ctx.transactionLimitMs > 0) m_turnEndsMs = steadyNowMs() + m_ctx.transactionLimitMs;
        leaseTurn(turn->turn.get(), m_turnEndsMs);
        return true;
    };
    if (m_ctx.db->isPostgres()) {
        if (!st.checked->writes) return true;
        turn->turn = takeTurn(error);
        if (!turn->turn) return false;
        held();
        if (!beginOnTurn(QStringLiteral("BEGIN"), turn->turn.get(), error)) return false;
        turn->open = true;
        return true;
    }
    // SQLite runs every text prepared (never as its own query).
    sqlite3_stmt* stmt = st.q ? sqliteStatement(*st.q) : nullptr;
    if (!stmt) {
        *error = QStringLiteral("无法准备语句");
        return false;
    }
    if (sqlite3_stmt_readonly(stmt)) return true;
    turn->turn = takeTurn(error);
    return turn->turn && held();
}

namespace {
// The database's own words (libpq's, in the server's language) go to the
// log, unless the server shut the connection itself and said why; the
// workstation is told in its own.
QString endedText(const QSqlError& e, const SessionDb* db) {
    const QString why = sqlErrorText(e).trimmed();
    if (!why.isEmpty() && !db->shutHere()) qWarning("qvhost: a session's database connection ended: %s", qPrintable(why));
    return QStringLiteral("数据库连接已中断，请重试");
}

// PostgreSQL's own bounds on a statement (its temporary files, its memory:
// the address space its process may have, the shared lock tables, the
// disk), told in words with
// what became of the work: PostgreSQL keeps nothing of the statement and
// ends the transaction it was in (its writes undone, its locks let go),
// which the server then rolls back with its turn (endTransactionPgEnded).
QString resourceText(const QSqlError& e, bool inTransaction) {
    const QString code = e.nativeErrorCode();
    if (const QString setting = lockTableSetting(code, e.databaseText()); !setting.isEmpty())
        return lockTableFullText(setting, inTransaction);
    QString why;
    if (code == QLatin1String("53400") && e.databaseText().contains(QLatin1String("temp_file_limit")))
        why = QStringLiteral("语句所需的临时文件超过数据库的上限（temp_file_limit）");
    else if (code == QLatin1String("53200"))
        why = QStringLiteral("数据库内存不足");
    else if (code == QLatin1String("53100"))
        why = QStringLiteral("数据库磁盘空间不足");
    else
        return QString();
    return why + (inTransaction ? QStringLiteral("，语句已中止，本次事务已撤销，没有保存任何内容，请重新操作")
                                : QStringLiteral("，语句已中止，没有保存任何内容，请缩小查询范围后重试"));
}
}  // namespace

QString TServerMethods1::statementError(const QSqlError& e, int fired, bool transactionLimit) {
    // The keeper took the turn back under the statement: its words, not
    // the engine's (an interrupt, an ended connection).
    if (revokedNow()) {
        m_timedOut = true;
        return overdueText();
    }
    if (m_ctx.db->writesPastBound()) return writeBoundText();
    if (fired == int(StatementWatch::Fired::RoomTaken)) {
        m_noRoomWrite = false;  // only a read holds room on such a lease
        return noRoomText();
    }
    if (m_ctx.db->isPostgres() &&
        (e.nativeErrorCode() == QLatin1String("40001") || e.nativeErrorCode() == QLatin1String("40P01")))
        m_conflict = true;
    if (m_ctx.db->isPostgres() && pgcheck::rowTooLarge(e.nativeErrorCode(), e.databaseText()))
        return tooLarge(m_ctx.maxReply);
    const bool timedOut = fired == int(StatementWatch::Fired::TimedOut) ||
                          (!m_ctx.db->isPostgres() && fired != int(StatementWatch::Fired::PeerGone) &&
                           m_ctx.db->deadlinePassed()) ||
                          (m_ctx.db->isPostgres() && e.nativeErrorCode() == QLatin1String("57014") &&
                           fired != int(StatementWatch::Fired::PeerGone));
    m_timedOut = m_timedOut || timedOut;
    const bool outOfMemory = !m_ctx.db->isPostgres() && (e.nativeErrorCode().toInt() & 0xff) == SQLITE_NOMEM;
    m_outOfMemory = m_outOfMemory || outOfMemory;
    if (outOfMemory && m_heapRerun && !m_heapMet) m_heapMet = sqliteheap::metWithinShare(m_heapShare);
    const bool tooBig = !m_ctx.db->isPostgres() && (e.nativeErrorCode().toInt() & 0xff) == SQLITE_TOOBIG;
    // A statement that did not end after its cancel took its connection with it.
    if (m_ctx.db->isPostgres() && m_ctx.db->lost()) m_connectionEnded = true;
    if (timedOut && transactionLimit) return overdueText();
    if (timedOut) return timeLimitText();
    if (outOfMemory) return outOfMemoryText();
    if (tooBig) return tooBigText();
    // 57P01-57P05: PostgreSQL ends the connection; 08xxx: it broke.
    const QString code = e.nativeErrorCode();
    if (m_ctx.db->isPostgres() &&
        (code.startsWith(QLatin1String("57P0")) || code.startsWith(QLatin1String("08")) || m_ctx.db->lost()))
        return connectionEndedText(e);
    if (m_connectionEnded) return endedText(e, m_ctx.db);
    if (m_ctx.db->isPostgres()) {
        if (const QString words = resourceText(e, m_inSessionTransaction); !words.isEmpty()) {
            if (m_inSessionTransaction) m_resourceEnded = words;
            // The process keeps much of what it grew to: the connection goes
            // once no transaction is open.
            if (code == QLatin1String("53200") && lockTableSetting(code, e.databaseText()).isEmpty()) m_largeRow = true;
            return words;
        }
    }
    return engineWords(e, m_ctx.db->isPostgres());
}

QString TServerMethods1::connectionEndedText(const QSqlError& e) {
    m_connectionEnded = true;
    m_ended = true;
    return endedText(e, m_ctx.db);
}

namespace {
struct CancelSettled {
    SessionDb* db;
    ~CancelSettled() { db->settleCancel(StatementWatch::kDropAfterMs); }
};
}  // namespace

// The server's own watch holds the limit on either engine; PostgreSQL's
// statement_timeout stands behind it. A PostgreSQL statement that has not
// ended a while after its cancel loses its connection.
// A cancel on its way when the statement ended has arrived before anything
// else runs on the connection (name##Settled outlives the watch's scope).
// A statement the watch stopped is noted: its request does not run again.
#define QV_WATCH_FOR(name, ms)                                                                    \
    const CancelSettled name##Settled{m_ctx.db};                                                  \
    StatementWatch::Scope name(m_ctx.watch, m_ctx.socketFd, ms, [db = m_ctx.db] { db->interrupt(); }, \
                               [db = m_ctx.db] { db->drop(); });                                  \
    const auto name##Stopped = qScopeGuard([this, &name] {                                      \
        if (name.fired() != StatementWatch::Fired::No) m_stopped = true;                          \
    });                                                                                           \
    SessionDb::Deadline name##Deadline(m_ctx.db, m_ctx.db->isPostgres() ? 0 : ms)
// The server's own statements: the request's limit.
#define QV_WATCH(name)                \
    const int name##Ms = limitMs(); \
    QV_WATCH_FOR(name, name##Ms)
// A client's statement: no longer than its transaction or turn has left
// either (name##ByTx: that is the shorter).
#define QV_WATCH_CLIENT(name)                         \
    bool name##ByTx = false;                          \
    int name##Ms = clientLimitMs(&name##ByTx);        \
    QV_WATCH_FOR(name, name##Ms)
// After a write turn is taken: its time counts too.
#define QV_WATCH_TURN(name)                                              \
    do {                                                                 \
        name##Ms = clientLimitMs(&name##ByTx);                           \
        name.tighten(name##Ms);                                          \
        name##Deadline.tighten(m_ctx.db->isPostgres() ? 0 : name##Ms); \
    } while (0)

// A read whose reply needs room that the budget has not got now lets go of
// what it read, waits its turn holding no memory (on PostgreSQL outside a
// transaction its connection goes too, when libpq's buffer grew with a
// large row), and runs again from the start, within the request's time. A
// PostgreSQL read whose row was refused for want of room runs again with
// room held, taken at once or waited for.
QByteArray TServerMethods1::query(const Request& req) {
    sqliteheap::Waiting heapWait;
    qint64 heapUntilMs = 0;
    for (;;) {
        bool runAgain = false;
        QByteArray out = queryOnce(req, &runAgain);
        if (!runAgain && m_heapMet && waitForHeap(&heapWait, &heapUntilMs)) continue;
        if (!runAgain) return out;
        if (m_largeRow && !m_inSessionTransaction) {
            m_largeRow = false;
            m_connectionEnded = true;
            if (!reopenIfLost()) return failurePayload(cannotReopenText());
        }
        if (m_roomWanted > m_roomCovers && !waitForReplyRoom()) return failurePayload(noRoomText());
    }
}

QByteArray TServerMethods1::queryOnce(const Request& req, bool* runAgain) {
    Statement st;
    QString err;
    QV_WATCH_CLIENT(watch);  // preparing a long text takes time too
    heapRerunnable(nullptr);
    if (!prepareCommand(req, &st, &err, rowBound())) return failurePayload(err);
    heapRerunnable(st.q ? sqliteStatement(*st.q) : nullptr);
    HeldTurn turn;  // ends after the rows are read
    if (!turnFor(st, &turn, &err)) return failurePayload(err);
    if (turn.held()) QV_WATCH_TURN(watch);
    leaseRoom(&watch);
    if (sqlite3_stmt* stmt = st.q ? sqliteStatement(*st.q) : nullptr) {
        st.q->finish();
        StoredTexts texts;  // ends before the turn
        if (!texts.open(this, stmt, &err)) return failurePayload(err);
        const QByteArray out = sqliteRows(stmt, req.params, st.work, &watch, watchByTx, runAgain);
        if (!out.isEmpty() && out.at(0) == 0 && !texts.keep(&err)) return failurePayload(err);
        return out;
    }
    const QByteArray out = driverRows(st, &watch, watchByTx, runAgain);
    if (turn.open && !out.isEmpty() && out.at(0) == 0 && !turn.commit(&err)) return failurePayload(err);
    return out;
}

QByteArray TServerMethods1::driverRows(Statement& st, const StatementWatch::Scope* watch, bool transactionLimit,
                                       bool* runAgain) {
    QSqlQuery& q = st.own ? *st.own : *st.q;
    QueryReplyWriter w(m_ctx.maxReply);
    // The driver takes PostgreSQL's rows one at a time (single-row mode for
    // a forward-only query): an error after some rows stops the rest.
    const auto failed = [&] {
        const QSqlError e = q.lastError();
        qint64 rowBytes = 0;
        if (!pgcheck::rowTooLarge(e.nativeErrorCode(), e.databaseText(), &rowBytes) || rowBytes > qint64(m_ctx.maxReply)) {
            const QString err = statementError(e, int(watch->fired()), transactionLimit);
            q.finish();
            m_ctx.db->endResults();
            return failurePayload(err);
        }
        // Over the bound of what needs no room, under the cap: nothing of
        // the row came and the statement is over, so it takes room, or
        // waits for it holding nothing, and runs again.
        q.finish();
        if (roomForReply(w.size() + qMax(rowBytes, MemoryBudget::kUnmetered + 1), true, runAgain) || *runAgain) {
            *runAgain = true;
            return QByteArray();
        }
        return failurePayload(noRoomText());
    };
    m_reached = Reached::Statement;
    if (!(st.own ? q.exec(st.text) : q.exec())) return failed();
    const bool readOnly = st.checked && !st.checked->writes;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QVector<bool> typeKnown(n, false);
    QVector<Column> columns(n);
    for (int i = 0; i < n; ++i) {
        columns[i].name = rec.fieldName(i);
        columns[i].type = fieldTypeOf(rec.field(i).metaType().id());
        typeKnown[i] = rec.field(i).metaType().isValid() && rec.field(i).metaType().id() != QMetaType::UnknownType;
    }
    w.begin(columns);
    while (q.next()) {
        // PostgreSQL's row as libpq holds it: measured before the driver
        // converts any of its values.
        qint64 bytes = 0;
        if (PGresult* res = pgResult(q)) {
            const int row = q.isForwardOnly() ? 0 : q.at();
            for (int i = 0; i < n && row < PQntuples(res); ++i) bytes += PQgetlength(res, row, i);
            if (bytes > qint64(m_ctx.maxReply)) {
                q.finish();
                replyTooLarge();
                return failurePayload(tooLarge(m_ctx.maxReply));
            }
            if (bytes >= kLargeRow) m_largeRow = true;
        }
        if (!roomForReply(w.size() + bytes, readOnly, runAgain)) {
            if (bytes >= MemoryBudget::kUnmetered) m_largeRow = true;
            if (*runAgain) measureRest(q, w.size() + bytes);
            q.finish();
            return *runAgain ? QByteArray() : failurePayload(noRoomText());
        }
        for (int i = 0; i < n; ++i) putValue(w, typeKnown, i, q.value(i));
        w.endRow();
        // Stopped here rather than after every row is read.
        if (w.overLimit()) {
            q.finish();
            replyTooLarge();
            return failurePayload(tooLarge(m_ctx.maxReply));
        }
    }
    if (q.lastError().isValid()) return failed();
    q.finish();
    m_ctx.db->endResults();
    return w.finish();
}

// The rows after the one that found no room come before the statement
// ends anyway (the driver reads them to its end): they are measured, one at
// a time and not kept, so that the read waits once for the room its whole
// reply needs, as far as the rows that may come without room show, rather
// than running again at each doubling of its room.
void TServerMethods1::measureRest(QSqlQuery& q, qint64 bytes) {
    const qint64 cap = m_ctx.maxReply;
    while (replyCovers(bytes) < cap && q.next()) {
        PGresult* res = pgResult(q);
        if (!res) return;
        const int row = q.isForwardOnly() ? 0 : q.at();
        if (row >= PQntuples(res)) return;
        qint64 rowBytes = 0;
        for (int i = 0; i < PQnfields(res); ++i) rowBytes += PQgetlength(res, row, i);
        if (rowBytes >= kLargeRow) m_largeRow = true;
        bytes += rowBytes;
    }
    // A row over what may come without room ends the statement, its size told.
    const QSqlError e = q.lastError();
    qint64 rowBytes = 0;
    if (e.isValid() && pgcheck::rowTooLarge(e.nativeErrorCode(), e.databaseText(), &rowBytes) && rowBytes > 0)
        bytes += qMin(rowBytes, cap);
    m_roomWanted = qMax(m_roomWanted, replyCovers(bytes));
}

namespace {

// Qt's SQLite driver's reading of a declared column type.
QMetaType::Type sqliteColumnType(const char* declared, int storage) {
    if (declared && *declared) {
        const QByteArray t = QByteArray(declared).toLower();
        if (t == "integer" || t == "int") return QMetaType::Int;
        if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric")) return QMetaType::Double;
        if (t == "blob") return QMetaType::QByteArray;
        if (t == "boolean" || t == "bool") return QMetaType::Bool;
        return QMetaType::QString;
    }
    switch (storage) {
    case SQLITE_INTEGER: return QMetaType::Int;
    case SQLITE_FLOAT: return QMetaType::Double;
    case SQLITE_BLOB: return QMetaType::QByteArray;
    case SQLITE_TEXT: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

// Binds a value as Qt's SQLite driver does. A text or byte value is bound
// where it lies, as the driver does too, not copied: the request's values
// outlive the statement's bindings.
int sqliteBind(sqlite3_stmt* stmt, int i, const QVariant& v) {
    if (v.isNull()) return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(stmt, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(stmt, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, i, v.toLongLong());
    default: {
        QString text;
        if (v.typeId() == QMetaType::QDateTime)
            text = v.toDateTime().toString(Qt::ISODateWithMs);
        else if (v.typeId() == QMetaType::QTime)
            text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        else
            text = v.toString();
        return sqlite3_bind_text16(stmt, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

}  // namespace

// A read holding no room for its reply at the cap: a value past what needs
// no room, or past what the room held covers, is not made until room is
// held for it.
int TServerMethods1::sqliteReadBound(sqlite3_stmt* stmt, const QVariantList& params) const {
    if (m_replyRoom || !m_ctx.memory) return 0;
    const int bound = unmeteredValueBound(stmt, params);
    return bound > 0 ? int(qMax<qint64>(bound, m_roomCovers)) : 0;
}

// SQLite's rows read here, not through the driver: the driver copies a
// row's every value before it can be looked at, and a row whose values
// together pass the reply's limit is refused before any is copied. Without
// room for the reply, no value past what needs none is made (see
// sqliteReadBound): the step that would make one ends the statement, and
// the read takes room, or waits for it holding nothing, and runs again.
QByteArray TServerMethods1::sqliteRows(sqlite3_stmt* stmt, const QVariantList& params, qint64 work,
                                       const StatementWatch::Scope* watch, bool transactionLimit, bool* runAgain) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const auto done = qScopeGuard([stmt] {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    });
    sqlite3* h = sqlite3_db_handle(stmt);
    QueryReplyWriter w(m_ctx.maxReply);
    const SessionDb::LogRead logRead(m_ctx.db, sqlite3_stmt_readonly(stmt), logHoldMs());
    auto failed = [&](int rc) {
        if (stoppedForLog(logRead, rc, watch, m_ctx.db)) {
            *runAgain = true;
            return QByteArray();
        }
        const QSqlError e(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(h)),
                          QSqlError::StatementError, QString::number(rc));
        return failurePayload(statementError(e, int(watch->fired()), transactionLimit));
    };
    for (int i = 0; i < params.size(); ++i) {
        const int rc = sqliteBind(stmt, i + 1, params.at(i));
        if (rc != SQLITE_OK) return failed(rc);
    }
    const int readBound = sqliteReadBound(stmt, params);
    SqliteValueBound bound(stmt, readBound, work);
    const auto refused = [&] {
        if (roomForReply(qMax<qint64>(w.size(), qMax<qint64>(readBound, MemoryBudget::kUnmetered)) + 1, true, runAgain) ||
            *runAgain) {
            *runAgain = true;
            return QByteArray();
        }
        return failurePayload(noRoomText());
    };
    int rc = sqlite3_step(stmt);
    if (bound.refused(rc)) return refused();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
    const int n = sqlite3_column_count(stmt);
    QVector<bool> typeKnown(n, false);
    QVector<Column> columns(n);
    for (int i = 0; i < n; ++i) {
        columns[i].name = QString::fromUtf8(sqlite3_column_name(stmt, i)).remove(QLatin1Char('"'));
        const QMetaType::Type t =
            sqliteColumnType(sqlite3_column_decltype(stmt, i), rc == SQLITE_ROW ? sqlite3_column_type(stmt, i) : SQLITE_NULL);
        columns[i].type = fieldTypeOf(t);
        typeKnown[i] = t != QMetaType::UnknownType;
    }
    w.begin(columns);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        qint64 bytes = 0;
        for (int i = 0; i < n; ++i) bytes += sqlite3_column_bytes(stmt, i);
        if (bytes > qint64(m_ctx.maxReply)) {
            replyTooLarge();
            return failurePayload(tooLarge(m_ctx.maxReply));
        }
        if (!roomForReply(w.size() + bytes, sqlite3_stmt_readonly(stmt), runAgain))
            return *runAgain ? QByteArray() : failurePayload(noRoomText());
        if (m_replyRoom) bound.lift();  // the rows to come are within the room
        for (int i = 0; i < n; ++i) {
            QVariant v;
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: v = QVariant(qint64(sqlite3_column_int64(stmt, i))); break;
            case SQLITE_FLOAT: v = QVariant(sqlite3_column_double(stmt, i)); break;
            case SQLITE_NULL: v = QVariant(QMetaType::fromType<QString>()); break;
            case SQLITE_BLOB: {
                const char* b = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                v = QVariant(QByteArray(b, sqlite3_column_bytes(stmt, i)));
                break;
            }
            default: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                v = QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)));
                break;
            }
            }
            putValue(w, typeKnown, i, v);
        }
        w.endRow();
        teststall::at("row");  // a read that runs long, holding its snapshot
        if (w.overLimit()) {
            replyTooLarge();
            return failurePayload(tooLarge(m_ctx.maxReply));
        }
    }
    if (bound.refused(rc)) return refused();
    if (rc != SQLITE_DONE) return failed(rc);
    return w.finish();
}

// SQLite's driver takes an executed read's first row in: a value past what
// needs no room waits for room as a query's does, and the read runs again.
Reply TServerMethods1::execute(const Request& req) {
    sqliteheap::Waiting heapWait;
    qint64 heapUntilMs = 0;
    for (;;) {
        bool runAgain = false;
        Reply r = executeOnce(req, &runAgain);
        if (!runAgain && m_heapMet && waitForHeap(&heapWait, &heapUntilMs)) continue;
        if (!runAgain) return r;
        if (m_roomWanted > m_roomCovers && !waitForReplyRoom()) return failure(noRoomText());
    }
}

Reply TServerMethods1::executeOnce(const Request& req, bool* runAgain) {
    Statement st;
    QString err;
    QV_WATCH_CLIENT(watch);
    heapRerunnable(nullptr);
    if (!prepareCommand(req, &st, &err)) return failure(err);
    heapRerunnable(st.q ? sqliteStatement(*st.q) : nullptr);
    HeldTurn turn;
    if (!turnFor(st, &turn, &err)) return failure(err);
    if (turn.held()) QV_WATCH_TURN(watch);
    leaseRoom(&watch);
    QSqlQuery& q = st.own ? *st.own : *st.q;
    sqlite3_stmt* stmt = st.q ? sqliteStatement(*st.q) : nullptr;
    StoredTexts texts;  // ends before the turn
    if (!texts.open(this, stmt, &err)) return failure(err);
    const int readBound = stmt ? sqliteReadBound(stmt, req.params) : 0;
    SqliteValueBound bound(stmt, readBound, st.work);
    const SessionDb::LogRead logRead(m_ctx.db, stmt && sqlite3_stmt_readonly(stmt), logHoldMs());
    m_reached = Reached::Statement;
    if (!(st.own ? q.exec(st.text) : q.exec())) {
        const int rc = q.lastError().nativeErrorCode().toInt();
        if (stoppedForLog(logRead, rc, &watch, m_ctx.db)) {
            q.finish();
            *runAgain = true;
            return Reply();
        }
        if (bound.refused(rc)) {
            q.finish();
            if (roomForReply(qMax<qint64>(readBound, MemoryBudget::kUnmetered) + 1, true, runAgain)) *runAgain = true;
            return *runAgain ? Reply() : failure(noRoomText());
        }
        err = statementError(q.lastError(), int(watch.fired()), watchByTx);
        q.finish();
        return failure(err);
    }
    Reply r;
    r.affected = st.checked && st.checked->rows ? (q.next() ? q.value(0).toInt() : 0) : q.numRowsAffected();
    q.finish();
    if (!texts.keep(&err) || !turn.commit(&err)) return failure(err);
    return r;
}

bool TServerMethods1::run(const QString& sql, QString* error) {
    QSqlQuery q(ADOConnection1);
    QV_WATCH(watch);
    if (q.exec(sql)) return true;
    *error = statementError(q.lastError(), int(watch.fired()));
    return false;
}

// A session transaction waits for its turn and then runs alone, on either
// engine. On SQLite it takes the write lock at once, so that writers queue
// instead of failing when a deferred reader cannot become a writer. On
// PostgreSQL the turn is an advisory lock of the database (so it holds for
// every server reaching it), taken before the transaction's snapshot; the
// transaction is serializable, so that a statement of another session
// outside any transaction that crosses it makes it fail with a conflict, to
// be run again, rather than interleave.
bool TServerMethods1::begin(QString* error) {
    m_turn = takeTurn(error);
    if (!m_turn) return false;
    leaseTurn(m_turn.get(), m_ctx.transactionLimitMs > 0 ? steadyNowMs() + m_ctx.transactionLimitMs : 0);
    if (beginOnTurn(m_ctx.db->isPostgres() ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE")
                                           : QStringLiteral("BEGIN IMMEDIATE"),
                    m_turn.get(), error))
        return true;
    endTurn();
    return false;
}

// On PostgreSQL a writer's transaction first marks itself as its turn's and
// finds the turn still held: the database takes back the turn of a server
// that stopped answering (its clock, not this process's), and the next
// holder ends the writer it finds marked. A turn found gone is undone here,
// in the limit's words.
bool TServerMethods1::beginOnTurn(const QString& sql, WriteTurns::Turn* turn, QString* error) {
    if (!run(sql, error)) return false;
    const QString check = turn->writerCheck();
    if (check.isEmpty()) return true;
    bool held = false;
    {
        QSqlQuery q(ADOConnection1);
        QV_WATCH(watch);
        if (!q.exec(check)) {
            *error = statementError(q.lastError(), int(watch.fired()));
        } else {
            held = q.next() && q.value(0).toBool();
            if (!held) {
                m_timedOut = true;
                *error = overdueText();
            }
        }
        q.finish();
        m_ctx.db->endResults();
    }
    if (held) return true;
    QString ignored;
    if (m_ctx.db->inTransaction()) run(QStringLiteral("ROLLBACK"), &ignored);
    return false;
}

// One whole turn of another workstation and the margin (with no limit on a
// turn, as long as a reply may take), answered before the client stops
// waiting for the reply.
int TServerMethods1::turnWaitMs() const {
    const int most = wire::kReplyWaitMs - kTurnMarginMs;
    return m_ctx.transactionLimitMs > 0 ? int(qMin<qint64>(qint64(m_ctx.transactionLimitMs) + kTurnMarginMs, most)) : most;
}

// No longer than the request's time limit either: a wait that it ends is
// told as the statement's time running out.
std::unique_ptr<WriteTurns::Turn> TServerMethods1::takeTurn(QString* error) {
    const int limit = limitMs();
    const int wait = turnWaitMs();
    const bool byLimit = limit > 0 && limit < wait;
    const int waitMs = byLimit ? limit : wait;
    std::unique_ptr<WriteTurns::Turn> turn;
    {
        SessionDb::Outside wait(m_ctx.db);
        if (m_ctx.db->isPostgres()) {
            // The database's own bound on the turn: the lease's and the
            // keeper's fence past it, so a server that answers ends its turn
            // itself and one that stops answering loses it.
            const int holdMs = m_ctx.transactionLimitMs > 0 ? m_ctx.transactionLimitMs + kDbTurnMarginMs : 0;
            turn = WriteTurns::takeShared(m_ctx.db->settings(), m_ctx.workstation, waitMs, holdMs, error);
        } else {
            turn = WriteTurns::take(ADOConnection1.databaseName(), m_ctx.workstation, waitMs);
            if (!turn) *error = WriteTurns::busyText(waitMs);
        }
        if (turn) teststall::at("turn");  // granted, before its writer begins
    }
    // A fence of the last turn taken back still stands on the connection.
    if (turn) m_ctx.db->unfence();
    if (!turn && *error == WriteTurns::busyText(waitMs)) {
        if (byLimit) {
            m_timedOut = true;
            *error = timeLimitText();
        } else {
            m_turnBusy = true;
        }
    }
    return turn;
}

QString TServerMethods1::timeLimitText() const {
    return QStringLiteral("语句执行超过时间上限（%1 秒），已中止").arg(m_ctx.statementTimeoutMs / 1000.0);
}

void TServerMethods1::endTurn() { dropTurn(m_turn); }

void TServerMethods1::dropTurn(std::unique_ptr<WriteTurns::Turn>& turn) {
    if (!turn) return;
    if (turn.get() == m_leased) {
        m_leased = nullptr;
        m_ctx.db->boundWrites(0);
    }
    if (!turn->revoked()) m_ctx.db->restartLogIfLong(kMaxTurnWriteBytes);  // while no writer may come between
    {
        // A turn taken back waits for the keeper, who may need the connection.
        SessionDb::Outside out(m_ctx.db);
        turn.reset();
    }
    m_ctx.db->checkpointIfLong();
}

void TServerMethods1::leaseTurn(WriteTurns::Turn* turn, qint64 deadlineMs) {
    m_leased = turn;
    m_ctx.db->boundWrites(kMaxTurnWriteBytes);
    if (deadlineMs <= 0) return;
    SessionDb* db = m_ctx.db;
    if (db->isPostgres())
        turn->lease(deadlineMs, [turn, db, pid = db->backendPid(), started = db->backendStart()] {
            turn->endBackend(pid, started);
            // No COMMIT can reach that process any more, whatever it still runs.
            db->shut();
        });
    else
        turn->lease(deadlineMs, [db] { db->fenceSqlite(); });
}

bool TServerMethods1::revokedNow() const { return m_leased && m_leased->revoked(); }

std::shared_ptr<const pgcheck::Checked> TServerMethods1::checkText(const QString& sql) const {
    // The reading line, and another session's reading of the same text,
    // are waits outside the engine.
    SessionDb::Outside wait(m_ctx.db);
    teststall::at("reading");
    return pgcheck::check(sql);
}

// The COMMIT of a turn. On PostgreSQL a COMMIT whose end was not seen (the
// keeper ended its connection at the deadline, or the connection broke) is
// told as the engine recorded it, read by the transaction's id; a
// transaction that wrote nothing has no fate to read: nothing was stored.
bool TServerMethods1::commitTurn(QString* error) {
    QString ignored;
    if (revokedNow()) {
        m_timedOut = true;
        *error = overdueText();
        return false;
    }
    if (m_ctx.db->writesPastBound()) {
        run(QStringLiteral("ROLLBACK"), &ignored);
        *error = writeBoundText();
        return false;
    }
    // The id only when the deadline may reach the COMMIT: a round trip less
    // for the rest, whose end is seen unless the connection breaks.
    QByteArray txid;
    const qint64 left = m_leased ? m_leased->msLeft() : -1;
    const bool askId = m_ctx.db->isPostgres() && left >= 0 && left < kFateMarginMs;
    if (askId) {
        QSqlQuery q(ADOConnection1);
        if (q.exec(QStringLiteral("SELECT txid_current_if_assigned()")) && q.next() && !q.isNull(0))
            txid = q.value(0).toString().toLatin1();
        q.finish();
        m_ctx.db->endResults();
    }
    {
        SessionDb::Outside stall(m_ctx.db);
        teststall::at("commit");
    }
    if (!commitMaySend(error)) return false;
    if (run(QStringLiteral("COMMIT"), error)) {
        SessionDb::Outside stall(m_ctx.db);
        teststall::at("committed");
        return true;
    }
    const bool unseen = m_ctx.db->isPostgres() && (revokedNow() || m_ctx.db->lost());
    if (!unseen) {
        if (m_ctx.db->inTransaction()) run(QStringLiteral("ROLLBACK"), &ignored);
        return false;
    }
    m_connectionEnded = true;
    if (!askId) {
        *error = kCommitUnknown;
        return false;
    }
    if (txid.isEmpty()) return false;  // nothing written: the words already say so
    SessionDb::Outside wait(m_ctx.db);
    QDeadlineTimer until(10000);
    for (;;) {
        QString why;
        const QString fate = WriteTurns::transactionFate(m_ctx.db->settings(), txid, &why);
        if (fate == QLatin1String("committed")) {
            error->clear();
            return true;
        }
        if (fate == QLatin1String("aborted")) return false;
        // Still in progress: the process is on its way out.
        if (fate.isEmpty() || until.hasExpired()) break;
        QThread::msleep(100);
    }
    *error = kCommitUnknown;
    return false;
}

// PostgreSQL: a COMMIT is not sent once its turn is known gone (the
// keeper took it back, or the database ended the turn's connection, its
// timer having run out while this server was stopped or asleep) or its
// connection is found ended: then nothing can have been stored, and the
// client is told so, not that it is unknown. Only what already came on
// the connections is looked at; the turn going after this look leaves the
// COMMIT's fate to be read as ever.
bool TServerMethods1::commitMaySend(QString* error) {
    if (!m_ctx.db->isPostgres()) return true;
    m_ctx.db->endResults();
    const bool turnEnded = m_leased && m_leased->connectionEnded();
    const bool ended = m_ctx.db->endedWhileIdle();
    // Last: the keeper's fence shuts the connection.
    const bool revoked = revokedNow();
    if (!turnEnded && !ended && !revoked) return true;
    if (turnEnded || revoked) {
        m_timedOut = true;
        *error = overdueText();
    } else {
        qWarning("qvhost: a session's database connection ended before its COMMIT was sent");
        *error = connectionEndedText(QSqlError());
    }
    QString ignored;
    if (ended || revoked)
        m_connectionEnded = true;
    else if (m_ctx.db->inTransaction())
        run(QStringLiteral("ROLLBACK"), &ignored);
    return false;
}

Reply TServerMethods1::transaction(Op op) {
    QString err;
    if (op == Op::Begin) {
        if (m_inSessionTransaction) return failure(QStringLiteral("事务已经开始，请先提交或撤销当前事务"));
        if (!begin(&err)) return failure(err);
        m_inSessionTransaction = true;
        m_savepoints = 0;
        m_txConflict = false;
        if (m_ctx.transactionLimitMs > 0) m_txDeadline = QDeadlineTimer(m_ctx.transactionLimitMs, Qt::PreciseTimer);
        return Reply();
    }
    // A rollback with nothing open has nothing to undo: done.
    if (!m_inSessionTransaction)
        return op == Op::Rollback ? Reply() : failure(QStringLiteral("没有进行中的事务，没有可提交的修改"));
    m_inSessionTransaction = false;
    const auto turnEnds = qScopeGuard([this] { endTurn(); });
    if (op == Op::Rollback) return run(QStringLiteral("ROLLBACK"), &err) ? Reply() : failure(err);
    // PostgreSQL answers the COMMIT of a transaction in which a statement
    // failed with a rollback, not with an error.
    if (m_ctx.db->transactionFailed()) {
        run(QStringLiteral("ROLLBACK"), &err);
        m_conflict = m_txConflict;
        return failure(QStringLiteral("事务中有语句失败，已全部撤销"));
    }
    m_reached = Reached::Commit;
    if (!commitTurn(&err)) return failure(err);
    return Reply();
}

Reply TServerMethods1::apply(const Request& req) {
    if (!isProvider(req.provider)) return failure(QStringLiteral("没有名为 %1 的数据提供者").arg(req.provider));
    Reply r;
    ChangeReader changes(req);
    if (changes.count() == 0) return r;

    const QString table = m_commandTable.value(req.provider);
    QSqlRecord columns;
    if (!table.isEmpty()) columns = ADOConnection1.record(table);
    // PostgreSQL folds unquoted names to lower case; the catalog holds them so.
    if (!table.isEmpty() && columns.isEmpty()) columns = ADOConnection1.record(table.toLower());
    // The catalog is read on the database: an ended connection shows first here.
    if (columns.isEmpty() && m_ctx.db->lost()) return failure(connectionEndedText(ADOConnection1.lastError()));
    if (table.isEmpty() || columns.isEmpty()) {
        r.apply.failed.reserve(changes.count());
        for (int i = 0; i < changes.count(); ++i) r.apply.failed.append({i, kNoTable});
        r.apply.errorCount = changes.count();
        return r;
    }
    // Names from the change log are only used when the table really has them,
    // in the table's own spelling.
    auto column = [&columns](const QString& name) -> QString {
        for (int i = 0; i < columns.count(); ++i)
            if (columns.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return columns.fieldName(i);
        return QString();
    };
    auto isAuto = [&columns](const QString& name) {
        const QSqlField f = columns.field(name);
        return f.isAutoValue() || name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0;
    };

    const bool nested = m_inSessionTransaction;
    m_applying = true;
    const auto applied = qScopeGuard([this] { m_applying = false; });
    QString err;
    if (nested && !savepointAllowed(&err)) return failure(err);
    if (!(nested ? run(QStringLiteral("SAVEPOINT qv_apply"), &err) : begin(&err))) return failure(err);
    if (!nested && m_ctx.transactionLimitMs > 0) m_turnEndsMs = steadyNowMs() + m_ctx.transactionLimitMs;
    if (!nested) m_turnAlone = true;
    const auto turnEnds = qScopeGuard([this, nested] {
        if (nested) return;
        m_turnEndsMs = 0;
        m_turnAlone = false;
        endTurn();
    });

    bool undoAll = false;  // a change met more than one row, or the time ran out
    Change c;
    QV_WATCH_CLIENT(watch);
    for (int i = 0; r.apply.errorCount <= req.maxErrors && changes.next(&c); ++i) {
        // Taken back: the keeper undid the work, and waits for the connection.
        if (revokedNow()) {
            m_timedOut = true;
            return failure(overdueText());
        }
        QString sql;
        QVariantList values;
        QStringList valueColumns;  // of values, those stored
        QStringList where;
        QVariantList whereValues;
        QString missing;  // a field the table does not have
        if (c.kind != ChangeKind::Insert) {
            for (const auto& f : std::as_const(c.fields)) {
                if (!f.hasOld || !usableInWhere(f)) continue;
                const QString name = column(f.name);
                if (name.isEmpty()) {
                    missing = f.name;
                    break;
                }
                if (f.oldValue.isNull()) {
                    where << name + QStringLiteral(" IS NULL");
                } else {
                    where << name + QStringLiteral(" = ?");
                    whereValues << f.oldValue;
                }
            }
        }
        if (c.kind == ChangeKind::Insert) {
            QStringList names, marks;
            for (const auto& f : std::as_const(c.fields)) {
                const QString name = column(f.name);
                if (f.hasNew && name.isEmpty()) missing = f.name;
                if (!f.hasNew || name.isEmpty() || isAuto(name)) continue;
                names << name;
                marks << QStringLiteral("?");
                values << f.newValue;
                valueColumns << name;
            }
            sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        } else if (c.kind == ChangeKind::Modify) {
            QStringList sets;
            for (const auto& f : std::as_const(c.fields)) {
                const QString name = column(f.name);
                if (f.hasNew && name.isEmpty()) missing = f.name;
                if (!f.hasNew || name.isEmpty() || isAuto(name)) continue;
                sets << name + QStringLiteral(" = ?");
                values << f.newValue;
                valueColumns << name;
            }
            if (sets.isEmpty() && missing.isEmpty()) continue;
            sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
            if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            values += whereValues;
        } else {
            sql = QStringLiteral("DELETE FROM %1").arg(table);
            if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            values = whereValues;
        }
        if (!missing.isEmpty()) {
            r.apply.failed.append({i, QStringLiteral("表 %2 中没有字段 %1").arg(missing, table)});
            ++r.apply.errorCount;
            continue;
        }
        QString tooLong;
        for (int k = 0; k < values.size() && tooLong.isEmpty(); ++k)
            tooLong = k < valueColumns.size() ? storedValueRefusal(table, valueColumns.at(k), values.at(k))
                                              : storedTextRefusal(values.at(k));
        if (!tooLong.isEmpty() && c.kind != ChangeKind::Delete) {
            r.apply.failed.append({i, tooLong});
            ++r.apply.errorCount;
            continue;
        }
        if (c.kind != ChangeKind::Insert && where.isEmpty()) {
            // Without any old value the row cannot be found again.
            r.apply.failed.append({i, kNotFound});
            ++r.apply.errorCount;
            continue;
        }
        int placeholders = 0;
        std::unique_ptr<QSqlQuery> once;
        QSqlQuery* q = cached(sql, &placeholders, &err, &once);
        if (!q) {
            r.apply.failed.append({i, err});
            ++r.apply.errorCount;
            continue;
        }
        for (int k = 0; k < values.size(); ++k) q->bindValue(k, values.at(k));
        const auto unbound = qScopeGuard([q] { unbind(q); });
        m_reached = Reached::Statement;
        const bool ran = q->exec();
        const QString text = ran ? QString() : statementError(q->lastError(), int(watch.fired()), watchByTx);
        // SQLite rolled the transaction back itself (out of its memory, a
        // full disk, a client gone): the changes after it would each commit
        // on their own. Nothing of the apply is kept, and it is told so; in
        // a session transaction as any statement then. One stopped at its
        // time limit undoes the rest below.
        if (!m_ctx.db->isPostgres() && !m_ctx.db->inTransaction() && !m_timedOut) {
            q->finish();
            return failure(m_ctx.db->writesPastBound() ? writeBoundText() : m_outOfMemory ? kOutOfMemoryEnded : kSqliteEnded);
        }
        if (!ran) {
            if (m_ended) {
                // Not a refused row: the work went with the connection.
                q->finish();
                return failure(text);
            }
            if (m_conflict) {
                // Not a refused row: the whole work is to run again.
                q->finish();
                QString ignored;
                run(nested ? QStringLiteral("ROLLBACK TO SAVEPOINT qv_apply") : QStringLiteral("ROLLBACK"), &ignored);
                if (nested) run(QStringLiteral("RELEASE SAVEPOINT qv_apply"), &ignored);
                return failure(text);
            }
            r.apply.failed.append({i, text});
            ++r.apply.errorCount;
            // Stopped at its time limit: the rest would be too, and nothing
            // of the work stays.
            if (m_timedOut) {
                undoAll = true;
                r.apply.errorCount = qMax(r.apply.errorCount, req.maxErrors + 1);
            }
        } else if (c.kind != ChangeKind::Insert && q->numRowsAffected() != 1) {
            r.apply.failed.append({i, kNotFound});
            ++r.apply.errorCount;
            // Several rows matched the old values: which one was meant is
            // unknown, and they are already changed. Nothing of the apply
            // stays, and the count says so by the same rule as any apply.
            if (q->numRowsAffected() > 1) {
                undoAll = true;
                r.apply.errorCount = qMax(r.apply.errorCount, req.maxErrors + 1);
            }
        }
        q->finish();
        if (undoAll) break;
    }

    const bool keep = !undoAll && r.apply.errorCount <= req.maxErrors;
    QString ignored;
    if (nested) {
        if (!keep) run(QStringLiteral("ROLLBACK TO SAVEPOINT qv_apply"), &ignored);
        run(QStringLiteral("RELEASE SAVEPOINT qv_apply"), &ignored);
    } else if (keep) {
        m_reached = Reached::Commit;
        if (!commitTurn(&err)) return failure(err);
    } else if (!revokedNow()) {
        run(QStringLiteral("ROLLBACK"), &ignored);
    }
    return r;
}
