// Exact conversions between binary floating point and decimal text, done
// with integers alone: the C library's versions carry long-double arithmetic
// and a whole printf or scanf engine, which is most of a small program's
// size in WebAssembly. Both give exactly what a correct C library gives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::detail {

// The most characters format_fixed writes: a sign, 309 integer digits, a
// point and precision digits.
inline constexpr int fixed_precision_limit = 60;
inline constexpr std::size_t fixed_text_size = 1 + 309 + 1 + fixed_precision_limit;

// Writes a finite value as printf's "%.*f" does with precision (0 to
// fixed_precision_limit): the exact value rounded to that many decimals,
// ties to even, with a '-' wherever the sign bit is set. Returns how many
// characters it wrote into text, which holds fixed_text_size; no terminator.
std::size_t format_fixed(double value, int precision, char *text);

// The most significant digits that decimal_to_float works on exactly. A
// boundary between two floats (a midpoint) has at most 113 significant
// digits, so the digits after these only matter as whether any of them is
// non-zero; its integers are sized for this many and no more.
inline constexpr int decimal_digits_limit = 200;

// The single-precision value nearest to the integer written by digits[0,
// count) ('0' to '9') times 10^exponent, ties to even, as strtof gives it for
// that text; infinity beyond the largest finite value. A count of 0 is zero.
// Any count: digits beyond decimal_digits_limit (after leading zeros) are
// taken as one non-zero digit or none, which rounds alike.
float decimal_to_float(const char *digits, int count, std::int64_t exponent);

} // namespace console::detail
