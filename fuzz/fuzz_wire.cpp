// libFuzzer target over the frame reader and the request and reply decoders
// (scripts/fuzz builds and runs it). A broken check aborts, so that the
// fuzzer keeps the input as a crash like any other.
#include "fuzz/WireFuzz.h"

#include <cstdio>
#include <cstdlib>

namespace {
// QV_FUZZ_SKIP_KNOWN=1: step around the faults already found (WireFuzz.cpp).
const bool g_skipKnown = qEnvironmentVariableIntValue("QV_FUZZ_SKIP_KNOWN") == 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wirefuzz::Outcome o = wirefuzz::run(data, size, g_skipKnown);
    if (!o.fault.isEmpty()) {
        std::fprintf(stderr, "fuzz_wire: %s\n", qPrintable(o.fault));
        std::abort();
    }
    return 0;
}
