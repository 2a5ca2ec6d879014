#pragma once
// The messages of a parse tree from libpg_query, by their descriptors: the
// walks over a client's statement (PgCheck, PgShapes) take every part of a
// node through these.
#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <initializer_list>

namespace pgtree {

// Each message one field of m holds: every item of a repeated field, the
// one of a oneof only when it is the one set.
template <class Visit>
void eachIn(const ProtobufCMessage* m, const ProtobufCFieldDescriptor& f, Visit&& visit) {
    const char* base = reinterpret_cast<const char*>(m);
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
        const size_t n = *reinterpret_cast<const size_t*>(base + f.quantifier_offset);
        const auto* items = *reinterpret_cast<ProtobufCMessage* const* const*>(base + f.offset);
        for (size_t k = 0; k < n; ++k) visit(items[k]);
        return;
    }
    if ((f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) && *reinterpret_cast<const uint32_t*>(base + f.quantifier_offset) != f.id)
        return;
    visit(*reinterpret_cast<const ProtobufCMessage* const*>(base + f.offset));
}

// Each message every field of m holds but those at skip, while going().
template <class Going, class Visit>
void eachField(const ProtobufCMessage* m, std::initializer_list<const void*> skip, Going&& going, Visit&& visit) {
    const ProtobufCMessageDescriptor* d = m->descriptor;
    for (unsigned i = 0; i < d->n_fields && going(); ++i) {
        const ProtobufCFieldDescriptor& f = d->fields[i];
        if (f.type != PROTOBUF_C_TYPE_MESSAGE) continue;
        const char* at = reinterpret_cast<const char*>(m) + f.offset;
        if (std::find(skip.begin(), skip.end(), static_cast<const void*>(at)) != skip.end()) continue;
        eachIn(m, f, visit);
    }
}

}  // namespace pgtree
