// The input stream behind console::scan and console::read_line, open for
// tests: the same reader works on a descriptor or on a fixed text in memory.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace console::detail {

struct Input {
    const unsigned char *data; // data[pos..end) is read but not yet taken
    std::size_t pos;
    std::size_t end;
    unsigned char *storage; // where a descriptor's bytes land; null for a text
    std::size_t capacity;
    int fd;         // -1 for a text in memory
    bool at_end;    // the descriptor has reported its end (or an error)
    bool shortfall; // some read has converted less than it asked for
};

// A stream over size bytes of text, which must outlive it.
Input text_input(const char *text, std::size_t size);

int vscan(Input &in, const char *format, std::va_list targets);
[[gnu::format(scanf, 2, 3)]] int scan(Input &in, const char *format, ...);
bool read_line(Input &in, char *buffer, int size);

// Writes out all buffered output; the reader calls it before it waits.
void flush_output();

// After a read or write on fd failed with errno: when fd was only left
// non-blocking by someone else and has nothing for now, waits until it is
// ready for events (POLLIN or POLLOUT) and returns true, so the call can be
// made again as on a blocking descriptor. Returns false for a real failure.
bool wait_until_ready(int fd, short events);

} // namespace console::detail
