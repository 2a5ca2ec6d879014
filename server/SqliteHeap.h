#pragma once
// SQLite's heap shared by workstation: every block SQLite takes is charged
// to the workstation whose session's thread took it (the process's when no
// session's is in the engine), and uncharged when freed, on whatever
// thread. While a workstation's statement waits for the heap, another
// workstation past half the hard limit gets no more of it: its statement
// fails alone, its heap comes back, and the waiter runs again.
#include <QString>
#include <QtGlobal>

namespace sqliteheap {

struct Share;

// The workstation's share (kept for the process, never freed).
Share* shareOf(const QString& workstation);
// What SQLite holds charged to share now.
qint64 usedBy(const Share* share);

// While it lives, what SQLite takes on this thread is charged to share.
class Charged {
public:
    explicit Charged(Share* share);
    ~Charged();
    Charged(const Charged&) = delete;
    Charged& operator=(const Charged&) = delete;

private:
    Share* m_before;
};

// Clears, and tells, whether the share rule refused a block on this thread
// since it was last cleared (a statement's failure for want of heap is then
// its own workstation's).
void clearRefused();
bool refusedHere();

// A statement of share met the heap although its own workstation is within
// its half, and another workstation holds more than its half: it may wait
// for the heap (Waiting) and run again.
bool metWithinShare(const Share* share);

// While it lives (begun once the statement met the heap), share waits for
// the heap: the other workstations past their half take no more of it.
class Waiting {
public:
    Waiting() = default;
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    void begin(Share* share);
    // Until no other workstation holds more than its half (true), or ms
    // pass (false).
    bool untilRoom(int ms);

private:
    Share* m_share = nullptr;
};

// For tests and the notes: the workstations waiting for the heap now.
int waitingNow();
// For tests: statements that ran again after they waited for the heap.
quint64 ranAgain();
void countRanAgain();

}  // namespace sqliteheap
