// The console's own conversions of reals against a correct C library, over
// every value the programs can meet in two families:
//   fixed   every finite float, both signs, written with 2 and 6 decimals
//           (fivemeans' and weightavg's formats), against snprintf;
//   tokens  every token of 1 to 8 digits, with a point at every place or
//           none, read three ways (among others in bulk, alone with more
//           text after it, alone at the end of the input), against strtof.
//
//   every_real [fixed|tokens]      every value: minutes, on all cores
//   every_real --stride N          one value in about N of each family,
//                                  checked against results recorded from
//                                  glibc (a correct reference, where the C
//                                  library at hand may not be one)
//   every_real --stride N --record prints those records for a stride
//
// Exits with 0 when everything agreed, 1 with the first differences shown.
#include "decimal.h"
#include "input.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t largest_finite = 0x7f7fffff;
constexpr int precisions[] = {2, 6};

// A digest of everything a family produced, in order (64-bit FNV-1a).
struct Digest {
    std::uint64_t value = 0xcbf29ce484222325;
    void add(const char *bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            value ^= static_cast<unsigned char>(bytes[i]);
            value *= 0x100000001b3;
        }
    }
    void add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            char byte = static_cast<char>(word >> 8 * i);
            add(&byte, 1);
        }
    }
};

// The first differences found, shown once the work is done.
class Findings {
  public:
    void add(const std::string &what) {
        std::lock_guard lock(mutex_);
        if (++count_ <= 20)
            shown_ += "  " + what + "\n";
    }
    long count() const { return count_; }
    void show(const char *family) const {
        if (count_ > 0)
            std::printf("%s: %ld differences, the first:\n%s", family, count_.load(),
                        shown_.c_str());
    }

  private:
    std::mutex mutex_;
    std::atomic<long> count_ = 0;
    std::string shown_;
};

float float_of(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t bits_of(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// One float in both signs at each precision; with a library, checked
// against it.
void check_fixed(std::uint32_t bits, Digest &digest, Findings *against_library) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
        double value = float_of(bits | sign);
        for (int precision : precisions) {
            char ours[console::detail::fixed_text_size];
            std::size_t length = console::detail::format_fixed(value, precision, ours);
            digest.add(ours, length);
            digest.add("\n", 1);
            if (against_library == nullptr)
                continue;
            char library[400];
            int n = std::snprintf(library, sizeof library, "%.*f", precision, value);
            if (static_cast<std::size_t>(n) != length || std::memcmp(ours, library, length) != 0)
                against_library->add("%." + std::to_string(precision) + "f of float 0x" +
                                     std::to_string(bits | sign) + ": " +
                                     std::string(ours, length) + ", not " + library);
        }
    }
}

// The tokens of n digits, value v, with the point before digit p (p == n:
// after the last; p > n: no point).
std::size_t make_token(char *token, int n, std::uint32_t v, int p) {
    char digits[8];
    for (int i = n - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    std::size_t length = 0;
    for (int i = 0; i < n; ++i) {
        if (i == p)
            token[length++] = '.';
        token[length++] = digits[i];
    }
    if (p == n)
        token[length++] = '.';
    return length;
}

// Reads each token of a batch three ways and checks each value and where
// each read stopped: in one text of all of them, blank after blank (the bulk
// path, and near the end the others); alone with a ';' and more text after
// it; alone at the very end of the input.
void check_tokens(const std::vector<std::string> &tokens, Digest &digest, Findings *against_library,
                  Findings &disagreements) {
    std::string all;
    for (const std::string &token : tokens)
        all += token + "  ";
    auto bulk = console::detail::text_input(all.data(), all.size());
    for (const std::string &token : tokens) {
        float read[3] = {};
        std::size_t start = bulk.pos;
        bool ok = console::detail::scan(bulk, "%f", &read[0]) == 1;
        ok = ok && bulk.pos == start + token.size() + (start == 0 ? 0 : 2);
        std::string followed = token + ";            ";
        auto one = console::detail::text_input(followed.data(), followed.size());
        ok = ok && console::detail::scan(one, "%f", &read[1]) == 1 && one.pos == token.size();
        auto alone = console::detail::text_input(token.data(), token.size());
        ok = ok && console::detail::scan(alone, "%f", &read[2]) == 1 && alone.pos == token.size();
        if (!ok || bits_of(read[0]) != bits_of(read[1]) || bits_of(read[0]) != bits_of(read[2]))
            disagreements.add(token + ": the three ways read it differently");
        digest.add(bits_of(read[0]));
        if (against_library == nullptr)
            continue;
        float library = std::strtof(token.c_str(), nullptr);
        if (bits_of(read[0]) != bits_of(library)) {
            char text[100];
            std::snprintf(text, sizeof text, "%.9g, not %.9g", static_cast<double>(read[0]),
                          static_cast<double>(library));
            against_library->add(token + ": " + text);
        }
    }
}

// The token values of n digits that a stride takes: all of them when the
// stride is 1, else about one in stride of those of 8 digits, and as many
// of each shorter length, spread over their last digits.
std::uint32_t token_step(int n, std::uint32_t stride) {
    std::uint32_t step = stride;
    for (int i = n; i < 8; ++i)
        step /= 10;
    if (step <= 1)
        return 1;
    while (step % 2 == 0 || step % 5 == 0)
        ++step;
    return step;
}

// Tokens read in one text at a time: enough for the bulk path, little
// enough memory for any platform.
constexpr std::size_t batch_size = 4096;

struct Slice {
    std::uint64_t fixed;
    std::uint64_t tokens;
};

Slice run_slice(std::uint32_t stride, Findings *library, Findings &disagreements) {
    Digest fixed;
    for (std::uint64_t bits = 0; bits <= largest_finite; bits += stride)
        check_fixed(static_cast<std::uint32_t>(bits), fixed, library);
    Digest tokens;
    std::vector<std::string> batch;
    char token[16];
    for (int n = 1; n <= 8; ++n) {
        std::uint32_t end = 1;
        for (int i = 0; i < n; ++i)
            end *= 10;
        for (std::uint32_t v = 0; v < end; v += token_step(n, stride)) {
            for (int p = 0; p <= n + 1; ++p)
                batch.emplace_back(token, make_token(token, n, v, p));
            if (batch.size() >= batch_size) {
                check_tokens(batch, tokens, library, disagreements);
                batch.clear();
            }
        }
    }
    check_tokens(batch, tokens, library, disagreements);
    return {fixed.value, tokens.value};
}

// Results recorded from glibc 2.36 for these strides: a reference that does
// not depend on the C library of the platform under test.
struct Recorded {
    std::uint32_t stride;
    Slice slice;
};
constexpr Recorded recorded[] = {
    {4099, {0x4646ef3836566fc9, 0x0b133b6429f1890c}},
};

// Every value of a family, shared among the machine's cores.
template <class Work> void share(std::uint64_t count, Work work) {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> next = 0;
    constexpr std::uint64_t chunk = 1 << 16;
    std::vector<std::thread> threads;
    for (unsigned c = 0; c < cores; ++c)
        threads.emplace_back([&] {
            for (std::uint64_t first; (first = next.fetch_add(chunk)) < count;)
                work(first, std::min(count, first + chunk));
        });
    for (std::thread &thread : threads)
        thread.join();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run_everything(bool fixed, bool tokens) {
    Findings library;
    Findings disagreements;
    if (fixed) {
        auto start = std::chrono::steady_clock::now();
        share(std::uint64_t{largest_finite} + 1, [&](std::uint64_t first, std::uint64_t end) {
            Digest unused;
            for (std::uint64_t bits = first; bits < end; ++bits)
                check_fixed(static_cast<std::uint32_t>(bits), unused, &library);
        });
        std::printf("fixed: %" PRIu64 " floats, both signs, at %%.2f and %%.6f: %.0f s\n",
                    std::uint64_t{largest_finite} + 1, seconds_since(start));
        library.show("fixed");
    }
    if (tokens) {
        auto start = std::chrono::steady_clock::now();
        std::uint64_t read = 0;
        for (int n = 1; n <= 8; ++n) {
            std::uint32_t end = 1;
            for (int i = 0; i < n; ++i)
                end *= 10;
            share(end, [&](std::uint64_t first, std::uint64_t last) {
                Digest unused;
                std::vector<std::string> batch;
                char token[16];
                for (auto v = static_cast<std::uint32_t>(first); v < last; ++v) {
                    for (int p = 0; p <= n + 1; ++p)
                        batch.emplace_back(token, make_token(token, n, v, p));
                    if (batch.size() >= batch_size) {
                        check_tokens(batch, unused, &library, disagreements);
                        batch.clear();
                    }
                }
                check_tokens(batch, unused, &library, disagreements);
            });
            read += std::uint64_t{end} * static_cast<unsigned>(n + 2);
        }
        std::printf("tokens: %" PRIu64 " of 1 to 8 digits, each read three ways: %.0f s\n", read,
                    seconds_since(start));
        library.show("tokens, against strtof");
        disagreements.show("tokens");
    }
    return library.count() == 0 && disagreements.count() == 0 ? 0 : 1;
}

int run_slice_against_record(std::uint32_t stride, bool record) {
    Findings disagreements;
    auto start = std::chrono::steady_clock::now();
    if (record) {
        // Recorded only where this library agrees with every value.
        Findings library;
        Slice slice = run_slice(stride, &library, disagreements);
        library.show("against this platform's C library");
        disagreements.show("tokens");
        if (library.count() != 0 || disagreements.count() != 0)
            return 1;
        std::printf("    {%" PRIu32 ", {0x%016" PRIx64 ", 0x%016" PRIx64 "}},\n", stride,
                    slice.fixed, slice.tokens);
        return 0;
    }
    Slice slice = run_slice(stride, nullptr, disagreements);
    const Recorded *r = std::find_if(std::begin(recorded), std::end(recorded),
                                     [&](const Recorded &x) { return x.stride == stride; });
    if (r == std::end(recorded)) {
        std::printf("no results recorded for the stride %" PRIu32 "\n", stride);
        return 2;
    }
    bool fixed_ok = slice.fixed == r->slice.fixed;
    bool tokens_ok = slice.tokens == r->slice.tokens;
    std::printf("fixed, one float in %" PRIu32 ": %s\n", stride,
                fixed_ok ? "as recorded" : "NOT as recorded");
    std::printf("tokens, one in about %" PRIu32 ": %s\n", stride,
                tokens_ok ? "as recorded" : "NOT as recorded");
    disagreements.show("tokens");
    if (fixed_ok && tokens_ok && disagreements.count() == 0) {
        std::printf("every_real: the slice agrees (%.1f s)\n", seconds_since(start));
        return 0;
    }
    // Where the values differ, as far as this platform's C library can tell.
    Findings library;
    Findings unused;
    run_slice(stride, &library, unused);
    library.show("against this platform's C library");
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    std::uint32_t stride = 0;
    bool record = false;
    bool fixed = true;
    bool tokens = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--stride" && i + 1 < argc) {
            stride = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--record") {
            record = true;
        } else if (arg == "fixed" || arg == "tokens") {
            fixed = arg == "fixed";
            tokens = arg == "tokens";
        } else {
            std::fprintf(stderr, "usage: every_real [fixed|tokens] | --stride N [--record]\n");
            return 2;
        }
    }
    if (stride > 0)
        return run_slice_against_record(stride, record);
    return run_everything(fixed, tokens);
}
