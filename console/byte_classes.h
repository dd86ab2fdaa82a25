// Which of 64 bytes are blanks, digits and points, found at once: the
// reader's one piece of vector code. SSE2 on x86-64 (always there), NEON on
// aarch64, plain 8-byte words elsewhere; every version gives the same bits
// on any machine, of either byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace console::detail {

// Bit i of each mask stands for byte i.
struct ByteClasses {
    std::uint64_t blanks; // ' ', '\t', '\n', '\v', '\f', '\r'
    std::uint64_t digits; // '0' to '9'
    std::uint64_t points; // '.'
};

// The eight bytes at p as a word whose lowest byte is p[0].
inline std::uint64_t little_endian_word(const unsigned char *p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, w >>= 8)
            swapped = swapped << 8 | (w & 0xff);
        w = swapped;
    }
    return w;
}

// The classes of the eight bytes of a word, byte by byte, with no carry from
// one byte into the next: bits 0 to 7 of each mask.
inline ByteClasses word_byte_classes(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t high = ones * 0x80;
    std::uint64_t low = w & ~high; // each byte's low seven bits, high bit in ascii
    std::uint64_t ascii = ~w & high;
    auto at_least = [&](unsigned c) { return (low + ones * (0x80 - c)) & high; };
    auto equal = [&](unsigned c) {
        std::uint64_t other = w ^ (ones * c);
        return ~((((other & ~high) + ~high) | other)) & high;
    };
    std::uint64_t blanks = equal(' ') | (at_least('\t') & ~at_least('\r' + 1) & ascii);
    std::uint64_t digits = at_least('0') & ~at_least('9' + 1) & ascii;
    std::uint64_t points = equal('.');
    // Gathers the eight high bits into the top byte, byte i to bit i.
    auto gather = [](std::uint64_t bits) { return ((bits >> 7) * 0x0102040810204080) >> 56; };
    return {gather(blanks), gather(digits), gather(points)};
}

// The classes of the 64 bytes at p, which must all be readable.
inline ByteClasses byte_classes(const unsigned char *p) {
    ByteClasses all{0, 0, 0};
#if defined(__SSE2__)
    for (int i = 0; i < 64; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        __m128i from_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t')); // '\t'..'\r': 0..4
        __m128i from_zero = _mm_sub_epi8(v, _mm_set1_epi8('0')); // digits: 0..9
        __m128i blanks =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                         _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab));
        __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero);
        __m128i points = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
        all.blanks |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(blanks))} << i;
        all.digits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digits))} << i;
        all.points |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(points))} << i;
    }
#elif defined(__ARM_NEON)
    static const std::uint8_t bit[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t weights = vld1q_u8(bit);
    auto mask = [&](uint8x16_t set) {
        uint8x16_t bits = vandq_u8(set, weights);
        return std::uint64_t{vaddv_u8(vget_low_u8(bits))} |
               std::uint64_t{vaddv_u8(vget_high_u8(bits))} << 8;
    };
    for (int i = 0; i < 64; i += 16) {
        uint8x16_t v = vld1q_u8(p + i);
        uint8x16_t blanks = vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')),
                                     vcleq_u8(vsubq_u8(v, vdupq_n_u8('\t')), vdupq_n_u8(4)));
        uint8x16_t digits = vcleq_u8(vsubq_u8(v, vdupq_n_u8('0')), vdupq_n_u8(9));
        uint8x16_t points = vceqq_u8(v, vdupq_n_u8('.'));
        all.blanks |= mask(blanks) << i;
        all.digits |= mask(digits) << i;
        all.points |= mask(points) << i;
    }
#else
    for (int i = 0; i < 64; i += 8) {
        ByteClasses word = word_byte_classes(little_endian_word(p + i));
        all.blanks |= word.blanks << i;
        all.digits |= word.digits << i;
        all.points |= word.points << i;
    }
#endif
    return all;
}

} // namespace console::detail
