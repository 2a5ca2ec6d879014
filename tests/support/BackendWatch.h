#pragma once
// PostgreSQL: the largest resident memory of one database's processes of the
// login (its backends and their parallel workers, other than the watch's
// own) while the watch lives, read from /proc every few milliseconds. A
// process grown past the bound is ended (pg_terminate_backend), so that a
// statement that keeps rows in memory without bound costs the test machine
// no more than that.
#include <QString>

#include <atomic>
#include <thread>

class BackendWatch {
public:
    // database: the test's database; QV_TEST_PG names the server and the login.
    explicit BackendWatch(const QString& database, qint64 endPastBytes = qint64(1536) << 20);
    ~BackendWatch();
    BackendWatch(const BackendWatch&) = delete;
    BackendWatch& operator=(const BackendWatch&) = delete;

    bool ok() const { return m_ok; }
    // Stops the watch: the largest resident memory seen of one process, in bytes.
    qint64 peak();
    // Processes the watch ended.
    int ended() const { return m_ended; }

private:
    void stop();

    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_peak{0};
    std::atomic<int> m_ended{0};
    std::thread m_thread;
};
