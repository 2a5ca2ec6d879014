#include "server/PgReading.h"

#include <QElapsedTimer>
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

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The texts waiting for one kind of reading thread, earliest due first.
class Readings {
public:
    Readings(int threads, uint stackBytes) {
        m_pool.setMaxThreadCount(threads);
        m_pool.setStackSize(stackBytes);
    }

    void run(qint64 tokens, const std::function<void()>& job) {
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
            const qint64 due = now + tokens * kWaitPerTokenMs + qint64(t_taken.now(now) * kReadingTakenWeight);
            m_waiting.insert({{due, ++m_sequence}, &reading});
        }
        // Whichever thread comes takes the text due first, not this one.
        m_pool.start([this] {
            QMutexLocker lock(&m_mutex);
            const auto first = m_waiting.begin();
            const std::function<void()>* next = first->second;
            m_waiting.erase(first);
            lock.unlock();
            (*next)();
        });
        done.wait();
        {
            QMutexLocker lock(&m_mutex);
            const qint64 now = m_clock.elapsed();
            t_taken = {t_taken.now(now) + cpuNs / 1e6, now};
        }
        done.get();
    }

private:
    QThreadPool m_pool;
    QMutex m_mutex;
    QElapsedTimer m_clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    quint64 m_sequence = 0;
    std::map<std::pair<qint64, quint64>, const std::function<void()>*> m_waiting;
};

}  // namespace

void onReadingThread(qint64 tokens, const std::function<void()>& job) {
    // libpg_query, and the reading of its tree, recurse once for every level
    // of the statement (at the token limit some 10,000, about 20 MB of stack).
    static Readings* const longTexts = new Readings(2, 64u << 20);  // kept to the end: its threads may still wait
    static Readings* const shortTexts = new Readings(4, 32u << 20);
    (tokens <= kShortTokens ? shortTexts : longTexts)->run(tokens, job);
}

}  // namespace pgreading
