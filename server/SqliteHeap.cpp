#include "server/SqliteHeap.h"

#include <QtGlobal>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace sqliteheap {

struct Share {
    std::atomic<qint64> used{0};
    std::atomic<int> waiting{0};  // its sessions waiting for the heap
};

namespace {

// Blocks taken outside any session, and every block before the first.
Share g_process;
// Sessions of any workstation waiting for the heap now.
std::atomic<int> g_waiting{0};
// Half SQLite's hard heap limit, as last read outside the allocator.
std::atomic<qint64> g_half{qint64(192) << 20};
std::atomic<quint64> g_ranAgain{0};
thread_local Share* t_share = nullptr;
thread_local bool t_refused = false;

// Each block names the share it is charged to, so that one freed on another
// thread, or after its session ended, is uncharged from the right one.
struct alignas(16) Header {
    qint64 size;
    Share* share;
};
static_assert(sizeof(Header) == 16, "blocks stay aligned as malloc's");

Share* chargedHere() { return t_share ? t_share : &g_process; }

// SQLite may hold its memory mutex around the allocator: nothing here
// waits or takes a lock, only atomics are read.
bool refused(Share* s, qint64 wouldHold) {
    if (s == &g_process) return false;
    const int waiting = g_waiting.load(std::memory_order_relaxed);
    if (waiting == 0 || waiting <= s->waiting.load(std::memory_order_relaxed)) return false;
    if (wouldHold <= g_half.load(std::memory_order_relaxed)) return false;
    t_refused = true;
    return true;
}

void* heapMalloc(int n) {
    Share* s = chargedHere();
    if (n < 0 || refused(s, s->used.load(std::memory_order_relaxed) + n)) return nullptr;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size_t(n)));
    if (!h) return nullptr;
    h->size = n;
    h->share = s;
    s->used.fetch_add(n, std::memory_order_relaxed);
    return h + 1;
}

void heapFree(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    h->share->used.fetch_sub(h->size, std::memory_order_relaxed);
    std::free(h);
}

// A block grown is charged to whoever grows it.
void* heapRealloc(void* p, int n) {
    if (!p) return heapMalloc(n);
    Header* h = static_cast<Header*>(p) - 1;
    Share* from = h->share;
    const qint64 old = h->size;
    Share* to = chargedHere();
    if (n < 0) return nullptr;
    if (n > old && refused(to, to->used.load(std::memory_order_relaxed) + n - (to == from ? old : 0))) return nullptr;
    auto* g = static_cast<Header*>(std::realloc(h, sizeof(Header) + size_t(n)));
    if (!g) return nullptr;
    from->used.fetch_sub(old, std::memory_order_relaxed);
    g->size = n;
    g->share = to;
    to->used.fetch_add(n, std::memory_order_relaxed);
    return g + 1;
}

int heapSize(void* p) { return p ? int((static_cast<Header*>(p) - 1)->size) : 0; }
int heapRoundup(int n) { return (n + 7) & ~7; }
int heapInit(void*) { return SQLITE_OK; }
void heapShutdown(void*) {}

// Before SQLite's first use in the process (the library's load).
const bool g_installed = [] {
    static const sqlite3_mem_methods methods = {heapMalloc, heapFree,     heapRealloc, heapSize,
                                                heapRoundup, heapInit, heapShutdown, nullptr};
    const bool ok = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    if (!ok) qWarning("qvhost: SQLite's heap cannot be counted by workstation (it was in use already)");
    return ok;
}();

struct Registry {
    std::mutex mutex;
    std::map<QString, Share*> shares;
};
// Kept past the process's static destructors: blocks freed then still
// name their shares.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Half the hard limit in force now (tests lower it); 0: no limit.
qint64 readHalf() {
    const qint64 hard = sqlite3_hard_heap_limit64(-1);
    if (hard > 0) g_half.store(hard / 2, std::memory_order_relaxed);
    return hard > 0 ? hard / 2 : 0;
}

bool anotherPast(const Share* share, qint64 half) {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.mutex);
    for (const auto& [name, s] : r.shares)
        if (s != share && s->used.load(std::memory_order_relaxed) > half) return true;
    return false;
}

}  // namespace

Share* shareOf(const QString& workstation) {
    if (workstation.isEmpty() || !g_installed) return &g_process;
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.mutex);
    Share*& s = r.shares[workstation];
    if (!s) s = new Share;  // never freed: blocks may name it after its sessions end
    return s;
}

qint64 usedBy(const Share* share) { return share ? share->used.load(std::memory_order_relaxed) : 0; }

Charged::Charged(Share* share) : m_before(t_share) { t_share = share; }
Charged::~Charged() { t_share = m_before; }

void clearRefused() { t_refused = false; }
bool refusedHere() { return t_refused; }

bool metWithinShare(const Share* share) {
    if (!share || share == &g_process || t_refused) return false;
    const qint64 half = readHalf();
    if (half <= 0 || share->used.load(std::memory_order_relaxed) > half) return false;
    return anotherPast(share, half);
}

Waiting::~Waiting() {
    if (!m_share) return;
    g_waiting.fetch_sub(1);
    m_share->waiting.fetch_sub(1);
}

void Waiting::begin(Share* share) {
    if (m_share || !share || share == &g_process) return;
    m_share = share;
    readHalf();
    share->waiting.fetch_add(1);
    g_waiting.fetch_add(1);
}

bool Waiting::untilRoom(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, ms));
    for (;;) {
        const qint64 half = readHalf();
        if (half <= 0 || !anotherPast(m_share, half)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        // The allocator may take no lock to wake a waiter: the holders'
        // statements fail at their next block, within a few ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int waitingNow() { return g_waiting.load(); }
quint64 ranAgain() { return g_ranAgain.load(); }
void countRanAgain() { g_ranAgain.fetch_add(1); }

}  // namespace sqliteheap
