/*
 * A single background thread looks at the running statements about every 50 ms and interrupts one
 * whose deadline has passed, whose room has run out or whose client has gone. A Scope enters its
 * statement in a shared map and takes it out when it ends; the first reason found stays recorded
 * for fired(). A statement still registered kDropAfterMs after its interrupt has its drop callback
 * called once. One mutex guards the map, and the callbacks run with it held, so they must be short
 * and must not call back into the watch or a Scope.
 */
#include "server/StatementWatch.h"

#include <QtGlobal>

#include <poll.h>

#include <system_error>
#include <vector>

namespace {
// How often a running statement is looked at.
constexpr auto kPeriod = std::chrono::milliseconds(50);
}  // namespace

StatementWatch::StatementWatch() {
    try {
        m_thread = std::thread([this] { loop(); });
    } catch (const std::system_error& e) {
        // Statements then run unwatched; the server itself goes on.
        qWarning("qvhost: statements run without their time limit: %s", e.what());
    }
}

StatementWatch::~StatementWatch() {
    {
        // Set under the mutex, so that the loop cannot miss the notification between testing
        // m_stop and starting to wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

StatementWatch::Scope::Scope(StatementWatch* w, int socketFd, int timeoutMs, std::function<void()> interrupt,
                             std::function<void()> drop)
    : m_w(w) {
    if (!m_w || !m_w->m_thread.joinable()) {
        // With no thread to serve it the Scope is inert: its other methods return at once and
        // fired() stays No.
        m_w = nullptr;
        return;
    }
    Entry e;
    e.fd = socketFd;
    e.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    e.hasDeadline = timeoutMs > 0;
    e.interrupt = std::move(interrupt);
    e.drop = std::move(drop);
    bool first;
    {
        std::lock_guard<std::mutex> lock(m_w->m_mutex);
        first = m_w->m_entries.empty();
        m_id = ++m_w->m_next;
        m_w->m_entries.emplace(m_id, std::move(e));
    }
    // With no entries the loop waits without a time limit, so the first one must wake it; later
    // ones are found within a period.
    if (first) m_w->m_cv.notify_all();
}

StatementWatch::Scope::~Scope() {
    if (!m_w) return;
    // Waits out a callback in progress; once the entry is erased, neither interrupt nor drop can
    // be called for it.
    std::lock_guard<std::mutex> lock(m_w->m_mutex);
    m_w->m_entries.erase(m_id);
}

void StatementWatch::Scope::tighten(int timeoutMs) {
    if (!m_w || timeoutMs <= 0) return;
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::lock_guard<std::mutex> lock(m_w->m_mutex);
    auto it = m_w->m_entries.find(m_id);
    if (it == m_w->m_entries.end()) return;
    Entry& e = it->second;
    // Only ever brings the end nearer: with 5 s left, tighten(2000) leaves 2 s and tighten(8000)
    // changes nothing.
    if (!e.hasDeadline || at < e.deadline) e.deadline = at;
    e.hasDeadline = true;
}

void StatementWatch::Scope::yieldRoom(std::function<qint64()> leftMs) {
    if (!m_w) return;
    std::lock_guard<std::mutex> lock(m_w->m_mutex);
    auto it = m_w->m_entries.find(m_id);
    if (it != m_w->m_entries.end()) it->second.roomLeft = std::move(leftMs);
}

StatementWatch::Fired StatementWatch::Scope::fired() const {
    if (!m_w) return Fired::No;
    std::lock_guard<std::mutex> lock(m_w->m_mutex);
    auto it = m_w->m_entries.find(m_id);
    return it == m_w->m_entries.end() ? Fired::No : it->second.fired;
}

void StatementWatch::interruptAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interruptAll = true;  // and those that start later
    for (auto& [id, e] : m_entries)
        if (e.fired == Fired::No) fire(e, Fired::PeerGone);
}

void StatementWatch::fire(Entry& e, Fired why) {
    e.fired = why;
    e.dropAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDropAfterMs);
    e.interrupt();
}

void StatementWatch::loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<pollfd> fds;
    std::vector<Entry*> entries;
    while (!m_stop) {
        if (m_entries.empty())
            m_cv.wait(lock);
        else
            m_cv.wait_for(lock, kPeriod);
        if (m_stop) break;
        const auto now = std::chrono::steady_clock::now();
        // Rebuilt each round: the wait releases the mutex, and the entries pointed to may be gone
        // by then.
        fds.clear();
        entries.clear();
        for (auto& [id, e] : m_entries) {
            if (e.fired != Fired::No) {
                // The interrupt was not answered: the statement's connection goes.
                if (e.drop && !e.dropped && now >= e.dropAt) {
                    e.dropped = true;
                    e.drop();
                }
                continue;
            }
            if (m_interruptAll) {
                fire(e, Fired::PeerGone);
                continue;
            }
            if (e.hasDeadline && now >= e.deadline) {
                fire(e, Fired::TimedOut);
                continue;
            }
            // Exactly 0 ends the statement; a negative value lets it run on.
            if (e.roomLeft && e.roomLeft() == 0) {
                fire(e, Fired::RoomTaken);
                continue;
            }
            fds.push_back(pollfd{e.fd, POLLRDHUP, 0});
            entries.push_back(&e);
        }
        // The client waits for its reply and sends nothing meanwhile: a
        // closed or broken connection means nobody waits any more.
        if (!fds.empty() && ::poll(fds.data(), nfds_t(fds.size()), 0) > 0) {
            for (size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) fire(*entries[i], Fired::PeerGone);
            }
        }
    }
}
