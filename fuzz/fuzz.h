// Shared pieces of the fuzz targets: failing with the input shown, and the
// byte classes the models are written in. Streams come from streams.h.
#pragma once

#include "console.h"
#include "input.h"
#include "streams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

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

// Piece sizes for a source, taken from the input itself so that the fuzzer
// varies them too: from 1 byte to a few hundred, with the 63, 64 and 65
// around the reader's 64-byte window among them.
inline std::vector<std::size_t> pieces_from(const std::string &input) {
    static constexpr std::size_t sizes[] = {1, 2, 7, 63, 64, 65, 100, 300};
    std::vector<std::size_t> pieces;
    for (std::size_t i = 0; i < input.size() && pieces.size() < 16; i += 5)
        pieces.push_back(sizes[static_cast<unsigned char>(input[i]) % std::size(sizes)]);
    if (pieces.empty())
        pieces.push_back(1);
    return pieces;
}

// The same trace (what the reads took and left) however the input reaches
// the reader: as a text in memory, or through a buffer refilled three bytes
// at a time, forty at a time (the bulk path across refills) or holding it
// all (the one-pass paths), handed over whole or in pieces of many sizes.
template <class Trace> void expect_every_stream_alike(const std::string &input, Trace trace) {
    auto text = console::detail::text_input(input.data(), input.size());
    std::string seen = trace(text);
    for (std::size_t capacity : {std::size_t{3}, std::size_t{40}, input.size() + 16}) {
        streams::ThroughSource through(input, capacity);
        FUZZ_CHECK(trace(through.in) == seen, input);
    }
    streams::ThroughSource pieces(input, streams::large_buffer, pieces_from(input));
    FUZZ_CHECK(trace(pieces.in) == seen, input);
}

inline bool blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace fuzz
