#include "server/MemoryBudget.h"

#include <chrono>

struct MemoryBudget::Waiter {
    qint64 bytes = 0;
    Hold* hold = nullptr;
    bool granted = false;
    bool frame = false;  // asked for a frame: its workstation's frames in order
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

bool MemoryBudget::othersWaiting(const QString& workstation) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Waiter* w : m_line)
        if (w->hold->m_workstation != workstation) return true;
    return false;
}

qint64 MemoryBudget::heldBy(const QString& workstation) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return heldByLocked(workstation);
}

qint64 MemoryBudget::heldByLocked(const QString& workstation) const {
    const auto it = m_byWorkstation.find(workstation);
    return it == m_byWorkstation.end() ? 0 : it->second;
}

bool MemoryBudget::othersLocked(const QString& workstation) const {
    for (const auto& [ws, bytes] : m_byWorkstation)
        if (ws != workstation && bytes > 0) return true;
    for (const Waiter* w : m_line)
        if (w->hold->m_workstation != workstation) return true;
    return false;
}

bool MemoryBudget::fitsLocked(const Hold& h, qint64 bytes) const { return fitsLocked(h, bytes, m_inUse); }

bool MemoryBudget::fitsLocked(const Hold& h, qint64 bytes, qint64 held) const {
    if (held == 0) return true;
    if (held + bytes > m_capacity) return false;
    const qint64 mine = heldByLocked(h.m_workstation);
    return mine == 0 || mine + bytes <= m_capacity / 2 || !othersLocked(h.m_workstation);
}

void MemoryBudget::addLocked(Hold& h, qint64 bytes) {
    m_inUse += bytes;
    h.m_bytes += bytes;
    qint64& ws = m_byWorkstation[h.m_workstation];
    ws += bytes;
    if (ws == 0) m_byWorkstation.erase(h.m_workstation);
}

void MemoryBudget::carriedOutLocked(Hold& h) {
    if (!h.m_carrying) return;
    h.m_carrying = false;
    m_carrying.erase(h.m_workstation);
}

void MemoryBudget::grantLocked() {
    for (;;) {
        const auto heldBack = [this](const Waiter* w) { return w->frame && m_carrying.count(w->hold->m_workstation); };
        auto next = m_line.end();
        for (auto it = m_line.begin(); it != m_line.end(); ++it) {
            if (heldBack(*it)) continue;
            if (next == m_line.end()) next = it;
            if (heldByLocked((*it)->hold->m_workstation) == 0) {
                next = it;
                break;
            }
        }
        if (next == m_line.end()) break;
        Waiter* w = *next;
        if (!fitsLocked(*w->hold, w->bytes)) break;
        m_line.erase(next);
        addLocked(*w->hold, w->bytes);
        if (w->frame) {
            w->hold->m_carrying = true;
            m_carrying.insert(w->hold->m_workstation);
        }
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

void MemoryBudget::Hold::setWorkstation(const QString& workstation) {
    std::lock_guard<std::mutex> lock(m_budget->m_mutex);
    if (m_bytes == 0 && !m_waiter) m_workstation = workstation;
}

bool MemoryBudget::Hold::ask(qint64 bytes, std::function<void()> granted) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (m_waiter && m_waiter->granted) {
        delete m_waiter;
        m_waiter = nullptr;
    }
    if (m_waiter) return false;  // already in the line
    if (b.m_line.empty() && !b.m_carrying.count(m_workstation) && b.fitsLocked(*this, bytes)) {
        b.addLocked(*this, bytes);
        return true;
    }
    m_waiter = new Waiter;
    m_waiter->bytes = bytes;
    m_waiter->hold = this;
    m_waiter->frame = true;
    b.m_line.push_back(m_waiter);
    // A waiter of a workstation holding nothing may be served at once.
    b.grantLocked();
    if (m_waiter->granted) {
        delete m_waiter;
        m_waiter = nullptr;
        return true;
    }
    m_waiter->notify = std::move(granted);
    return false;
}

void MemoryBudget::Hold::carriedOut() {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (!m_carrying) return;
    b.carriedOutLocked(*this);
    b.grantLocked();
}

bool MemoryBudget::Hold::asking() const {
    std::lock_guard<std::mutex> lock(m_budget->m_mutex);
    return m_waiter && !m_waiter->granted;
}

bool MemoryBudget::Hold::waitFor(qint64 bytes, int ms) {
    MemoryBudget& b = *m_budget;
    std::unique_lock<std::mutex> lock(b.m_mutex);
    if (b.m_line.empty() && b.fitsLocked(*this, bytes)) {
        b.addLocked(*this, bytes);
        return true;
    }
    Waiter w;
    w.bytes = bytes;
    w.hold = this;
    b.m_line.push_back(&w);
    // A waiter of a workstation holding nothing may be served at once.
    b.grantLocked();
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
    if (!b.m_line.empty() || !b.fitsLocked(*this, bytes)) return false;
    b.addLocked(*this, bytes);
    return true;
}

bool MemoryBudget::Hold::tryAdd(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (!b.fitsLocked(*this, bytes) && b.m_inUse != m_bytes) return false;  // alone, it always may
    b.addLocked(*this, bytes);
    return true;
}

void MemoryBudget::Hold::settle(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    b.addLocked(*this, bytes - m_bytes);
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
    b.carriedOutLocked(*this);
    b.addLocked(*this, -m_bytes);
    b.grantLocked();
}

bool MemoryBudget::Hold::othersWaiting() const {
    return m_budget->othersWaiting(m_workstation);
}

bool MemoryBudget::Hold::shareHasRoom(qint64 bytes) const {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    return b.fitsLocked(*this, bytes, b.heldByLocked(m_workstation));
}
