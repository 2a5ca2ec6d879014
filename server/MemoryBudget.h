#pragma once
// One memory budget for the whole server: the large request frames and
// replies of every session take their bytes from it before they exist and
// give them back when done, so that their sum stays within it however many
// sessions send or ask at once.
//
// Who may wait: a session that holds nothing waits in turn, first come first
// served, and a later one never passes an earlier one, so a large frame is
// not starved by a stream of smaller ones. A session that already holds
// bytes never waits: it takes what it needs at once or is refused, so no two
// sessions can wait for bytes the other holds. Frames and replies up to
// kUnmetered take nothing and never wait: a workstation's ordinary work is
// never queued behind large frames.
//
// In order within a workstation: once one of its frames has waited in the
// line, its next frame is read only when that one has been carried out
// (carriedOut(), or its room given back), so that frames read one after
// another as room comes back are not carried out in another order. A
// waiter so held back is passed by the others.
//
// Shared by workstation (a client address): while another workstation holds
// or waits, one workstation's sessions together take no more than half the
// budget past their first hold. Room that comes back goes to the waiting
// workstations in the order the write turn uses: the one that had room
// longest ago first (one holding some now last, one whose reads' room was
// taken back after all those that gave it back done), its earliest due
// waiter; a read that lets go of its room to grow keeps its place and its
// turn; a
// session never takes room past another workstation's waiter, nor adds to
// what it holds when that would leave one past its pace less than it needs. What
// one workstation holds without its client going on (a frame's body not
// coming, a reply not taken) the session gives up at its pace
// (SessionConnection); what its running reads hold is a lease of the
// workstation's (leaseLeftMs).
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class MemoryBudget {
    struct Waiter;

public:
    // The shop's largest request (an employee saved with a new photo, old and
    // new values: about 411 KB) and reply (the widest list page: about
    // 184 KB) keep below this.
    static constexpr qint64 kUnmetered = 512 * 1024;

    // How long a holder of room for bytes may keep it once another
    // workstation waits: a frame's body to come, a reply to be taken or a
    // running statement's reply to be built.
    static int paceMs(qint64 bytes) { return int(2000 + bytes * 1000 / (4 << 20)); }
    // What a workstation's reads keep of the room they took, once another
    // workstation waits, at the least: a read granted room in its turn
    // gets on with it.
    static constexpr int kMinHoldMs = 2000;

    explicit MemoryBudget(qint64 capacity) : m_capacity(capacity) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    void setCapacity(qint64 bytes);
    qint64 capacity() const;
    qint64 inUse() const;
    // Sessions waiting for their turn now.
    int waiting() const;
    // Sessions of another workstation than this one waiting now.
    bool othersWaiting(const QString& workstation) const;
    // What one workstation's sessions hold together.
    qint64 heldBy(const QString& workstation) const;

    // What one session holds; it gives everything back when destroyed.
    class Hold {
    public:
        explicit Hold(std::shared_ptr<MemoryBudget> budget) : m_budget(std::move(budget)) {}
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        qint64 bytes() const;
        // The client address whose share this hold counts in. Only while
        // nothing is held or asked for.
        void setWorkstation(const QString& workstation);
        // Asks for bytes more, to be had in turn: true when they were at
        // once; otherwise granted() is called later, on whatever thread
        // gives the room back, unless release() came first. Only while
        // nothing is held or asked for.
        // dueMs (-1: paceMs(bytes)): how long it may wait before it is
        // served first and the room's lease is taken back for it.
        bool ask(qint64 bytes, std::function<void()> granted, int dueMs = -1);
        // The request of the frame asked for is carried out: the next frame
        // of this workstation waiting in the line may be read.
        void carriedOut();
        bool asking() const;
        // Waits in turn, at most ms (0: for as long as it takes); true when
        // the bytes are held. Only while nothing is held.
        bool waitFor(qint64 bytes, int ms, int dueMs = -1);
        // Takes bytes at once when nobody waits and they fit; never waits.
        bool tryTake(qint64 bytes);
        // Takes bytes more at once if there is room, or if this hold is all
        // that is held, before those waiting (a holder finishing gives back
        // sooner); never waits.
        bool tryAdd(qint64 bytes);
        // Holds exactly this many, taken whatever the room: for memory that
        // exists already, so that the others count with it.
        void settle(qint64 bytes);
        // Gives everything back and leaves the line. keepPlace: a read
        // letting go to ask for more room than it holds keeps its
        // workstation's place in the order, and its next wait the due time
        // of its last (not when its lease was taken back, nor while its
        // other sessions hold some).
        void release(bool keepPlace = false);
        // A session of another workstation waits for room now.
        bool othersWaiting() const;
        // bytes more fit in this hold's workstation's share (whatever the
        // other workstations hold now): its first hold, or within half the
        // budget while another workstation holds or waits, else within all.
        bool shareHasRoom(qint64 bytes) const;
        // The room a running read of this hold's workstation holds is a
        // lease of the workstation's: -1 while none of it is held or no
        // other workstation waits for room; else the ms its reads may
        // still keep it: until the waiter served next is due, however many
        // of its reads run, run again or are asked again meanwhile, and at
        // least from when the workstation's turn began (its reads letting
        // go to grow meanwhile) kMinHoldMs, twice that for each of its
        // holds in a row that was taken back, at most half mostMs (0: no
        // bound), so that a read longer than kMinHoldMs is answered in its
        // turn; and kMinHoldMs of the room it last grew to.
        qint64 leaseLeftMs(int mostMs);

    private:
        friend class MemoryBudget;
        std::shared_ptr<MemoryBudget> m_budget;
        QString m_workstation;
        qint64 m_bytes = 0;      // guarded by the budget's mutex
        Waiter* m_waiter = nullptr;
        bool m_carrying = false;  // a frame that waited in the line, not carried out yet
        // When its last wait was due; kept for its next wait when it let go
        // of its room to ask for more (release(true)).
        std::optional<std::chrono::steady_clock::time_point> m_lastDue;
        std::optional<std::chrono::steady_clock::time_point> m_keptDue;
        std::chrono::steady_clock::time_point dueLocked(qint64 bytes, int dueMs);
    };

private:
    // With the mutex held: serves the line while the one next fits.
    void grantLocked();
    // The waiter served next (of a workstation other than *skip): of the
    // workstation that had room longest ago (one that never had any first,
    // one whose reads' room was taken back in its last turn after all the
    // others, one holding some now last), then the earliest due;
    // m_line.end() when none. Being due ends the holders' lease for it;
    // one past its due is not served before those ranked ahead of it.
    std::list<Waiter*>::const_iterator nextLocked(const QString* skip = nullptr) const;
    quint64 rankLocked(const QString& workstation) const;
    quint64 lastRoomLocked(const QString& workstation) const;
    // Whatever the bytes, a session alone gets them: the budget bounds what
    // sessions hold together, it never refuses one what the caps allow.
    // Past a workstation's first hold, its share while another workstation
    // holds or waits.
    bool fitsLocked(const Hold& h, qint64 bytes) const;
    // The same, as if held bytes were all the budget holds.
    bool fitsLocked(const Hold& h, qint64 bytes, qint64 held) const;
    qint64 heldByLocked(const QString& workstation) const;
    bool othersLocked(const QString& workstation) const;
    // place: the workstation's rank it was served in from the line (its
    // place kept while it holds, for a read that lets go to grow).
    void addLocked(Hold& h, qint64 bytes, const quint64* place = nullptr);
    void carriedOutLocked(Hold& h);

    mutable std::mutex m_mutex;
    qint64 m_capacity;
    qint64 m_inUse = 0;
    std::list<Waiter*> m_line;
    std::map<QString, qint64> m_byWorkstation;  // only those holding some
    std::set<QString> m_carrying;               // workstations carrying out a frame that waited
    // When each workstation last held room (m_ticks then); one that never
    // did, or not since every waiting one did, is 0.
    std::map<QString, quint64> m_lastRoom;
    quint64 m_ticks = 0;
    // Since when each workstation holding some has held.
    std::map<QString, std::chrono::steady_clock::time_point> m_heldSince;
    std::set<QString> m_takenBack;        // holding, whose reads' lease has ended
    std::map<QString, int> m_takenInRow;  // holds in a row taken back
    // Each holding workstation's rank when it took its room, and whether
    // the hold let go of now keeps it (Hold::release(true)).
    std::map<QString, quint64> m_place;
    // When each holding workstation's turn began (before its reads let go
    // to grow), and that of one whose read let go to grow.
    std::map<QString, std::chrono::steady_clock::time_point> m_turnSince;
    std::map<QString, std::chrono::steady_clock::time_point> m_keptSince;
    bool m_keepPlace = false;
};
