// Shared pieces of the fuzz targets: the input as a text in memory and the
// same bytes behind a descriptor read through a three-byte buffer, so that
// every lookahead also crosses a refill.
#pragma once

#include "console.h"
#include "input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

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

class Descriptor {
  public:
    explicit Descriptor(const std::string &text) {
        fd_ = memfd_create("fuzz", 0);
        if (fd_ < 0 || (!text.empty() &&
                        write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())))
            std::abort();
        lseek(fd_, 0, SEEK_SET);
        in = console::detail::Input{storage_, 0, 0, storage_, sizeof storage_, fd_, false, false};
    }
    ~Descriptor() { close(fd_); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    console::detail::Input in{};

  private:
    int fd_ = -1;
    unsigned char storage_[3];
};

inline bool blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Everything that no read has taken, read as lines.
inline std::string rest(console::detail::Input &in) {
    std::string all;
    char line[1000];
    while (console::detail::read_line(in, line, sizeof line))
        all += std::string(line) + "\n";
    return all;
}

} // namespace fuzz
