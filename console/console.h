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

#include <cstdint>

namespace console {

// Writes text as it stands, without a line end (a prompt).
void prompt(const char *text);

// Writes text and one line end.
void line(const char *text);

// Writes one character.
void put(char c);

// Writes format with its conversions filled in. Understood: %d with an
// optional width (blank padding on the left, never cut), %f with an optional
// precision (six decimals by default), %%. A value that is not a number is
// written "nan", an infinite one "inf" or "-inf".
[[gnu::format(printf, 1, 2)]] void print(const char *format, ...);

// Reads by format and returns how many targets it set. A conversion:
//   %d  blanks, then an optional sign and decimal digits; a value beyond
//       32 bits saturates to -2147483648 or 2147483647;
//   %f  blanks, then an optional sign, digits, point, digits and an optional
//       exponent; the value is the single-precision value nearest to the text.
// Any other character of the format must be the very next input character.
// At the first conversion or literal that fails, the read stops: that target
// and the later ones keep their values and the offending text stays unread
// (a lone sign or point included).
[[gnu::format(scanf, 1, 2)]] int scan(const char *format, ...);

// Reads one line into buffer, without its line end, and terminates it.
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

// The exit status for a dialogue whose result is not fixed: 1 once any read
// has converted less than it asked for (text that is not a number, or the end
// of the input), 0 otherwise.
int status();

} // namespace console
