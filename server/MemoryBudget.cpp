#include "server/MemoryBudget.h"

#include <algorithm>
#include <chrono>
#include <limits>

struct MemoryBudget::Waiter {
    qint64 bytes = 0;
    Hold* hold = nullptr;
    bool granted = false;
    bool frame = false;  // asked for a frame: its workstation's frames in order
    std::chrono::steady_clock::time_point due{};  // served first from then on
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

void MemoryBudget::addLocked(Hold& h, qint64 bytes, const quint64* place) {
    // Nothing given back by a hold of nothing: its workstation's count of
    // holds taken back stays.
    if (bytes == 0) return;
    m_inUse += bytes;
    h.m_bytes += bytes;
    qint64& ws = m_byWorkstation[h.m_workstation];
    const bool held = ws > 0;
    ws += bytes;
    if (ws != 0) {
        if (!held && ws > 0) {
            // A read back with the room it let go of to grow is in the same
            // turn: its lease runs from when the turn began.
            const auto now = std::chrono::steady_clock::now();
            m_heldSince[h.m_workstation] = now;
            const auto turn = m_keptSince.find(h.m_workstation);
            if (turn != m_keptSince.end()) {
                m_turnSince[h.m_workstation] = turn->second;
                m_keptSince.erase(turn);
            } else {
                m_turnSince[h.m_workstation] = now;
            }
            // Served in its turn it keeps the place it waited in; room taken
            // while nobody waited is room had now.
            m_place[h.m_workstation] = place ? *place : ++m_ticks;
        }
        return;
    }
    m_byWorkstation.erase(h.m_workstation);
    m_heldSince.erase(h.m_workstation);
    const auto since = m_turnSince.find(h.m_workstation);
    if (m_keepPlace && held && since != m_turnSince.end()) m_keptSince[h.m_workstation] = since->second;
    if (since != m_turnSince.end()) m_turnSince.erase(since);
    const auto kept = m_place.find(h.m_workstation);
    const quint64 wasPlace = kept == m_place.end() ? 0 : kept->second;
    if (kept != m_place.end()) m_place.erase(kept);
    // A read letting go to ask for more keeps the place it was served in,
    // and the count of its holds taken back.
    if (m_keepPlace && held) {
        if (wasPlace)
            m_lastRoom[h.m_workstation] = wasPlace;
        else
            m_lastRoom.erase(h.m_workstation);
        return;
    }
    m_keptSince.erase(h.m_workstation);
    if (m_takenBack.erase(h.m_workstation)) {
        if (m_takenInRow.size() > 4096) m_takenInRow.clear();  // a bound, not a rule
        ++m_takenInRow[h.m_workstation];
    } else {
        m_takenInRow.erase(h.m_workstation);
    }
    if (!held) return;
    m_lastRoom[h.m_workstation] = ++m_ticks;
    // What ranks no waiting workstation behind another is forgotten.
    quint64 oldest = m_ticks;
    for (const Waiter* w : m_line) oldest = qMin(oldest, lastRoomLocked(w->hold->m_workstation));
    for (auto it = m_lastRoom.begin(); it != m_lastRoom.end();)
        it = it->second < oldest ? m_lastRoom.erase(it) : std::next(it);
}

void MemoryBudget::carriedOutLocked(Hold& h) {
    if (!h.m_carrying) return;
    h.m_carrying = false;
    m_carrying.erase(h.m_workstation);
}

quint64 MemoryBudget::lastRoomLocked(const QString& workstation) const {
    const auto it = m_lastRoom.find(workstation);
    return it == m_lastRoom.end() ? 0 : it->second;
}

quint64 MemoryBudget::rankLocked(const QString& workstation) const {
    if (heldByLocked(workstation) > 0) return std::numeric_limits<quint64>::max();
    // One whose reads' room was taken back in its last turn, however many
    // times it asked again, comes after those that gave it back done: it
    // has its turns, and a lease as long as they keep being taken back.
    const quint64 behind = m_takenInRow.count(workstation) ? quint64(1) << 62 : 0;
    return behind + lastRoomLocked(workstation);
}

std::list<MemoryBudget::Waiter*>::const_iterator MemoryBudget::nextLocked(const QString* skip) const {
    auto next = m_line.end();
    quint64 best = 0;
    for (auto it = m_line.begin(); it != m_line.end(); ++it) {
        const Waiter* w = *it;
        const QString& ws = w->hold->m_workstation;
        if (skip && ws == *skip) continue;
        // Its workstation's frames are carried out in order.
        if (w->frame && m_carrying.count(ws)) continue;
        const quint64 rank = rankLocked(ws);
        if (next == m_line.end() || rank < best || (rank == best && w->due < (*next)->due)) {
            next = it;
            best = rank;
        }
    }
    return next;
}

void MemoryBudget::grantLocked() {
    for (;;) {
        const auto next = nextLocked();
        if (next == m_line.end()) break;
        Waiter* w = *next;
        if (!fitsLocked(*w->hold, w->bytes)) break;
        m_line.erase(next);
        const quint64 place = lastRoomLocked(w->hold->m_workstation);
        addLocked(*w->hold, w->bytes, &place);
        w->hold->m_lastDue = w->due;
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

std::chrono::steady_clock::time_point MemoryBudget::Hold::dueLocked(qint64 bytes, int dueMs) {
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(dueMs < 0 ? paceMs(bytes) : dueMs);
    // A read back for more room is due when it was first.
    if (m_keptDue) due = std::min(due, *m_keptDue);
    m_keptDue.reset();
    return due;
}

bool MemoryBudget::Hold::ask(qint64 bytes, std::function<void()> granted, int dueMs) {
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
    m_waiter->due = dueLocked(bytes, dueMs);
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

bool MemoryBudget::Hold::waitFor(qint64 bytes, int ms, int dueMs) {
    MemoryBudget& b = *m_budget;
    std::unique_lock<std::mutex> lock(b.m_mutex);
    if (b.m_line.empty() && b.fitsLocked(*this, bytes)) {
        m_keptDue.reset();
        m_lastDue.reset();
        b.addLocked(*this, bytes);
        return true;
    }
    Waiter w;
    w.bytes = bytes;
    w.hold = this;
    w.due = dueLocked(bytes, dueMs);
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
    // Told, it asks again afresh.
    if (b.heldByLocked(m_workstation) == 0) b.m_keptSince.erase(m_workstation);
    b.grantLocked();  // the ones behind it may fit now
    return false;
}

bool MemoryBudget::Hold::tryTake(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    if (!b.m_line.empty() || !b.fitsLocked(*this, bytes)) return false;
    m_lastDue.reset();
    b.addLocked(*this, bytes);
    return true;
}

bool MemoryBudget::Hold::tryAdd(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    // Another workstation's waiter past its pace keeps what it needs;
    // alone, a holder always may.
    const auto waiter = b.nextLocked(&m_workstation);
    if (waiter != b.m_line.end() && (*waiter)->due <= std::chrono::steady_clock::now()) {
        if (!b.fitsLocked(*this, bytes) || b.m_inUse + bytes + (*waiter)->bytes > b.m_capacity) return false;
    } else if (!b.fitsLocked(*this, bytes) && b.m_inUse != m_bytes) {
        return false;
    }
    b.addLocked(*this, bytes);
    return true;
}

void MemoryBudget::Hold::settle(qint64 bytes) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    b.addLocked(*this, bytes - m_bytes);
    b.grantLocked();
}

void MemoryBudget::Hold::release(bool keepPlace) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    // A read letting go of its room to ask for more keeps its workstation's
    // place, unless its lease was taken back: it had room in its turn.
    keepPlace = keepPlace && m_bytes > 0 && !b.m_takenBack.count(m_workstation);
    if (m_waiter) {
        if (!m_waiter->granted) b.m_line.remove(m_waiter);
        delete m_waiter;
        m_waiter = nullptr;
    }
    b.carriedOutLocked(*this);
    m_keptDue.reset();
    if (keepPlace) m_keptDue = m_lastDue;
    m_lastDue.reset();
    b.m_keepPlace = keepPlace;
    b.addLocked(*this, -m_bytes);
    b.m_keepPlace = false;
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

qint64 MemoryBudget::Hold::leaseLeftMs(int mostMs) {
    MemoryBudget& b = *m_budget;
    std::lock_guard<std::mutex> lock(b.m_mutex);
    // A waiter that has come to be served first may fit now.
    b.grantLocked();
    if (m_bytes <= 0) return -1;
    const auto waiter = b.nextLocked(&m_workstation);
    if (waiter == b.m_line.end()) return -1;
    auto ends = (*waiter)->due;
    const auto since = b.m_heldSince.find(m_workstation);
    const auto turn = b.m_turnSince.find(m_workstation);
    if (since != b.m_heldSince.end() && turn != b.m_turnSince.end()) {
        const auto row = b.m_takenInRow.find(m_workstation);
        qint64 least = qint64(kMinHoldMs) << qMin(row == b.m_takenInRow.end() ? 0 : row->second, 16);
        // Half a turn at most: the waiter's own wait is bounded by a turn.
        if (mostMs > 0) least = qMin<qint64>(least, mostMs / 2);
        // From when its turn began, however often its reads let go to grow
        // meanwhile; the room it has grown to, kMinHoldMs at the least.
        ends = std::max({ends, turn->second + std::chrono::milliseconds(least),
                         since->second + std::chrono::milliseconds(qMin<qint64>(least, kMinHoldMs))});
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ends - std::chrono::steady_clock::now());
    if (left.count() <= 0) b.m_takenBack.insert(m_workstation);
    return qMax<qint64>(0, left.count());
}
