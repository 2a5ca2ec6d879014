#pragma once
// Another workstation's work put between two statements of the first one,
// deterministically: when the first one's connection is about to send the
// n-th request whose text holds `marker`, `second` runs on a thread of its
// own (make its Workstation inside it). The first one goes on only once the
// second has finished or waits for a lock the first one holds (SQLite's
// write lock or PostgreSQL's write turn or a row lock): never by timing.
// join() waits for the second's end; its error text, if any, is kept.
#include "platform/data/SqlConnection.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class DbFixture;

class Between {
public:
    Between(DbFixture& fx, SqlConnection* first, const QString& marker, std::function<void()> second, int nth = 1);
    ~Between();
    Between(const Between&) = delete;
    Between& operator=(const Between&) = delete;

    // The second has run (been started) already.
    bool started() const { return m_started; }
    // Waits for the second's end; its error text ("" when it succeeded).
    QString join();

private:
    void start();

    DbFixture& m_fx;
    SqlConnection* m_first;
    QString m_marker;
    std::function<void()> m_second;
    int m_nth;
    int m_seen = 0;
    bool m_started = false;
    std::atomic<bool> m_done{false};
    QString m_error;
    std::thread m_thread;
};
