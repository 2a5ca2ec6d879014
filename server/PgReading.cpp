#include "server/PgReading.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <future>
#include <map>
#include <vector>

namespace pgreading {

int nodeDepth(const ProtobufCMessage* tree, int limit) {
    // A stack of our own: the tree may be as deep as the token limit lets it.
    struct Frame {
        const ProtobufCMessage* m;
        unsigned field;
        size_t item;
        int depth;
    };
    std::vector<Frame> stack;
    int deepest = 0;
    const auto enter = [&](const ProtobufCMessage* m, int depth) {
        if (!m) return;
        if (m->descriptor == &pg_query__node__descriptor) ++depth;
        deepest = std::max(deepest, depth);
        stack.push_back({m, 0, 0, depth});
    };
    enter(tree, 0);
    while (!stack.empty() && deepest <= limit) {
        Frame& f = stack.back();
        const ProtobufCMessageDescriptor* d = f.m->descriptor;
        if (f.field == d->n_fields) {
            stack.pop_back();
            continue;
        }
        const ProtobufCFieldDescriptor& fd = d->fields[f.field];
        const char* base = reinterpret_cast<const char*>(f.m);
        const int depth = f.depth;
        if (fd.type != PROTOBUF_C_TYPE_MESSAGE) {
            ++f.field;
        } else if (fd.label == PROTOBUF_C_LABEL_REPEATED) {
            const size_t n = *reinterpret_cast<const size_t*>(base + fd.quantifier_offset);
            if (f.item < n) {
                const auto* items = *reinterpret_cast<ProtobufCMessage* const* const*>(base + fd.offset);
                enter(items[f.item++], depth);
            } else {
                f.item = 0;
                ++f.field;
            }
        } else {
            ++f.field;
            if (!(fd.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) ||
                *reinterpret_cast<const uint32_t*>(base + fd.quantifier_offset) == fd.id)
                enter(*reinterpret_cast<const ProtobufCMessage* const*>(base + fd.offset), depth);
        }
    }
    return std::min(deepest, limit + 1);
}

namespace {

// The reading a session's thread had done for it lately, in ms.
struct Taken {
    double ms = 0;
    qint64 atMs = 0;
    double now(qint64 nowMs) const { return ms * std::exp(-double(nowMs - atMs) / kReadingTakenDecayMs); }
};
thread_local Taken t_taken;
thread_local QString t_workstation;

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QMutex g_hookMutex;
std::function<void(const QString&, qint64)> g_takeHook;

// The texts waiting for one kind of reading thread, by workstation.
class Readings {
public:
    Readings(int threads, uint stackBytes) {
        m_pool.setMaxThreadCount(threads);
        m_pool.setStackSize(stackBytes);
    }

    void run(qint64 cost, qint64 bytes, const std::function<void()>& job) {
        std::promise<void> result;
        std::future<void> done = result.get_future();
        qint64 cpuNs = 0;
        const std::function<void()> reading = [&result, &job, &cpuNs] {
            const qint64 start = threadCpuNs();
            const auto took = [&] { cpuNs = threadCpuNs() - start; };
            try {
                job();
                took();
                result.set_value();
            } catch (...) {
                took();
                result.set_exception(std::current_exception());
            }
        };
        {
            QMutexLocker lock(&m_mutex);
            const qint64 now = m_clock.elapsed();
            const qint64 due = now + cost * kWaitPerTokenMs + qint64(t_taken.now(now) * kReadingTakenWeight);
            m_waiting[t_workstation].insert({{due, ++m_sequence}, {&reading, bytes}});
        }
        // Whichever thread comes takes the next text by the line, not this one.
        m_pool.start([this] {
            QString workstation;
            const Text next = take(&workstation);
            std::function<void(const QString&, qint64)> hook;
            {
                QMutexLocker lock(&g_hookMutex);
                hook = g_takeHook;
            }
            if (hook) hook(workstation, next.bytes);
            (*next.job)();
        });
        done.wait();
        {
            QMutexLocker lock(&m_mutex);
            const qint64 now = m_clock.elapsed();
            t_taken = {t_taken.now(now) + cpuNs / 1e6, now};
        }
        done.get();
    }

    int waiting(const QString& workstation) {
        QMutexLocker lock(&m_mutex);
        const auto it = m_waiting.constFind(workstation);
        return it == m_waiting.constEnd() ? 0 : int(it->size());
    }

private:
    struct Text {
        const std::function<void()>* job;
        qint64 bytes;
    };
    using Line = std::map<std::pair<qint64, quint64>, Text>;  // by due

    // The waiting workstation served longest ago (one never served, or not
    // since every waiting one was, first; then the earliest due), its
    // earliest due text.
    Text take(QString* workstation) {
        QMutexLocker lock(&m_mutex);
        auto best = m_waiting.begin();
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            const quint64 a = m_lastServed.value(it.key()), b = m_lastServed.value(best.key());
            if (a < b || (a == b && it->begin()->first < best->begin()->first)) best = it;
        }
        *workstation = best.key();
        const auto first = best->begin();
        const Text next = first->second;
        best->erase(first);
        if (best->empty()) m_waiting.erase(best);
        m_lastServed[*workstation] = ++m_served;
        // What ranks no waiting workstation behind another is forgotten.
        quint64 oldest = m_served;
        for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it)
            oldest = std::min(oldest, m_lastServed.value(it.key()));
        for (auto it = m_lastServed.begin(); it != m_lastServed.end();)
            it = it.value() < oldest ? m_lastServed.erase(it) : std::next(it);
        return next;
    }

    QThreadPool m_pool;
    QMutex m_mutex;
    QElapsedTimer m_clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    quint64 m_sequence = 0;
    quint64 m_served = 0;  // texts taken so far
    QHash<QString, Line> m_waiting;  // only workstations with texts waiting
    QHash<QString, quint64> m_lastServed;  // m_served when each last had a text taken
};

// libpg_query, and the reading of its tree, recurse once for every level
// of the statement (at the token limit some 10,000, about 20 MB of stack).
// Kept to the end: their threads may still wait.
Readings& longTexts() {
    static Readings* const r = new Readings(2, 64u << 20);
    return *r;
}
Readings& shortTexts() {
    static Readings* const r = new Readings(4, 32u << 20);
    return *r;
}

}  // namespace

void onReadingThread(qint64 cost, qint64 bytes, const std::function<void()>& job) {
    (cost <= kShortTokens ? shortTexts() : longTexts()).run(cost, bytes, job);
}

int waitingTexts(const QString& workstation) {
    return shortTexts().waiting(workstation) + longTexts().waiting(workstation);
}

void setTakeHook(std::function<void(const QString& workstation, qint64 bytes)> hook) {
    QMutexLocker lock(&g_hookMutex);
    g_takeHook = std::move(hook);
}

}  // namespace pgreading

void setReadingWorkstation(const QString& workstation) { pgreading::t_workstation = workstation; }
