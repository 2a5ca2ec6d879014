#pragma once
// One input through the frame reader and both decoders, with the checks that
// must hold for any bytes. Shared by the libFuzzer target and the seed replay
// test, so that a seed that passes the test passes the fuzzer alike.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace wirefuzz {

// Frames above this are refused; small, so that the fuzzer meets the refusal.
constexpr quint32 kMaxFrame = 4096;

struct Outcome {
    QString fault;     // empty when every check held
    int frames = 0;    // frames cut from the input
    int requests = 0;  // payloads that decoded as a request
    int replies = 0;   // (payload, operation) pairs that decoded as a reply
};

// The input is a byte stream as a connection would deliver it. It is fed to
// the frame reader in uneven pieces, and the frames must come out as a plain
// reading of the length prefixes says. Every frame (or, when none is whole,
// the bytes after the first length) is decoded as a request and as a reply
// of each operation; what decodes must encode again to bytes that decode to
// the same encoding.
//
// skipKnown steps around the faults already found and not yet mended (listed
// in WireFuzz.cpp), so that a long run looks for new ones; the replay test
// and a plain scripts/fuzz run never skip.
Outcome run(const uint8_t* data, size_t size, bool skipKnown = false);

}  // namespace wirefuzz
