#include "console.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace console {

float quotient(float dividend, int divisor) {
    if (divisor == 0 || dividend == 0 || !std::isfinite(dividend))
        return dividend / static_cast<float>(divisor); // nan, an infinity or a zero
    // dividend = significand * 2^(exponent - 24), the significand 24 bits wide.
    int exponent;
    float fraction = std::frexp(std::fabs(dividend), &exponent);
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    auto count = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(divisor)));
    // Widened so that the integer quotient has 26 or 27 bits; a remainder is
    // kept as a last 1 bit ("round to odd"). A value of 26 bits or more that
    // was rounded to odd rounds to 24 bits exactly as the exact quotient does,
    // and it is exact in double, so the one conversion below is the only
    // rounding.
    int shift = static_cast<int>(std::bit_width(count)) + 2;
    std::uint64_t numerator = significand << shift;
    std::uint64_t bits = numerator / count;
    bits |= numerator % count != 0 ? 1 : 0;
    auto magnitude =
        static_cast<float>(std::ldexp(static_cast<double>(bits), exponent - 24 - shift));
    return (dividend < 0) != (divisor < 0) ? -magnitude : magnitude;
}

} // namespace console
