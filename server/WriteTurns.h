#pragma once
// Writers of one SQLite database take turns in the order they asked. SQLite's
// own busy wait polls, so under steady load a waiting writer can lose every
// poll to the others until its busy timeout ends in "database is locked";
// queueing the sessions' write transactions here first serves them in turn.
#include <QString>

#include <memory>

class WriteTurns {
public:
    class Turn;
    // Waits for this session's turn on the database file, at most timeoutMs.
    // nullptr when the wait ran out; the turn lasts as long as the Turn.
    static std::unique_ptr<Turn> take(const QString& databaseFile, int timeoutMs);
    // How often a session of this process has had to wait for its turn.
    static quint64 waits();
};

class WriteTurns::Turn {
public:
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    friend class WriteTurns;
    struct Queue;
    Turn(std::shared_ptr<Queue> q, quint64 ticket) : m_q(std::move(q)), m_ticket(ticket) {}
    std::shared_ptr<Queue> m_q;
    quint64 m_ticket;
};
