// Console dialogue: every byte a program reads or writes goes through here.
//
// Output is buffered. It is flushed whenever a read is about to wait for more
// input, when the buffer fills and when the program ends, so every prompt is
// visible before the program blocks, also on a pipe or a file. If any output
// cannot be written the program ends at once with status 1 and one line on
// standard error (a reader that has gone away ends it quietly instead).
//
// Reads take from the input stream, not by lines, and never convert more
// than their rules allow: what does not fit stays unread for the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace console {

namespace detail {
// The output buffer: bytes [0, output_used) are still to be written.
inline constexpr std::size_t output_size = 1 << 16;
extern char output[output_size];
extern std::size_t output_used;
void write_through(const char *bytes, std::size_t size);
} // namespace detail

// Writes size bytes as they stand.
inline void write(const char *bytes, std::size_t size) {
    if (size <= detail::output_size - detail::output_used) {
        std::memcpy(detail::output + detail::output_used, bytes, size);
        detail::output_used += size;
    } else {
        detail::write_through(bytes, size);
    }
}

// Writes one character.
inline void put(char c) {
    write(&c, 1);
}

// Writes text as it stands, without a line end (a prompt).
inline void prompt(const char *text) {
    write(text, std::strlen(text));
}

// Writes text and one line end.
inline void line(const char *text) {
    prompt(text);
    put('\n');
}

// Writes format with its conversions filled in. Understood: %d with an
// optional width (blank padding on the left, never cut), %f with an optional
// precision (six decimals by default), %%. A value that is not a number is
// written "nan", an infinite one "inf" or "-inf".
[[gnu::format(printf, 1, 2)]] void print(const char *format, ...);

namespace detail {
template <class... T> struct ScanFormat;
bool scan_one(int *target);
bool scan_one(float *target);
int scan_all(const char *format, ...);
} // namespace detail

// Reads by format and returns how many targets it set. A conversion:
//   %d  blanks, then an optional sign and decimal digits; a value beyond
//       32 bits saturates to -2147483648 or 2147483647;
//   %f  blanks, then an optional sign, digits, point, digits and an optional
//       exponent; the value is the single-precision value nearest to the text.
// A blank in the format skips blanks; any other character must be the very
// next input character. At the first conversion or literal that fails, the
// read stops: that target and the later ones keep their values and the
// offending text stays unread (a lone sign or point included). The format
// must be a literal whose conversions match the targets' types: %d an int,
// %f a float; anything else does not compile.
template <class... T>
int scan(std::type_identity_t<detail::ScanFormat<T...>> format, T *...targets) {
    if constexpr (sizeof...(T) == 1)
        if (format.single)
            return detail::scan_one(targets...);
    return detail::scan_all(format.text, targets...);
}

// Reads one line into buffer, without its line end, and terminates it. A
// return just before the line end goes with it (CR LF ends a line as LF does).
// At most size - 1 characters are kept; the rest of a longer line is read
// and dropped. Returns false, leaving buffer empty, when the input has ended
// before the first character of the line.
bool read_line(char *buffer, int size);

// The character tests of the dialogues, the same for every byte 0 to 255
// whatever the locale: blank is ' ', '\t', '\n', '\v', '\f' and '\r'; upper
// maps 'a' to 'z' onto 'A' to 'Z' and leaves every other byte as it is.
constexpr bool is_blank(char c) {
    auto b = static_cast<unsigned char>(c);
    return b == ' ' || (b >= '\t' && b <= '\r');
}
constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// 32-bit integer arithmetic that wraps in two's complement on overflow.
constexpr int wrapping_add(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int wrapping_mul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The exact quotient of a single-precision value by a 32-bit integer, rounded
// once to single precision (to nearest, ties to even), for every value and
// every count. 0 / 0 is not a number; an infinite value stays infinite.
float quotient(float dividend, int divisor);

// The exit status for a dialogue whose result is not fixed: 1 once any read
// has converted less than it asked for (text that is not a number, or the end
// of the input), 0 otherwise.
int status();

namespace detail {

void format_does_not_match_targets(); // not constexpr: a mismatch fails to compile

template <class... T> struct ScanFormat {
    const char *text;
    bool single; // the format is one conversion and nothing else

    template <std::size_t N>
    consteval ScanFormat(const char (&literal)[N]) // NOLINT: implicit by design
        : text(literal), single(N == 3 && literal[0] == '%') {
        const char conversions[] = {(std::is_same_v<T, int>     ? 'd'
                                     : std::is_same_v<T, float> ? 'f'
                                                                : '?')...,
                                    '\0'};
        std::size_t next = 0;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (literal[i] != '%')
                continue;
            if (literal[i + 1] == '%') {
                ++i;
                continue;
            }
            if (next >= sizeof...(T) || literal[i + 1] != conversions[next])
                format_does_not_match_targets();
            ++next;
            ++i;
        }
        if (next != sizeof...(T))
            format_does_not_match_targets();
    }
};

} // namespace detail

} // namespace console
