#pragma once
// Where and in what order PostgreSQL's parser reads a client's text
// (server/PgCheck), and how deep a tree it lets through.
#include <QtGlobal>

#include <functional>

struct ProtobufCMessage;

namespace pgreading {

// The most tokens a text may have: the shop's longest statement has a few
// hundred; a list of values as long as a statement may carry (4096) some
// 8,200.
constexpr qint64 kMaxTokens = 20000;

// The deepest a tree may nest PostgreSQL's nodes. PostgreSQL reads the
// deparsed text again (a parenthesis for every link of an operator chain)
// and recurses once a level: from some 2,500 levels on, by the shape,
// its parser's stack ("memory exhausted") or its own ("stack depth limit
// exceeded", at the default 2 MB) gives out. The shop's deepest statement
// has some 20 levels.
constexpr int kMaxDepth = 1000;

// How deeply a parse tree nests PostgreSQL's nodes, counted without
// recursing; counting stops past limit (then limit + 1).
int nodeDepth(const ProtobufCMessage* tree, int limit);

// Texts of at most this many tokens are read on threads kept for them:
// the shop's statements have a few hundred (a settlement's list of values,
// read on the long texts' threads, up to some 8,200), and reading the
// costliest text of this many takes some 40 ms.
constexpr qint64 kShortTokens = 1000;

// Waiting texts are read earliest due first, a text being due this long
// a token after it came: a statement goes before every text that came
// less than 10 ms for each token more than it has before it (a text of
// 1,000 tokens that came up to 6.7 s before a statement of 330), and no
// text waits for ever behind a stream of shorter ones.
constexpr qint64 kWaitPerTokenMs = 10;

// A session that had many texts read lately waits that much longer: the
// reading it took (its thread's processor time, halving about every 0.7 s)
// this many times over. A stream of distinct texts, however few their
// tokens, so goes after a workstation's occasional new statement; the
// shop's statements are read once for the whole server.
constexpr qint64 kReadingTakenWeight = 30;
constexpr qint64 kReadingTakenDecayMs = 1000;

// Runs job on a reading thread and waits for it: a text of at most
// kShortTokens tokens on the short texts' threads, the others on the long
// texts' ones, each with stack for the deepest tree the token limit lets
// through. tokens: the text's, or its bytes when it was not scanned
// (never fewer).
void onReadingThread(qint64 tokens, const std::function<void()>& job);

}  // namespace pgreading
