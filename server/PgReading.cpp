#include "server/PgReading.h"

#include <QThreadPool>

#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <climits>
#include <future>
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

void onReadingThread(qint64 tokens, const std::function<void()>& job) {
    // libpg_query, and the reading of its tree, recurse once for every level
    // of the statement (at the token limit some 10,000, about 20 MB of stack).
    static QThreadPool* const longTexts = [] {
        auto* p = new QThreadPool;  // kept to the end: its threads may still wait
        p->setMaxThreadCount(2);
        p->setStackSize(64u << 20);
        return p;
    }();
    static QThreadPool* const shortTexts = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        p->setStackSize(32u << 20);
        return p;
    }();
    std::promise<void> result;
    std::future<void> done = result.get_future();
    // Higher runs first; equal ones in the order they came.
    const int priority = -int(std::min<qint64>(tokens, INT_MAX));
    (tokens <= kShortTokens ? shortTexts : longTexts)->start(
        [&result, &job] {
            try {
                job();
                result.set_value();
            } catch (...) {
                result.set_exception(std::current_exception());
            }
        },
        priority);
    done.get();
}

}  // namespace pgreading
