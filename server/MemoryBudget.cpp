#include "server/MemoryBudget.h"

#include <chrono>

struct MemoryBudget::Waiter {
    qint64 bytes = 0;
    Hold* hold = nullptr;
    bool granted = false;
    std::function<void()> notify;  // empty: a thread waits on cv
    std::condition_variable cv;
};

void MemoryBudget::setCapacity(qint64 bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = bytes;
    grantLocked();
}

qint64 MemoryBudget::capacity() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capacity;
}

qint64 MemoryBudget::inUse() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inUse;
}

int MemoryBudget::waiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_line.size());
}

void MemoryBudget::grantLocked() {
    while (!m_line.empty() && fitsLocked(m_line.front()->bytes)) {
        Waiter* w = m_line.front();
        m_line.pop_front();
        m_inUse += w->bytes;
        w->hold->m_bytes += w->bytes;
        w->granted = true;
        // Under the lock, so that the waiter cannot leave meanwhile: the
        // callback only posts to the session's thread.
        if (w->notify)
            w->notify();
        else
            w->cv.notify_one();
    }
}

qint64 MemoryBudget::Hold::bytes() const {
    std::lock_guard<std::mutex> lock(m_budget->m_mutex);
    return m_bytes;
}

bool MemoryBudget::Hold::ask(qint64 bytes, std::function<void()> granted) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (m_waiter && m_waiter->granted) {
        delete m_waiter;
        m_waiter = nullptr;
    }
    if (m_waiter) return false;  // already in the line
    if (b.m_line.empty() && b.fitsLocked(bytes)) {
        b.m_inUse += bytes;
        m_bytes += bytes;
        return true;
    }
    m_waiter = new Waiter;
    m_waiter->bytes = bytes;
    m_waiter->hold = this;
    m_waiter->notify = std::move(granted);
    b.m_line.push_back(m_waiter);
    return false;
}

bool MemoryBudget::Hold::asking() const {
    std::lock_guard<std::mutex> lock(m_budget->m_mutex);
    return m_waiter && !m_waiter->granted;
}

bool MemoryBudget::Hold::waitFor(qint64 bytes, int ms) {
    MemoryBudget& b = *m_budget;
    std::unique_lock<std::mutex> lock(b.m_mutex);
    if (b.m_line.empty() && b.fitsLocked(bytes)) {
        b.m_inUse += bytes;
        m_bytes += bytes;
        return true;
    }
    Waiter w;
    w.bytes = bytes;
    w.hold = this;
    b.m_line.push_back(&w);
    const auto granted = [&w] { return w.granted; };
    if (ms > 0)
        w.cv.wait_for(lock, std::chrono::milliseconds(ms), granted);
    else
        w.cv.wait(lock, granted);
    if (w.granted) return true;
    b.m_line.remove(&w);
    b.grantLocked();  // the ones behind it may fit now
    return false;
}

bool MemoryBudget::Hold::tryTake(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (!b.m_line.empty() || !b.fitsLocked(bytes)) return false;
    b.m_inUse += bytes;
    m_bytes += bytes;
    return true;
}

bool MemoryBudget::Hold::tryAdd(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (!b.fitsLocked(bytes) && b.m_inUse != m_bytes) return false;  // alone, it always may
    b.m_inUse += bytes;
    m_bytes += bytes;
    return true;
}

void MemoryBudget::Hold::settle(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    b.m_inUse += bytes - m_bytes;
    m_bytes = bytes;
    b.grantLocked();
}

void MemoryBudget::Hold::release() {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (m_waiter) {
        if (!m_waiter->granted) b.m_line.remove(m_waiter);
        delete m_waiter;
        m_waiter = nullptr;
    }
    b.m_inUse -= m_bytes;
    m_bytes = 0;
    b.grantLocked();
}
