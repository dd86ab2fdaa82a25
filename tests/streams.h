// Streams for testing the console reader: the bytes of a text behind a
// descriptor, read through a buffer of only three bytes so that every
// lookahead crosses a refill. Shared by the unit tests and the fuzz targets.
#pragma once

#include "input.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace streams {

class ThroughDescriptor {
  public:
    explicit ThroughDescriptor(const std::string &text) {
        fd_ = memfd_create("input", 0);
        if (fd_ < 0 || (!text.empty() &&
                        write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())))
            std::abort();
        lseek(fd_, 0, SEEK_SET);
        in = console::detail::Input{storage_, 0, 0, storage_, sizeof storage_, fd_, false, false};
    }
    ~ThroughDescriptor() { close(fd_); }
    ThroughDescriptor(const ThroughDescriptor &) = delete;
    ThroughDescriptor &operator=(const ThroughDescriptor &) = delete;

    console::detail::Input in{};

  private:
    int fd_ = -1;
    unsigned char storage_[3];
};

// All that no read has taken yet, its lines joined by line ends.
inline std::string unread(console::detail::Input &in) {
    char line[4096];
    std::string all;
    bool first = true;
    while (console::detail::read_line(in, line, sizeof line)) {
        if (!first)
            all += '\n';
        all += line;
        first = false;
    }
    return all;
}

} // namespace streams
