#include "decimal.h"

#include <bit>
#include <cstring>
#include <limits>

namespace console::detail {
namespace {

// An unsigned integer of up to 40 * 32 bits, least significant limb first:
// enough for every double's integer part (1024 bits) and fraction (1074),
// and for a float's widest quotient.
struct Big {
    static constexpr int capacity = 40;
    std::uint32_t limb[capacity] = {};
    int used = 0; // limbs up to the most significant non-zero one

    explicit Big(std::uint64_t value = 0) {
        limb[0] = static_cast<std::uint32_t>(value);
        limb[1] = static_cast<std::uint32_t>(value >> 32);
        used = 2;
        trim();
    }
    void trim() {
        while (used > 0 && limb[used - 1] == 0)
            --used;
    }
    int bits() const {
        return used == 0 ? 0 : (used - 1) * 32 + static_cast<int>(std::bit_width(limb[used - 1]));
    }
    void multiply_add(std::uint32_t factor, std::uint32_t addend = 0) {
        std::uint64_t carry = addend;
        for (int i = 0; i < used; ++i) {
            carry += std::uint64_t{limb[i]} * factor;
            limb[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limb[used++] = static_cast<std::uint32_t>(carry);
    }
    // Divides by divisor and returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (int i = used - 1; i >= 0; --i) {
            rest = rest << 32 | limb[i];
            limb[i] = static_cast<std::uint32_t>(rest / divisor);
            rest %= divisor;
        }
        trim();
        return static_cast<std::uint32_t>(rest);
    }
    void shift_left(int n) {
        if (used == 0)
            return;
        int whole = n / 32;
        int part = n % 32;
        limb[used + whole] = part == 0 ? 0 : limb[used - 1] >> (32 - part);
        for (int i = used - 1; i >= 0; --i) {
            std::uint32_t below = i == 0 || part == 0 ? 0 : limb[i - 1] >> (32 - part);
            limb[i + whole] = limb[i] << part | below;
        }
        for (int i = 0; i < whole; ++i)
            limb[i] = 0;
        used += whole + 1;
        trim();
    }
    bool bit(int n) const { return n / 32 < used && (limb[n / 32] >> (n % 32) & 1) != 0; }
    bool any_below(int n) const {
        for (int i = 0; i < n / 32 && i < used; ++i)
            if (limb[i] != 0)
                return true;
        return n / 32 < used && (limb[n / 32] & ((1u << (n % 32)) - 1)) != 0;
    }
    // Takes away the bits from n up, which must stand for less than 2^32,
    // and returns their value.
    std::uint32_t take_from(int n) {
        int i = n / 32;
        int part = n % 32;
        if (i >= used)
            return 0;
        std::uint64_t high = i + 1 < used ? limb[i + 1] : 0;
        auto taken = static_cast<std::uint32_t>((high << 32 | limb[i]) >> part);
        limb[i] &= (1u << part) - 1;
        for (int j = i + 1; j < used; ++j)
            limb[j] = 0;
        trim();
        return taken;
    }
};

int compare(const Big &a, const Big &b) {
    if (a.used != b.used)
        return a.used < b.used ? -1 : 1;
    for (int i = a.used - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i])
            return a.limb[i] < b.limb[i] ? -1 : 1;
    return 0;
}

// a -= b, where a >= b.
void subtract(Big &a, const Big &b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < a.used; ++i) {
        std::uint64_t d = std::uint64_t{a.limb[i]} - (i < b.used ? b.limb[i] : 0) - borrow;
        a.limb[i] = static_cast<std::uint32_t>(d);
        borrow = d >> 63;
    }
    a.trim();
}

// Adds one in the last place of the decimal digits text[0, length), points
// skipped, and returns whether a new leading 1 had to be put before them.
bool round_up(char *text, std::size_t length) {
    for (std::size_t i = length; i-- > 0;) {
        if (text[i] == '.')
            continue;
        if (text[i] != '9') {
            ++text[i];
            return false;
        }
        text[i] = '0';
    }
    std::memmove(text + 1, text, length);
    text[0] = '1';
    return true;
}

} // namespace

std::size_t format_fixed(double value, int precision, char *text) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char *out = text;
    if (bits >> 63 != 0)
        *out++ = '-';
    // |value| = significand * 2^exponent.
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    int biased = static_cast<int>(bits >> 52 & 0x7ff);
    int exponent = -1074;
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // The integer part, and the fraction as fraction / 2^shift.
    Big whole(exponent >= 0 || -exponent >= 64 ? 0 : significand >> -exponent);
    Big fraction;
    int shift = 0;
    if (exponent >= 0) {
        whole = Big(significand);
        whole.shift_left(exponent);
    } else {
        shift = -exponent;
        fraction = Big(shift >= 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1));
    }

    char reversed[fixed_text_size];
    std::size_t count = 0;
    do {
        std::uint32_t chunk = whole.divide(1000000000);
        for (int i = 0; i < 9 && (chunk != 0 || whole.used != 0 || i == 0); ++i) {
            reversed[count++] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    } while (whole.used != 0);
    char *digits = out;
    while (count > 0)
        *out++ = reversed[--count];
    if (precision > 0)
        *out++ = '.';
    for (int i = 0; i < precision; ++i) {
        fraction.multiply_add(10);
        *out++ = static_cast<char>('0' + fraction.take_from(shift));
    }
    // What is left is below one in the last place: half of it or more rounds
    // up, exactly half only onto an even digit.
    if (shift > 0 && fraction.bit(shift - 1) &&
        (fraction.any_below(shift - 1) || (out[-1] - '0') % 2 != 0))
        out += round_up(digits, static_cast<std::size_t>(out - digits));
    return static_cast<std::size_t>(out - text);
}

float decimal_to_float(const char *digits, int count, std::int64_t exponent) {
    while (count > 0 && *digits == '0') {
        ++digits;
        --count;
    }
    // 10^(count - 1 + exponent) <= the value < 10^(count + exponent).
    if (count == 0 || exponent + count < -45)
        return 0.0f;
    if (exponent + count > 39)
        return std::numeric_limits<float>::infinity();
    // The widest integer here is a denominator of up to
    // 10^(decimal_digits_limit + 45) shifted by 26 bits, and a numerator as
    // wide, each with a limb to spare for a shift's carry.
    static_assert((decimal_digits_limit + 45) * 3322 / 1000 + 1 + 26 + 2 * 32 <=
                  Big::capacity * 32);
    Big numerator;
    Big denominator(1);
    int kept = count <= decimal_digits_limit ? count : decimal_digits_limit - 1;
    for (int i = 0; i < kept; ++i)
        numerator.multiply_add(10, static_cast<std::uint32_t>(digits[i] - '0'));
    if (kept < count) {
        // The digits past the limit stand for one last digit: 1 if any of
        // them is not 0. The value moves by less than a unit in that place,
        // across no midpoint, so it rounds alike.
        bool rest = false;
        for (int i = kept; i < count && !rest; ++i)
            rest = digits[i] != '0';
        numerator.multiply_add(10, rest);
        exponent += count - kept - 1;
    }
    for (std::int64_t i = exponent; i > 0; --i)
        numerator.multiply_add(10);
    for (std::int64_t i = exponent; i < 0; ++i)
        denominator.multiply_add(10);

    // The value is numerator / denominator; with the scale 2^scale below,
    // numerator / (denominator * 2^scale) stands between 2^23 and 2^25, and
    // its integer part is the significand, or one bit more. Below the
    // smallest normal exponent the significand has fewer bits.
    int scale = numerator.bits() - denominator.bits() - 24;
    if (scale < -149)
        scale = -149;
    if (scale > 0)
        denominator.shift_left(scale);
    else
        numerator.shift_left(-scale);
    std::uint32_t significand = 0;
    for (int i = 25; i >= 0; --i) {
        Big step = denominator;
        step.shift_left(i);
        if (compare(numerator, step) >= 0) {
            subtract(numerator, step);
            significand |= 1u << i;
        }
    }
    // How what is dropped compares with half a unit in the last place.
    int half;
    if (significand >= 1u << 24) {
        half = (significand & 1) == 0 ? -1 : numerator.used != 0 ? 1 : 0;
        significand >>= 1;
        ++scale;
    } else {
        numerator.shift_left(1);
        half = compare(numerator, denominator);
    }
    if (half > 0 || (half == 0 && (significand & 1) != 0))
        ++significand;
    if (significand == 1u << 24) {
        significand >>= 1;
        ++scale;
    }
    std::uint32_t result = significand; // a subnormal, or zero
    if (significand >= 1u << 23) {
        if (scale + 150 >= 255)
            return std::numeric_limits<float>::infinity();
        result = static_cast<std::uint32_t>(scale + 150) << 23 | (significand - (1u << 23));
    }
    float f;
    std::memcpy(&f, &result, sizeof f);
    return f;
}

} // namespace console::detail
