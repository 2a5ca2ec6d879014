#include "server/WriteTurns.h"

#include <QHash>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

struct WriteTurns::Turn::Queue {
    std::mutex m;
    std::condition_variable cv;
    quint64 next = 0;     // the ticket the next writer draws
    quint64 serving = 0;  // the ticket whose turn it is
    std::set<quint64> gaveUp;

    // Past the ticket just served and every one whose writer stopped waiting.
    void advance() {
        ++serving;
        while (gaveUp.erase(serving)) ++serving;
        cv.notify_all();
    }
};

namespace {
std::atomic<quint64> g_waits{0};
}

quint64 WriteTurns::waits() { return g_waits.load(std::memory_order_relaxed); }

std::unique_ptr<WriteTurns::Turn> WriteTurns::take(const QString& databaseFile, int timeoutMs) {
    static std::mutex registryLock;
    static QHash<QString, std::shared_ptr<Turn::Queue>> queues;
    std::shared_ptr<Turn::Queue> q;
    {
        std::lock_guard<std::mutex> l(registryLock);
        auto& slot = queues[databaseFile];
        if (!slot) slot = std::make_shared<Turn::Queue>();
        q = slot;
    }
    std::unique_lock<std::mutex> l(q->m);
    const quint64 ticket = q->next++;
    if (q->serving != ticket) ++g_waits;
    if (!q->cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return q->serving == ticket; })) {
        // Its turn may have come meanwhile; otherwise it is skipped when it does.
        if (q->serving == ticket)
            q->advance();
        else
            q->gaveUp.insert(ticket);
        return nullptr;
    }
    return std::unique_ptr<Turn>(new Turn(q, ticket));
}

WriteTurns::Turn::~Turn() {
    std::lock_guard<std::mutex> l(m_q->m);
    m_q->advance();
}
