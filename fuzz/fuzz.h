// Shared pieces of the fuzz targets: failing with the input shown, and the
// byte classes the models are written in. Streams come from streams.h.
#pragma once

#include "console.h"
#include "input.h"
#include "streams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void fail(const char *what, const std::string &input) {
    std::fprintf(stderr, "fuzz check failed: %s\ninput (%zu bytes): ", what, input.size());
    for (char c : input)
        std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

#define FUZZ_CHECK(condition, input)                                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fuzz::fail(#condition, input);                                                       \
    } while (0)

// The same trace (what the reads took and left) however the input reaches
// the reader: as a text in memory, or through a buffer refilled three bytes
// at a time, forty at a time (the bulk path across refills) or holding it
// all (the one-pass paths).
template <class Trace> void expect_every_stream_alike(const std::string &input, Trace trace) {
    auto text = console::detail::text_input(input.data(), input.size());
    std::string seen = trace(text);
    for (std::size_t capacity : {std::size_t{3}, std::size_t{40}, input.size() + 16}) {
        streams::ThroughSource through(input, capacity);
        FUZZ_CHECK(trace(through.in) == seen, input);
    }
}

inline bool blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace fuzz
