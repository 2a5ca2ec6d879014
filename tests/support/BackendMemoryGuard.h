#pragma once
// A watch over the memory of the PostgreSQL processes that serve the login
// (QV_TEST_PG's user) in one database, for tests whose statement, on a
// server without the bound under test, would make a process grow without
// end while no cancel reaches it: a process grown past the limit is ended
// (pg_terminate_backend, then SIGKILL when it does not go; a process the
// test may not signal is only terminated). Reads /proc, so the database
// must run on this machine, readable to the test.
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <thread>

class BackendMemoryGuard {
public:
    // Watches from now on, every 10 ms; limit in bytes of a process's own
    // (anonymous) memory.
    BackendMemoryGuard(const QString& database, qint64 limit = qint64(1536) << 20);
    ~BackendMemoryGuard();
    BackendMemoryGuard(const BackendMemoryGuard&) = delete;
    BackendMemoryGuard& operator=(const BackendMemoryGuard&) = delete;

    // Whether it sees the processes' memory (a local database, /proc readable).
    bool watching() const { return m_watching; }
    // The largest a watched process grew to while watched, over what it
    // held when first seen; and the processes ended.
    qint64 largestGrowth() const { return m_growth; }
    int ended() const { return m_ended; }

private:
    void run(const QByteArray& conninfo);

    const qint64 m_limit;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_watching{false};
    std::atomic<qint64> m_growth{0};
    std::atomic<int> m_ended{0};
    std::thread m_thread;
};
