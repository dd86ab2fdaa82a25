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

inline bool blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace fuzz
