#pragma once
// The database connection a session works on. A session's thread keeps its
// connection open after the session ends, so the next session there does not
// pay for opening it and reading the schema again; a session still has the
// connection to itself, and gets it rolled back and reset.
#include "platform/wire/Protocol.h"
#include "server/Database.h"
#include "server/SqliteGuard.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class IniFile;
class QSqlQuery;

// Prepared statements by their text; the oldest go first when it is full,
// by count or by the memory the statements take (a short text may make a
// large program). Only short texts and small programs are kept: another is
// prepared for its request alone, so that a connection holds little
// between sessions.
class StatementCache {
public:
    static constexpr int kMaxChars = 16 * 1024;
    static constexpr qint64 kMaxBytes = 4 << 20;         // all kept on a connection
    static constexpr qint64 kMaxStatementBytes = 1 << 20;  // one kept statement
    static bool keeps(const QString& sql) { return sql.size() <= kMaxChars; }
    static bool keeps(const QString& sql, qint64 bytes) { return keeps(sql) && bytes <= kMaxStatementBytes; }
    struct Entry {
        std::unique_ptr<QSqlQuery> query;
        int placeholders = 0;
        qint64 bytes = 0;
        qint64 work = 0;  // SQLite: programWork() of the statement
        bool setsSavepoint = false;  // SQLite: it sets a savepoint (its authorizer's reading)
    };
    StatementCache();
    ~StatementCache();
    Entry* find(const QString& sql) const;
    // bytes: the memory the prepared statement takes.
    Entry* insert(const QString& sql, std::unique_ptr<QSqlQuery> query, int placeholders, qint64 bytes = 0,
                  qint64 work = 0);
    // Ends whatever a statement still has open.
    void finishAll();
    void clear();
    int size() const { return int(m_entries.size()); }
    qint64 bytes() const { return m_bytes; }
    // The characters of the texts kept by every cache of this process.
    static qint64 keptChars();

private:
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    QStringList m_order;
    qint64 m_bytes = 0;
};

class SessionDb {
public:
    SessionDb();
    ~SessionDb();
    SessionDb(const SessionDb&) = delete;
    SessionDb& operator=(const SessionDb&) = delete;

    // Connects for a new session from IP.ini in dir, keeping the open
    // connection when the settings and the database file are unchanged.
    // statementTimeoutMs becomes PostgreSQL's statement_timeout (0: none).
    // idleInTransactionMs becomes PostgreSQL's
    // idle_in_transaction_session_timeout (0: none).
    bool acquire(const QString& dir, int statementTimeoutMs, QString* error, int idleInTransactionMs = 0);
    // The session is over: rolls back what it left open and resets the
    // connection for the next one; closes it when that fails.
    void release();
    void close();

    bool isOpen() const { return m_open; }
    QSqlDatabase& db() { return m_db; }
    // The statements prepared on the connection; they end with the session.
    StatementCache& statements() { return m_statements; }
    bool isPostgres() const { return m_pg; }
    // The settings the open connection was made with.
    const DbSettings& settings() const { return m_settings; }
    // The engine's own view: a transaction is open on the connection.
    bool inTransaction() const;
    // PostgreSQL: reads the end of a statement whose rows were all taken
    // (or whose error came), so that the connection tells its own state.
    void endResults();
    // PostgreSQL: a statement of the open transaction failed, so the
    // transaction can only be rolled back.
    bool transactionFailed() const;
    // PostgreSQL ended the connection (or it broke).
    bool lost() const;
    // PostgreSQL: reads, without waiting, what came on the connection while
    // it was idle, and tells whether it was ended meanwhile (a backend ended
    // by a restart or an administrator says so and closes its side). For the
    // session's thread, between requests.
    bool endedWhileIdle();
    // Stops the statement running on the connection. Safe from another
    // thread while that statement runs.
    void interrupt();
    // PostgreSQL: ends the connection under a statement that did not stop
    // when interrupted, so that the session waits for it no longer, or, when
    // the interrupt came while the session waited outside the engine, so
    // that its statement does not run for a client gone; the session opens
    // another. Safe from another thread while that statement runs.
    void drop();
    // PostgreSQL: as drop(), for the keeper of the write turn: once a turn is
    // taken back, nothing more reaches its process on this connection.
    void shut();
    // The connection was shut by shut(), whose caller said why.
    bool shutHere() const { return m_shutHere; }
    // PostgreSQL: waits until a cancel that interrupt() sent has reached the
    // database, where it can no longer stop a later statement of the
    // connection; one still on its way after waitMs ends the connection
    // (drop()). For the session's thread, once the statement is over.
    void settleCancel(int waitMs);

    // Who uses the connection: its session's thread while it works with the
    // engine, or the keeper of the write turn while it undoes the session's
    // transaction (SQLite's connections take no lock of their own). The
    // session's thread lets go of it while it waits for anything outside
    // the engine (a line, room, a turn), so that the keeper never waits
    // for those.
    class InEngine {
    public:
        explicit InEngine(SessionDb* db);
        ~InEngine();
        InEngine(const InEngine&) = delete;
        InEngine& operator=(const InEngine&) = delete;

    private:
        SessionDb* m_db;
        bool m_took = false;
    };
    class Outside {
    public:
        explicit Outside(SessionDb* db);
        ~Outside();
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;

    private:
        SessionDb* m_db;
        bool m_gave = false;
    };
    // SQLite, on the keeper's thread: stops the running statement, then,
    // with the connection, makes it refuse every write (query_only) and
    // rolls back its transaction.
    void fenceSqlite();
    // The fence above stands: cleared by the next turn, before its BEGIN.
    bool fenced() const { return m_fenced.load(); }
    void unfence();
    // PostgreSQL: the database process of the connection, and when it
    // started (the epoch's seconds, as pg_stat_activity's backend_start):
    // together they name it, where its pid may later be another's.
    int backendPid() const;
    QByteArray backendStart() const;
    // SQLite: from now on, the connection's statements stop once they have
    // written more than bytes to the file or its log (0: no bound); the
    // engine then undoes the statement and the transaction around it.
    void boundWrites(qint64 bytes);
    // The bound above stopped a statement, or what is written passes it.
    bool writesPastBound() const;
    // SQLite: the log's checkpoint, once a turn is over, when the log is
    // long: never inside a turn (the engine's own would run in the COMMIT).
    void checkpointIfLong();
    // SQLite, as a turn ends and before it goes (no writer comes between):
    // a log past kLogBoundBytes is written into the database and its file
    // emptied. Readers whose snapshots keep it from restarting, however
    // they follow each other, have kLogGraceMs to end; then those reading
    // outside a transaction are stopped, to run again (LogRead); the turn
    // waits for readers at most kLogWaitMs besides the copying, else the
    // next turn's end tries again. A read stopped so runs again to its end
    // before the log is emptied again: while it holds the log, the turns'
    // ends leave it, and the writers go on, for as long as its time is
    // promised (LogRead's holdMs from when it ran again). Past that, or
    // when the disk's free space is short of the log's size again and
    // kLogDiskTurns turns of turnBytes (what one turn may write) in the
    // log, it is stopped again too. So the log holds at most kLogBoundBytes, what
    // the writers write in one held read, and a turn's writes.
    static constexpr qint64 kLogBoundBytes = qint64(64) << 20;
    static constexpr int kLogDiskTurns = 3;
    static constexpr int kLogGraceMs = 100;
    static constexpr int kLogWaitMs = 500;
    void restartLogIfLong(qint64 turnBytes);
    // SQLite: while it lives, the connection's read outside a transaction
    // may be stopped by another session's restart of the log; stopped()
    // then tells it to run again. Once stopped, the request's reads hold
    // the log until logReadsOver(), for at most holdMs (0: no bound) from
    // when they ran again.
    class LogRead {
    public:
        LogRead(SessionDb* db, bool readOnly, int holdMs);
        ~LogRead();
        LogRead(const LogRead&) = delete;
        LogRead& operator=(const LogRead&) = delete;
        bool stopped() const { return m_db && m_db->m_logStopped; }

    private:
        SessionDb* m_db = nullptr;
    };
    // For tests: the LogReads alive now.
    static int logReadsNow();
    // For tests: the log's bound (0: kLogBoundBytes), and the free space
    // taken for its disk's (-1: the disk's own).
    static void setLogBoundForTests(qint64 bytes);
    static void setDiskFreeForTests(qint64 bytes);
    // SQLite: the request is over; a read of the next may be stopped for
    // the log again.
    void logReadsOver();

    // SQLite: what the connection's writes were about to store over
    // kMaxStoredText so far (see StoredValues).
    StoredValues& storedValues() { return m_storedValues; }
    // The deadline of a Deadline alive now has passed.
    bool deadlinePassed() const;
    // SQLite ends the connection's statements once timeoutMs (0: none) has
    // passed while this lives, from within the engine.
    class Deadline {
    public:
        Deadline(SessionDb* db, int timeoutMs);
        ~Deadline();
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;
        // timeoutMs from now, when that is sooner (0: as it was).
        void tighten(int timeoutMs);

    private:
        SessionDb* m_db;
        bool m_set = false;
        qint64 m_before = 0;
    };

private:
    bool setUp(QString* error);
    // The log's line for a connection dropped after a cancel: why, or that
    // its client went away while it waited.
    void droppedLine(const char* why) const;
    bool run(const QString& sql, QString* error = nullptr);

    struct Handles;
    std::unique_ptr<Handles> h;
    std::unique_ptr<IniFile> m_ini;
    DbSettings m_read;  // IP.ini as last read
    QByteArray m_knownKey;
    bool m_known = false;
    QString m_name;
    QSqlDatabase m_db;
    StatementCache m_statements;
    DbSettings m_settings;
    bool m_open = false;
    bool m_pg = false;
    int m_timeoutMs = -1;  // statement_timeout in force on PostgreSQL
    int m_idleMs = -1;     // idle_in_transaction_session_timeout in force
    std::atomic<qint64> m_deadline{0};  // steady clock, ns; 0: none
    StoredValues m_storedValues;        // SQLite's pre-update hook notes here
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_cancelledWaiting{false};
    std::atomic<bool> m_shutHere{false};  // the last cancel came while no statement was on the connection
    std::mutex m_cancelMutex;
    std::shared_future<void> m_cancelSent;  // the last cancel sent, delivered when ready
    std::mutex m_engine;
    std::atomic<std::thread::id> m_engineOwner{};
    std::atomic<bool> m_fenced{false};
    std::atomic<int> m_walFrames{0};  // SQLite: the log's frames after the last commit
    std::atomic<bool> m_logReading{false};  // SQLite: a LogRead lives
    std::atomic<bool> m_logStopped{false};  // the log's restart stopped it
    bool m_logHeld = false;  // the request's read was stopped for the log: it holds the log now (logReaders().mutex)
    qint64 m_logHeldUntilMs = 0;  // steady clock; 0: to the request's end (logReaders().mutex)
    bool logHeldHere(qint64 turnBytes) const;
    // SQLite: the connections open on a file of the process, and the
    // readers among them stopped for its log's restart.
    void listReader(bool open);
    void stopLogReaders();
    static int logBusy(void* self, int tries);
    qint64 m_logWaitedMs = 0;  // the log's restart has waited for its readers
    // SQLite: the pages written when the bound was set, and the most after it (-1: none).
    qint64 m_writeBase = 0;
    qint64 m_pageSize = 4096;
    std::atomic<qint64> m_writeMostPages{-1};
    std::atomic<bool> m_writeStopped{false};
    int pagesWritten() const;
    static int progress(void* self);
};

// What one statement sent by a client may be, on either engine: its text in
// bytes and its values (see the SQLite limits in SqliteGuard.cpp).
constexpr int kMaxStatementBytes = 1 << 20;
constexpr int kMaxStatementValues = 4096;
// A LIKE's pattern, in characters: what a search box takes and the two
// wildcards the client puts around it (refused in the words of the typed
// text's bound). LIKE looks for no interrupt within one match, whose cost
// is the text's length times this.
constexpr int kMaxLikePattern = wire::kMaxSearchText + 2;
QString likePatternTooLong();
// A text a workstation stores, in UTF-8 bytes: a LIKE's text is made of
// stored columns, and what one match costs grows with them (the widest
// search, over 14 columns, with a pattern of kMaxLikePattern characters,
// stays within a third of what one row may cost on PostgreSQL, PgCost.h).
// Thousands of characters of a note, far more than the shop writes.
constexpr int kMaxStoredText = wire::kStoredTextLimit;
// Empty when value may be stored; else the answer to a text over
// kMaxStoredText, wire::storedTextTooLong().
QString storedTextRefusal(const QVariant& value);
// The shop's picture columns (YGJBZL_YuanGongJibenXinXi_SJB.V_XiangPian, a
// staff photo): the only ones that store a blob longer than kMaxStoredText.
// Names in any case.
bool isPictureColumn(const QString& table, const QString& column);
bool hasPictureColumn(const char* table);
// Bytes outside a picture column are weighed as the text PostgreSQL keeps
// of them there (\x and two hex digits a byte), on either engine.
constexpr qint64 storedBytesWeight(qint64 bytes) { return 2 * bytes + 2; }
// Empty when value may be stored in table's column; else the answer to a
// text over kMaxStoredText, or to bytes weighing more outside a picture column.
QString storedValueRefusal(const QString& table, const QString& column, const QVariant& value);
// A TRIM of characters other than spaces costs the text's length times theirs.
QString trimOfASetRefused();
