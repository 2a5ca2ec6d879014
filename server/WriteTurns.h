#pragma once
// Writers of one database take turns in the order they asked. SQLite's own
// busy wait polls, so under steady load a waiting writer can lose every
// poll to the others until its busy timeout ends in "database is locked";
// queueing the sessions' write transactions here first serves them in turn.
#include <QString>

#include <memory>

struct DbSettings;

class WriteTurns {
public:
    class Turn;
    // Waits for this session's turn on the database file, at most timeoutMs.
    // nullptr when the wait ran out; the turn lasts as long as the Turn.
    static std::unique_ptr<Turn> take(const QString& databaseFile, int timeoutMs);
    // PostgreSQL: the turn of every server reaching the database, an
    // advisory lock held on a connection of this process's own (never on
    // the connection that runs the statement, so that a statement the
    // database does not stop when cancelled cannot keep the turn once the
    // server gives it up). This process's sessions queue for it here first.
    // nullptr with *error when the wait ran out or the lock could not be had.
    static std::unique_ptr<Turn> takeShared(const DbSettings& s, int timeoutMs, QString* error);
    // How often a session of this process has had to wait for its turn.
    static quint64 waits();
    // The sessions of this process waiting for a turn now.
    static int waiting();
    // What a writer is told when its wait ran out.
    static QString busyText(int timeoutMs);
};

class WriteTurns::Turn {
public:
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    friend class WriteTurns;
    struct Queue;
    struct Shared;
    Turn(std::shared_ptr<Queue> q, quint64 ticket) : m_q(std::move(q)), m_ticket(ticket) {}
    std::shared_ptr<Queue> m_q;
    quint64 m_ticket;
    std::shared_ptr<Shared> m_shared;  // PostgreSQL: the lock to let go first
};
