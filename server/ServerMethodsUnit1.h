#pragma once
#include "server/WriteTurns.h"

#include <memory>
// The session module: one per client session, living on that session's
// thread with its own database connection and its command-text providers.
#include "platform/wire/Protocol.h"
#include "server/MemoryBudget.h"
#include "server/SqliteHeap.h"
#include "server/StatementWatch.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class QSqlQuery;
struct sqlite3_stmt;
namespace pgcheck {
struct Checked;
}
class SessionDb;
class StatementWatch;

// What a session works with besides its settings folder.
struct SessionContext {
    SessionDb* db = nullptr;           // the thread's connection, the session's alone while it lives
    StatementWatch* watch = nullptr;   // may be null: statements run unwatched
    int socketFd = -1;                 // the client's connection, to notice it going away
    int statementTimeoutMs = 0;        // 0: no limit
    int dbIdleTransactionMs = 0;       // PostgreSQL's idle_in_transaction_session_timeout; 0: none
    int transactionLimitMs = 0;        // a session transaction's longest life from its begin; 0: none
    QString workstation;               // the client's address: the write turn passes between workstations
    quint32 maxReply = wire::kDefaultMaxFrame;
    // The session's share of the server's memory budget (null: none). A
    // query's reply growing past MemoryBudget::kUnmetered takes replyRoom
    // bytes of it (pgReplyRoom on PostgreSQL, known once the session's
    // connection is), waiting at most roomWaitMs (0: as long as it takes).
    MemoryBudget::Hold* memory = nullptr;
    qint64 replyRoom = 0;
    qint64 pgReplyRoom = 0;
    int roomWaitMs = 0;
};

class TServerMethods1 {
public:
    // dir: the server's working folder, where IP.ini lives.
    TServerMethods1(const QString& dir, const SessionContext& ctx);
    ~TServerMethods1();
    TServerMethods1(const TServerMethods1&) = delete;
    TServerMethods1& operator=(const TServerMethods1&) = delete;

    // Connects the session to the database; false with the database's text.
    bool DSServerModuleCreate(QString* error);

    // Carries out one request; returns the encoded reply. requestRoom: what
    // the session's room holds for the request itself until it is done; a
    // reply's room is taken beside it at once or not at all, never waited
    // for while it is held.
    QByteArray handle(const wire::Request& req, qint64 requestRoom = 0);

    // A transaction is open on the session's connection.
    bool inTransaction() const;
    // Until the session transaction's time is up: 0 when it is, -1 when
    // none is open or it has no limit.
    qint64 msLeftInTransaction() const;
    // Rolls back a session transaction whose time is up and ends its write
    // turn; the session is told at its next request.
    void endOverdueTransaction();
    bool endTransactionSqliteEnded();
    bool endTransactionPgEnded();

    QString EchoString(const QString& value) const { return value; }

    // The savepoints one session transaction may set, the client's and
    // those its applies set: on PostgreSQL each that writes holds an entry
    // of the shared lock table until the transaction ends, and past 64 its
    // process's cache of them overflows, which slows every other session's
    // snapshots. The windows set at most one; the next is refused, and the
    // transaction stays.
    static constexpr int kMaxSavepoints = 64;

    static bool isProvider(const QString& name);
    // Statements outside a session transaction run again after a conflict,
    // in this process so far (the benchmarks print it).
    static quint64 statementRetries();
    // The number of values one of the server's own statements takes on
    // PostgreSQL as the driver passes it on (its ?, :name and $n
    // placeholders outside quotes); a client's text is counted by
    // PostgreSQL's parser instead.
    static int postgresPlaceholderCount(const QString& sql);

private:
    struct Statement;
    struct HeldTurn;
    struct StoredTexts;
    QByteArray query(const wire::Request& req);
    QByteArray queryOnce(const wire::Request& req, bool* runAgain);
    wire::Reply execute(const wire::Request& req);
    wire::Reply executeOnce(const wire::Request& req, bool* runAgain);
    wire::Reply apply(const wire::Request& req);
    wire::Reply transaction(wire::Op op);
    QByteArray handleOnce(const wire::Request& req);
    // PostgreSQL: a read refuses a row whose text passes maxRow (0: the
    // reply's cap) before the row is sent.
    bool prepareCommand(const wire::Request& req, Statement* st, QString* error, quint32 maxRow = 0);
    // A text too long to keep is prepared into *once instead.
    QSqlQuery* cached(const QString& sql, int* placeholders, QString* error, std::unique_ptr<QSqlQuery>* once,
                      qint64* work = nullptr, bool* setsSavepoint = nullptr);
    // One more savepoint of the session transaction; false with the
    // refusal when it would pass kMaxSavepoints.
    bool savepointAllowed(QString* error);
    bool run(const QString& sql, QString* error);
    // The write turn for a statement that writes outside a transaction,
    // held by *turn while it runs; false when the wait ran out.
    bool turnFor(const Statement& st, HeldTurn* turn, QString* error);
    bool begin(QString* error);
    bool beginOnTurn(const QString& sql, WriteTurns::Turn* turn, QString* error);
    // Waits for the write turn (WriteTurns); nullptr with *error when the wait ran out.
    std::unique_ptr<WriteTurns::Turn> takeTurn(QString* error);
    // How long a writer waits for the turn.
    int turnWaitMs() const;
    QString timeLimitText() const;
    QString overdueText() const;
    // A statement SQLite refused for want of its heap, as the session is told.
    QString outOfMemoryText() const;
    QString tooBigText() const;
    // Ends the write turn taken by begin(), after the commit or rollback.
    void endTurn();
    // Ends a turn; one the keeper took back is waited for outside the engine.
    void dropTurn(std::unique_ptr<WriteTurns::Turn>& turn);
    // The turn taken is a lease until deadlineMs (steady clock; 0: none):
    // the keeper then undoes this session's transaction and passes it on.
    void leaseTurn(WriteTurns::Turn* turn, qint64 deadlineMs);
    // The keeper has taken the turn held back.
    bool revokedNow() const;
    // The COMMIT of the turn's transaction, its fate told as the engine has it.
    bool commitTurn(QString* error);
    bool commitMaySend(QString* error);
    // PostgreSQL's reading of a client's text, waited for outside the engine.
    std::shared_ptr<const pgcheck::Checked> checkText(const QString& sql) const;
    // The statement's error text; notes a serialization failure or deadlock.
    // transactionLimit: the statement's limit was what its transaction (or
    // the write turn it holds) had left.
    QString statementError(const class QSqlError& e, int fired, bool transactionLimit = false);
    // The request may run again after a conflict.
    bool repeatable(const wire::Request& req) const;
    // What is left of the request's time limit (0: none).
    int limitMs() const;
    // SQLite: how long a read stopped for the log, run again now, holds it.
    int logHoldMs() const;
    // A client's statement: the same, but no longer than the session
    // transaction or the write turn held outside one has left; *transaction
    // is set when that is the shorter.
    int clientLimitMs(bool* transaction) const;
    // A connection PostgreSQL ended, or one that could not be opened, is
    // opened again; false when it cannot be.
    bool reopenIfLost();
    // What the client is told when reopenIfLost() failed.
    QString cannotReopenText() const;
    // The try just made found its connection ended before any statement of
    // it reached the database, and may run again on a new one.
    bool runAgainOnNewConnection(const wire::Request& req) const;
    // The text for a statement whose connection ended, noted as such.
    QString connectionEndedText(const class QSqlError& e);
    static void giveBackMemory(qint64 replyBytes);
    // The reply being built would grow to bytes: false when it may not, for
    // want of room in the server's memory budget; then *runAgain when the
    // statement is to let go of what it read and run again once
    // waitForReplyRoom() holds the room.
    bool roomForReply(qint64 bytes, bool readOnly, bool* runAgain);
    bool waitForReplyRoom();
    // The statement just tried met SQLite's heap within its workstation's
    // share (m_heapMet): waits, holding no room, until the workstations past
    // theirs gave theirs back, by *untilMs at most (set at the first wait);
    // true when it is to run again.
    bool waitForHeap(sqliteheap::Waiting* waiting, qint64* untilMs);
    // The statement about to be tried leaves nothing of itself when SQLite's
    // heap refuses it here: its prepare, or its run as a read outside a
    // transaction.
    void heapRerunnable(sqlite3_stmt* stmt);
    // A PostgreSQL read that is to wait for room and run again: the room its
    // reply needs, from bytes so far and the rest of its rows.
    void measureRest(QSqlQuery& q, qint64 bytes);
    void leaseRoom(StatementWatch::Scope* watch);
    // What reply the room taken next covers, and the room that takes.
    qint64 replyCovers(qint64 bytes) const;
    qint64 replyRoomFor(qint64 covers) const;
    // What the client is told when roomForReply() or waitForReplyRoom() found none.
    QString noRoomText() const;
    // The session holds the write turn: a session transaction, or a write
    // outside one while it runs.
    bool turnHeld() const;
    // What the turn held has left (-1: no turn held, or no limit on it).
    qint64 turnLeftMs() const;
    // What a PostgreSQL row may come to as it is taken in, before the
    // budget is asked.
    quint32 rowBound() const;
    // What a value SQLite makes for a read's row may come to before the
    // budget is asked (0: the connection's own limit).
    int sqliteReadBound(sqlite3_stmt* stmt, const QVariantList& params) const;
    QByteArray driverRows(Statement& st, const StatementWatch::Scope* watch, bool transactionLimit, bool* runAgain);
    void replyTooLarge();
    // work: what the program may cost a row (programWork).
    QByteArray sqliteRows(sqlite3_stmt* stmt, const QVariantList& params, qint64 work,
                          const StatementWatch::Scope* watch, bool transactionLimit, bool* runAgain);

    QString m_dir;
    SessionContext m_ctx;
    QSqlDatabase ADOConnection1;
    QHash<QString, QString> m_commandTable;  // provider -> the table of its last command
    bool m_inSessionTransaction = false;
    int m_savepoints = 0;  // set in the session transaction
    bool m_conflict = false;    // the request met a serialization failure or deadlock
    bool m_txConflict = false;  // ... somewhere in the open session transaction
    bool m_timedOut = false;    // a statement of the request's try was stopped at its time limit
    bool m_turnBusy = false;    // the request's try waited for the write turn in vain
    std::unique_ptr<WriteTurns::Turn> m_turn;  // this session's turn to write
    QDeadlineTimer m_txDeadline;  // when the session transaction's time is up
    bool m_txEnded = false;       // it was rolled back for that, or SQLite rolled it back; the client not told yet
    QString m_txEndedText;        // what the client is told of it
    bool m_outOfMemory = false;   // a statement of the request ran out of SQLite's memory
    sqliteheap::Share* m_heapShare = nullptr;  // the workstation's share of SQLite's heap
    bool m_heapRerun = false;  // a heap refusal of the statement being tried leaves nothing of it
    bool m_heapMet = false;    // ... and it met the heap within its workstation's share
    // PostgreSQL ended the session transaction for a statement's memory,
    // temporary files or disk: what the client is told of it.
    QString m_resourceEnded;
    bool m_applying = false;      // an apply's changes run
    bool m_connectionEnded = false;  // PostgreSQL said it ends the connection
    bool m_large = false;  // the request took in more than a reply may hold
    bool m_replyRoom = false;  // the request's reply holds room up to the cap
    qint64 m_roomCovers = 0;   // ... or up to this many bytes
    qint64 m_roomWanted = 0;   // the reply a read let go for, to wait for before it runs again
    qint64 m_requestRoom = 0;  // what the session's room holds for the request itself
    // PostgreSQL: the connection took in a large row or sent large values
    // (libpq keeps its buffers as large as the largest message), or ran a
    // statement whose plan may hold much or that ran out of memory (its
    // process keeps it): it goes once no transaction is open.
    bool m_largeRow = false;
    bool m_txLost = false;  // the connection of the open session transaction ended
    QString m_reopenRefused;  // why the last reopen failed, when it is told in words
    // What the request's try sent that may have had effect: its statement
    // (or an apply's change), or the COMMIT of its own transaction.
    enum class Reached { Nothing, Statement, Commit };
    Reached m_reached = Reached::Nothing;
    bool m_ended = false;    // the try's connection ended under it
    bool m_stopped = false;  // the server's watch stopped a statement of the try
    qint64 m_requestEndsMs = 0;                // steady clock: the request's time limit; 0: none
    qint64 m_requestBeganMs = 0;               // steady clock
    bool m_turnAlone = false;   // a write outside a session transaction holds the turn
    bool m_noRoomWrite = false;  // the room last asked for was a write's
    qint64 m_turnEndsMs = 0;  // steady clock: the end of a write turn held outside a session transaction; 0: none
    WriteTurns::Turn* m_leased = nullptr;  // the turn held now, a session transaction's or a write's
};
