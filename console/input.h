// The input stream behind console::scan and console::read_line, open for
// tests: the same reader works on standard input, on any other source of
// bytes, or on a fixed text in memory.
#pragma once

#include "byte_classes.h"

#include <cstdarg>
#include <cstddef>

namespace console::detail {

// Where a stream's further bytes come from: puts at most size bytes into
// buffer and returns how many, waiting for some; 0 once there are no more.
using Source = std::size_t (*)(void *context, unsigned char *buffer, std::size_t size);

inline constexpr std::size_t no_classes = ~std::size_t{0} / 2;

// A stream names its data and, if it has one, its source; every other
// member starts as below.
struct Input {
    const unsigned char *data = nullptr; // data[pos..end) is read but not yet taken
    std::size_t pos = 0;
    std::size_t end = 0;
    unsigned char *storage = nullptr; // where a source's bytes land; null for a text
    std::size_t capacity = 0;
    Source source = nullptr; // null for a text in memory
    void *context = nullptr; // handed to source
    bool at_end = false;     // the source has reported its end
    bool shortfall = false;  // some read has converted less than it asked for
    // The classes of the 64 bytes data[classes_at..classes_at + 64), found
    // ahead for bulk input; no_classes when there are none (the bytes moved).
    std::size_t classes_at = no_classes;
    ByteClasses classes{};
};

// A stream over size bytes of text, which must outlive it.
Input text_input(const char *text, std::size_t size);

int vscan(Input &in, const char *format, std::va_list targets);
[[gnu::format(scanf, 2, 3)]] int scan(Input &in, const char *format, ...);
bool read_line(Input &in, char *buffer, int size);

// Writes out all buffered output; the reader calls it before it waits.
void flush_output();

} // namespace console::detail
