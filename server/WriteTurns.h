#pragma once
// Writers of one database take turns, a workstation (a client address) at a
// time. SQLite's own busy wait polls, so under steady load a waiting writer
// can lose every poll to the others until its busy timeout ends in
// "database is locked"; queueing the sessions' write transactions here
// first serves them in turn. A turn that ends goes to the workstation that
// had the turn longest ago among those waiting (the earliest asked within
// one): one workstation's sessions, one after another, keep another's
// writer waiting one turn at most, however many of them wait.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct DbSettings;

class WriteTurns {
public:
    // The advisory lock key of the write turn on PostgreSQL.
    static constexpr qint64 kPgKey = 0x5156574954;
    class Turn;
    // Waits for this session's turn on the database file, at most timeoutMs;
    // workstation: the session's client address. nullptr when the wait ran
    // out; the turn lasts as long as the Turn. A place of this process kept
    // in the database's queue (takeShared) is this process's turn, taken
    // over at once by the writer that comes.
    static std::unique_ptr<Turn> take(const QString& databaseFile, const QString& workstation, int timeoutMs);
    // How long a place in the database's queue outlasts the writer whose
    // wait ran out: a person told so clicks again within it.
    static constexpr int kKeepPlaceMs = 10000;
    // PostgreSQL: the turn of every server reaching the database, an
    // advisory lock held on a connection of this process's own (never on
    // the connection that runs the statement, so that a statement the
    // database does not stop when cancelled cannot keep the turn once the
    // server gives it up). This process's sessions queue for it here first,
    // so that one process waits in the database's queue at a time, which
    // PostgreSQL serves in the order asked: a process whose turn ends lets
    // go of the lock before its next session asks, and a process waiting
    // for it has it first. A writer whose wait runs out leaves the process's
    // place in that queue standing a few seconds (kKeepPlaceMs), so that the
    // next writer of the process, a person asking again, has it rather than
    // the back of the queue; granted with no writer of the process waiting,
    // the lock is let go at once.
    // The database holds the turn for at most holdMs past its grant (0: no
    // bound) whatever this process does (stopped, hung), and the next
    // holder ends a writer of a turn that is over before its own begins.
    // nullptr with *error when the wait ran out or the lock could not be had.
    static std::unique_ptr<Turn> takeShared(const DbSettings& s, const QString& workstation, int timeoutMs,
                                            int holdMs, QString* error);
    // How often a session of this process has had to wait for its turn.
    static quint64 waits();
    // The sessions of this process waiting for a turn now.
    static int waiting();
    // What a writer is told when its wait ran out (sent as a conflict).
    static QString busyText(int timeoutMs);
    // Turns the server has taken back at their deadline, in this process.
    static quint64 revocations();
    // For tests: the turns this process takes from now on take their lock's
    // process to be pid (0: their own), as if the database had given their
    // connection's pid to that process.
    static void takeLockPidAs(int pid);
    // How a transaction of PostgreSQL ended, by its id (txid_current):
    // "committed", "aborted", "in progress", or empty with *error when
    // it could not be read. On a connection of its own.
    static QString transactionFate(const DbSettings& s, const QByteArray& txid, QString* error);
};

// A turn is a lease: at its deadline the server's keeper thread takes it
// back, whatever the holder's own thread is doing (waiting in a line, for
// room, in the engine, in a COMMIT). It first undoes the holder's
// transaction (the fence, given by the holder), then passes the turn on,
// so two writers never overlap and no wait of the holder outlasts it.
class WriteTurns::Turn {
public:
    // Ends the turn, unless the keeper took it back; then waits until the
    // keeper has passed it on (its fence may still use the holder's
    // connection). Not with anything the fence waits for held.
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    using Fence = std::function<void()>;
    // The turn lasts until deadlineMs (steady clock); then fence runs on the
    // keeper's thread and must return once the holder's transaction can no
    // longer write or commit.
    void lease(qint64 deadlineMs, Fence fence);
    // The keeper has taken the turn back, or is doing so.
    bool revoked() const;
    // Until the lease's deadline (0 once passed; -1: no lease).
    qint64 msLeft() const;
    // PostgreSQL: the statement a writer's transaction runs first, on its
    // own connection, once it has begun: it marks the transaction as this
    // turn's writer and answers whether the turn is still held (false once
    // the database took it back); empty on SQLite.
    QString writerCheck() const;
    // PostgreSQL: the turn's own connection was found ended (the database
    // took the turn back), from what came on it, without a round trip;
    // false once the keeper takes the turn back, and on SQLite.
    bool connectionEnded();
    // PostgreSQL, for a fence: ends the database process pid that started
    // at started (SessionDb::backendStart) on the turn's own connection and
    // waits a moment until it is gone (its transaction undone); false when
    // it still runs a row that looks for no interrupt.
    bool endBackend(int pid, const QByteArray& started);
    struct Lease;  // the keeper's and the holder's shared view of the turn

private:
    friend class WriteTurns;
    struct Queue;
    struct Shared;
    Turn(std::shared_ptr<Queue> q, quint64 ticket);
    // Lets go of the lock and hands the turn on.
    void letGo();
    // PostgreSQL: the turn's wait ran out in the database's queue, where it
    // still stands; the thread that keeps that place meanwhile.
    static void keepPlace(std::unique_ptr<Turn> turn, const std::shared_ptr<Shared>& shared);
    static void watchPlace(const std::shared_ptr<Queue>& q, const std::shared_ptr<Shared>& shared, quint64 ticket);
    std::shared_ptr<Queue> m_q;
    quint64 m_ticket;
    std::shared_ptr<Shared> m_shared;  // PostgreSQL: the lock to let go first
    int m_lockPid = 0;                 // PostgreSQL: the process holding the lock,
    QByteArray m_lockVxid;             // and its transaction
    std::shared_ptr<Lease> m_lease;
    bool m_placeKept = false;          // PostgreSQL: its wait ran out, its place in the database's queue kept
};
