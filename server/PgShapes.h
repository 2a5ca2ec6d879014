#pragma once
// The shapes of a client's statement on PostgreSQL: the set operations,
// sub-selects and recursions the shop's statements use, in the places they
// use them, read from libpg_query's tree. PostgreSQL 15 keeps a hashed
// sub-plan, a hashed set operation and a recursive union's duplicates in
// memory whatever work_mem says, and a hash table's rows of one key as
// well: no statement of an accepted shape plans into the first three, nor
// hashes the rows of a recursion (of no bound but the time limit).
#include <QString>

struct PgQuery__Node;

namespace pgshapes {

// The answer to a statement of a shape the shop's statements do not have;
// empty when its shape is one of theirs.
QString refusal(const PgQuery__Node* statement);

}  // namespace pgshapes
