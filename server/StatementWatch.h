#pragma once
// Watches the statements the sessions run, from a thread of its own: a
// statement that outlives its time limit, or whose client has gone away,
// is interrupted, so that no session keeps a processor busy for nobody.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <QtGlobal>

class StatementWatch {
public:
    StatementWatch();
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // RoomTaken: it held room another workstation waited for past its grace.
    enum class Fired { No, TimedOut, PeerGone, RoomTaken };

    // Watches while it lives. socketFd: the client's connection; timeoutMs:
    // the time limit (0: none); interrupt: stops the statement, called on
    // the watch's thread while the scope lives; drop: called there when the
    // statement still runs kDropAfterMs after its interrupt (may be empty).
    class Scope {
    public:
        Scope(StatementWatch* w, int socketFd, int timeoutMs, std::function<void()> interrupt,
              std::function<void()> drop = {});
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Fired fired() const;
        // The limit becomes timeoutMs from now, when that is sooner (0: as it was).
        void tighten(int timeoutMs);
        // The room the statement holds is a lease: leftMs, asked on the
        // watch's thread, is -1 while it holds none another workstation
        // waits for, else how long it may still keep it; at 0 the
        // statement is stopped (RoomTaken).
        void yieldRoom(std::function<qint64()> leftMs);

    private:
        StatementWatch* m_w;
        std::uint64_t m_id = 0;
    };

    // Interrupts every statement running now and those started later (the
    // server stops).
    void interruptAll();

    static constexpr int kDropAfterMs = 3000;

private:
    struct Entry {
        int fd = -1;
        std::chrono::steady_clock::time_point deadline{};
        bool hasDeadline = false;
        std::function<void()> interrupt;
        std::function<void()> drop;
        Fired fired = Fired::No;
        std::chrono::steady_clock::time_point dropAt{};
        bool dropped = false;
        std::function<qint64()> roomLeft;
    };
    void fire(Entry& e, Fired why);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<std::uint64_t, Entry> m_entries;
    std::uint64_t m_next = 0;
    bool m_stop = false;
    bool m_interruptAll = false;
    std::thread m_thread;
};
