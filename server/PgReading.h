#pragma once
// Where and in what order PostgreSQL's parser reads a client's text
// (server/PgCheck), and how deep a tree it lets through.
#include <QString>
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

// Within a workstation, waiting texts are read earliest due first, a text
// being due this long a token after it came: a statement goes before every
// text that came less than 10 ms for each token more than it has before it
// (a text of 1,000 tokens that came up to 6.7 s before a statement of 330),
// and no text waits for ever behind a stream of shorter ones.
constexpr qint64 kWaitPerTokenMs = 10;

// A session that had many texts read lately waits that much longer: the
// reading it took (its thread's processor time, halving about every 0.7 s)
// this many times over. A stream of distinct texts, however few their
// tokens, so goes after its workstation's occasional new statement; the
// shop's statements are read once for the whole server.
constexpr qint64 kReadingTakenWeight = 30;
constexpr qint64 kReadingTakenDecayMs = 1000;

// Runs job on a reading thread and waits for it: a text that costs at most
// kShortTokens on the short texts' threads, the others on the long texts'
// ones, each with stack for the deepest tree the token limit lets through.
// cost: the text's tokens, or, when it was not scanned, its bytes that are
// not blanks (never fewer: blanks cost some 20 ns a byte, at most 20 ms for
// a statement's 1 MiB); bytes: its length, for the take hook.
void onReadingThread(qint64 cost, qint64 bytes, const std::function<void()>& job);

// For tests: the texts of a workstation waiting for a reading thread now.
int waitingTexts(const QString& workstation);
// For tests: called on a reading thread as it takes a text, before reading
// it, with the text's workstation and bytes; it may hold the thread. Empty:
// none.
void setTakeHook(std::function<void(const QString& workstation, qint64 bytes)> hook);

}  // namespace pgreading

// The workstation (the client's address) whose texts this thread has read
// from now on; texts read with none set are one workstation of their own.
// A reading thread that frees takes the next text of the waiting
// workstation it served longest ago, so one workstation's texts, however
// many, delay another's by at most one reading on each kind of thread.
void setReadingWorkstation(const QString& workstation);
