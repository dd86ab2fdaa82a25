// Streams for testing the console reader: the bytes of a text handed over by
// a source, as standard input hands them over, into a buffer of a given size:
// one of three bytes makes every lookahead cross a refill, one that holds the
// whole text takes the one-pass paths. A source may also hand the text over
// in pieces of chosen sizes, as a pipe written in bursts does, so that what
// was buffered and classified in one read meets what a later read adds.
// Shared by the unit tests and the fuzz targets.
#pragma once

#include "input.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace streams {

class ThroughSource {
  public:
    // pieces: the most that each read in turn hands over, round and round;
    // empty, as much as the buffer takes.
    explicit ThroughSource(const std::string &text, std::size_t capacity = 3,
                           std::vector<std::size_t> pieces = {})
        : text_(text), pieces_(std::move(pieces)), storage_(capacity) {
        in = console::detail::Input{.data = storage_.data(),
                                    .storage = storage_.data(),
                                    .capacity = capacity,
                                    .source = give,
                                    .context = this};
    }
    ThroughSource(const ThroughSource &) = delete;
    ThroughSource &operator=(const ThroughSource &) = delete;

    console::detail::Input in{};

  private:
    static std::size_t give(void *context, unsigned char *buffer, std::size_t size) {
        auto *self = static_cast<ThroughSource *>(context);
        std::size_t left = self->text_.size() - self->given_;
        std::size_t n = size < left ? size : left;
        if (!self->pieces_.empty()) {
            std::size_t piece = self->pieces_[self->reads_++ % self->pieces_.size()];
            n = n < piece ? n : piece;
        }
        std::memcpy(buffer, self->text_.data() + self->given_, n);
        // What stands after the bytes handed over is no input: in pieces, the
        // source fills the next bytes of the buffer (more than the reader
        // ever looks ahead) with what would read as numbers if it looked.
        if (!self->pieces_.empty())
            for (std::size_t i = n; i < size && i < n + 128; ++i)
                buffer[i] = (i + self->reads_) % 2 == 0 ? '7' : ' ';
        self->given_ += n;
        return n;
    }

    std::string text_;
    std::vector<std::size_t> pieces_;
    std::size_t reads_ = 0;
    std::size_t given_ = 0;
    std::vector<unsigned char> storage_;
};

inline constexpr std::size_t large_buffer = 1 << 16;

// All that no read has taken yet, byte for byte; the stream is then at its end.
inline std::string unread(console::detail::Input &in) {
    std::string all(reinterpret_cast<const char *>(in.data) + in.pos, in.end - in.pos);
    in.pos = in.end;
    if (in.source != nullptr && !in.at_end) {
        unsigned char chunk[4096];
        while (std::size_t n = in.source(in.context, chunk, sizeof chunk))
            all.append(reinterpret_cast<const char *>(chunk), n);
        in.at_end = true;
    }
    return all;
}

} // namespace streams
