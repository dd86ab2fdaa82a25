#include "console.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace console {

// Written with integer operations alone: the maths library is not worth
// loading at start-up for one division.
float quotient(float dividend, int divisor) {
    std::uint32_t bits;
    std::memcpy(&bits, &dividend, sizeof bits);
    unsigned biased = bits >> 23 & 0xff;
    if (divisor == 0 || biased == 0xff || (bits & 0x7fffffff) == 0)
        return dividend / static_cast<float>(divisor); // nan, an infinity or a zero
    // |dividend| = significand * 2^exponent, the significand 24 bits wide.
    std::uint64_t significand = bits & 0x7fffff;
    int exponent = -149;
    if (biased != 0) {
        significand |= 0x800000;
        exponent = static_cast<int>(biased) - 150;
    }
    int subnormal = 24 - static_cast<int>(std::bit_width(significand));
    significand <<= subnormal;
    exponent -= subnormal;

    auto count =
        static_cast<std::uint64_t>(divisor < 0 ? -static_cast<std::int64_t>(divisor) : divisor);
    // Widened so that the integer quotient has 26 or 27 bits; a remainder is
    // kept as a last 1 bit ("round to odd"). A value of 26 bits or more that
    // was rounded to odd rounds to 24 bits exactly as the exact quotient does,
    // and it is exact in double, so the one conversion below is the only
    // rounding.
    int shift = static_cast<int>(std::bit_width(count)) + 2;
    std::uint64_t numerator = significand << shift;
    std::uint64_t odd = numerator / count | (numerator % count != 0 ? 1 : 0);
    auto scale_bits = static_cast<std::uint64_t>(1023 + exponent - shift) << 52;
    double scale;
    std::memcpy(&scale, &scale_bits, sizeof scale);
    auto magnitude = static_cast<float>(static_cast<double>(odd) * scale);
    return (bits >> 31 != 0) != (divisor < 0) ? -magnitude : magnitude;
}

} // namespace console
