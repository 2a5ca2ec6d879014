#pragma once
// Connections without a key against a server on loopback: threads that each
// hold one raw connection, half sending nothing and half one byte of an open
// request a second, connecting again as soon as the server drops them. And
// a workstation's open and query over a plain socket, with no second try.
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

class KeylessFlood {
public:
    KeylessFlood(int threads, quint16 port);
    ~KeylessFlood();
    KeylessFlood(const KeylessFlood&) = delete;
    KeylessFlood& operator=(const KeylessFlood&) = delete;
    // Connections made so far, the first of each thread included.
    long connects() const { return m_connects.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_connects{0};
    std::vector<std::thread> m_threads;
};

// Connects, waits lateMs (an open sent a moment after its connection, as on
// a loaded machine), opens a session with the connection key and runs
// SELECT 1, each sent once. Empty when both were answered; else which step
// failed and how ("open: closed after 0 of 4").
QString keyedOpenQuery(quint16 port, int lateMs = 0);
