#include "input.h"
#include "console.h"
#include "decimal.h"
#include "os.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace console::detail {
namespace {

unsigned char standard_storage[1 << 16];

std::size_t read_standard_input(void *, unsigned char *buffer, std::size_t size) {
    return os::read_input(buffer, size);
}

Input standard_input{.data = standard_storage,
                     .storage = standard_storage,
                     .capacity = sizeof standard_storage,
                     .source = read_standard_input};

constexpr int none = -1;

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Makes at least n bytes available after pos unless the input ends first, and
// returns how many are. n is small: a few bytes of lookahead.
std::size_t fill(Input &in, std::size_t n) {
    if (in.source == nullptr || in.at_end)
        return in.end - in.pos;
    flush_output();
    std::size_t kept = in.end - in.pos;
    std::memmove(in.storage, in.storage + in.pos, kept);
    in.pos = 0;
    in.classes_at = no_classes;
    in.end = kept;
    while (in.end < n) {
        std::size_t got = in.source(in.context, in.storage + in.end, in.capacity - in.end);
        if (got == 0) {
            in.at_end = true;
            break;
        }
        in.end += got;
    }
    return in.end;
}

int peek(Input &in, std::size_t ahead) {
    if (in.pos + ahead < in.end || fill(in, ahead + 1) > ahead)
        return in.data[in.pos + ahead];
    return none;
}

void skip_blanks(Input &in) {
    for (;;) {
        while (in.pos < in.end && is_blank(static_cast<char>(in.data[in.pos])))
            ++in.pos;
        if (in.pos < in.end || fill(in, 1) == 0)
            return;
    }
}

// Calls take(digit) for each decimal digit at the read position, taking it.
template <class Take> void take_digits(Input &in, Take take) {
    for (;;) {
        std::size_t i = in.pos;
        while (i < in.end && is_digit(in.data[i]))
            take(in.data[i++] - '0');
        in.pos = i;
        if (i < in.end || fill(in, 1) == 0)
            return;
    }
}

// Takes the blanks that stand in the buffer and returns where they end.
[[gnu::always_inline]] inline const unsigned char *skip_buffered_blanks(Input &in) {
    const unsigned char *p = in.data + in.pos;
    const unsigned char *end = in.data + in.end;
    while (p < end && is_blank(static_cast<char>(*p)))
        ++p;
    in.pos = static_cast<std::size_t>(p - in.data);
    return p;
}

// The common case: blanks, then an integer of at most nine digits that ends
// inside the buffer, in one pass. Returns false, having taken at most the
// blanks, for any other text: the general reader then decides.
[[gnu::always_inline]] inline bool scan_short_int(Input &in, int *target) {
    const unsigned char *p = skip_buffered_blanks(in);
    const unsigned char *end = in.data + in.end;
    if (end - p < 11) // a sign, nine digits and the character after them
        return false;
    const unsigned char *start = p;
    bool negative = *p == '-';
    p += *p == '-' || *p == '+';
    const unsigned char *digits = p;
    const unsigned char *limit = p + 9; // below 2^31 whatever they are
    int value = 0;
    unsigned d;
    while (p < limit && (d = *p - 0u - '0') < 10) {
        value = value * 10 + static_cast<int>(d);
        ++p;
    }
    if (p == digits || is_digit(*p))
        return false;
    *target = negative ? -value : value;
    in.pos += static_cast<std::size_t>(p - start);
    return true;
}

// Bulk input: a number of at most eight characters that a blank ends. The
// classes of the bytes (blank, digit, point) are found for 64 bytes ahead at
// a time, so where a number starts and ends takes a few operations on those
// masks and never waits on the value of the number before; the value comes
// from one 8-byte word with no branch on its length. Only a plain number
// takes this path: digits, for "%f" with at most one point among them.
// Anything else (a sign, letters, an exponent, a point alone, more
// characters, many blanks before it, the end of the buffer near) is left to
// the paths below.

// The lowest n bytes of a word, n from 0 to 8.
constexpr std::uint64_t low_bytes[9] = {0,
                                        0xff,
                                        0xffff,
                                        0xffffff,
                                        0xffffffff,
                                        0xffffffffff,
                                        0xffffffffffff,
                                        0xffffffffffffff,
                                        0xffffffffffffffff};

constexpr std::uint64_t byte_ones = 0x0101010101010101;

// The next token: its characters, where its points are, and how far the
// read moves when it takes it.
struct Token {
    std::uint64_t word;   // the characters, the first in the lowest byte, 0 above
    unsigned length;      // 1 to 8
    std::uint64_t points; // bit i: character i is a point
    std::size_t advance;  // the blanks before the token and its characters
};

// The token at the read position when at most eight blanks stand before it,
// a blank ends it after at most eight characters, and those are digits and
// points, at least one digit among them. (A sign sends the token to the
// other paths: in bulk input it is rare.)
[[gnu::always_inline]] inline bool plain_token(Input &in, Token &token) {
    std::size_t offset = in.pos - in.classes_at; // huge when there are no classes
    if (offset > 48) {
        if (in.end - in.pos < 64)
            return false;
        in.classes_at = in.pos;
        in.classes = byte_classes(in.data + in.pos);
        offset = 0;
    }
    const ByteClasses &c = in.classes;
    auto lead = static_cast<unsigned>(std::countr_zero(~(c.blanks >> offset)));
    if (lead > 8)
        return false;
    std::size_t start = offset + lead; // at most 56
    // Past the 64 bytes nothing counts as a blank: a token that reaches there
    // seems longer than eight characters.
    auto length = static_cast<unsigned>(std::countr_zero(c.blanks >> start | 1u << 9));
    std::uint64_t all = (1u << length) - 1; // a bit for each character
    std::uint64_t digits = c.digits >> start & all;
    std::uint64_t points = c.points >> start & all;
    if (length > 8 || (digits | points) != all || digits == 0)
        return false;
    token = {little_endian_word(in.data + in.classes_at + start) & low_bytes[length], length,
             points, lead + length};
    return true;
}

// The value of the count decimal digits in the lowest bytes of word, count
// from 1 to 8, the first the most significant.
[[gnu::always_inline]] inline std::uint32_t eight_digits(std::uint64_t word, unsigned count) {
    // Shifted up, the digits stand as an eight-digit number with leading zeros.
    std::uint64_t d = (word - (byte_ones * '0' & low_bytes[count])) << 8 * (8 - count);
    d = d * 10 + (d >> 8);
    d = ((d & 0x000000ff000000ff) * (100 + (1000000ull << 32)) +
         ((d >> 16) & 0x000000ff000000ff) * (1 + (10000ull << 32))) >>
        32;
    return static_cast<std::uint32_t>(d);
}

[[gnu::always_inline]] inline bool scan_plain_int(Input &in, int *target) {
    Token token;
    if (!plain_token(in, token) || token.points != 0)
        return false;
    *target = static_cast<int>(eight_digits(token.word, token.length));
    in.pos += token.advance;
    return true;
}

[[gnu::always_inline]] inline bool scan_plain_real(Input &in, float *target) {
    Token token;
    if (!plain_token(in, token) || (token.points & (token.points - 1)) != 0)
        return false;
    // The point, if any, is taken out: the digits after it move down a byte.
    bool point = token.points != 0;
    auto at = static_cast<unsigned>(std::countr_zero(token.points | 0x80));
    std::uint64_t below = low_bytes[at];
    std::uint64_t without = (token.word & below) | (token.word >> 8 & ~below);
    unsigned count = token.length - point;
    std::uint32_t value = eight_digits(point ? without : token.word, count);
    if (value > 1u << 24)
        return false;
    // Digits below 2^24 and a power of ten up to 10^7 are exact floats: one
    // division rounds once.
    static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    *target = static_cast<float>(value) / powers[point ? count - at : 0];
    in.pos += token.advance;
    return true;
}

bool scan_int(Input &in, int *target) {
    skip_blanks(in);
    int sign = peek(in, 0);
    std::size_t digits_at = sign == '+' || sign == '-' ? 1 : 0;
    if (!is_digit(peek(in, digits_at)))
        return false;
    in.pos += digits_at;
    constexpr std::uint64_t cap = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    take_digits(in, [&](int d) {
        magnitude = magnitude * 10 + static_cast<unsigned>(d);
        if (magnitude > cap)
            magnitude = cap;
    });
    std::uint64_t limit = sign == '-' ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    auto value = static_cast<std::uint32_t>(magnitude < limit ? magnitude : limit);
    *target = static_cast<int>(sign == '-' ? 0u - value : value);
    return true;
}

// Significant digits beyond these only matter as "some non-zero digit
// follows": no decimal number closer to a rounding boundary between two
// single-precision values than that has more than 113 significant digits.
constexpr int kept_digits = 128;

struct Decimal {
    char digits[kept_digits + 1];
    int count = 0;            // significant digits kept in digits
    bool dropped = false;     // a non-zero digit beyond those was seen
    std::uint64_t value = 0;  // the kept digits as an integer, while count <= 19
    std::int64_t scale = 0;   // the number is digits * 10^scale
    std::int64_t written = 0; // the exponent typed after the digits
};

void keep(Decimal &x, int d) {
    if (x.count < kept_digits) {
        x.digits[x.count++] = static_cast<char>('0' + d);
        x.value = x.value * 10 + static_cast<unsigned>(d);
    } else if (d != 0) {
        x.dropped = true;
    }
}

float to_float(const Decimal &x) {
    if (x.count == 0)
        return 0.0f;
    std::int64_t e = x.scale + x.written;
    // One exact operand times or over an exact power of ten: one rounding.
    constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    if (x.count <= 8 && x.value <= (1u << 24) && e >= -10 && e <= 10) {
        auto m = static_cast<float>(x.value);
        return e >= 0 ? m * powers[e] : m / powers[-e];
    }
    // Otherwise the exact conversion, on a copy whose dropped digits are
    // stood for by one final 1.
    if (!x.dropped)
        return decimal_to_float(x.digits, x.count, e);
    char digits[kept_digits + 1];
    std::memcpy(digits, x.digits, static_cast<std::size_t>(x.count));
    digits[x.count] = '1';
    return decimal_to_float(digits, x.count + 1, e - 1);
}

// The common case: blanks, then a short number with no exponent, well inside
// the buffer, converted in one pass. Returns false, having taken at most the
// blanks, for any other text: the general reader then decides.
[[gnu::always_inline]] inline bool scan_short_real(Input &in, float *target) {
    const unsigned char *p = skip_buffered_blanks(in);
    const unsigned char *end = in.data + in.end;
    // Room for a sign, eight digits, a point and the character after them.
    if (end - p < 12)
        return false;
    const unsigned char *start = p;
    bool negative = *p == '-';
    p += *p == '-' || *p == '+';
    const unsigned char *limit = p + 8; // more digits than a float holds exactly
    std::uint32_t value = 0;
    unsigned d;
    const unsigned char *digits = p;
    while (p < limit && (d = *p - 0u - '0') < 10) {
        value = value * 10 + d;
        ++p;
    }
    int decimals = 0;
    if (*p == '.') {
        ++p;
        ++limit;
        const unsigned char *fraction = p;
        while (p < limit && (d = *p - 0u - '0') < 10) {
            value = value * 10 + d;
            ++p;
        }
        decimals = static_cast<int>(p - fraction);
        if (p == digits + 1)
            return false; // a point alone
    } else if (p == digits) {
        return false;
    }
    // Anything that may still continue the number, or a value that a float
    // does not hold exactly, is left to the general reader.
    unsigned c = *p;
    if (c - '0' < 10 || (c | 0x20) == 'e' || c == '.' || value > (1u << 24))
        return false;
    static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
    float magnitude = static_cast<float>(value) / powers[decimals];
    *target = negative ? -magnitude : magnitude;
    in.pos += static_cast<std::size_t>(p - start);
    return true;
}

bool scan_real(Input &in, float *target) {
    skip_blanks(in);
    int sign = peek(in, 0);
    std::size_t at = sign == '+' || sign == '-' ? 1 : 0;
    int first = peek(in, at);
    if (!is_digit(first) && !(first == '.' && is_digit(peek(in, at + 1))))
        return false;
    in.pos += at;
    Decimal x;
    take_digits(in, [&](int d) {
        if (x.count > 0 || d != 0) {
            if (x.count >= kept_digits)
                ++x.scale;
            keep(x, d);
        }
    });
    if (peek(in, 0) == '.') {
        ++in.pos;
        take_digits(in, [&](int d) {
            if (x.count > 0 || d != 0) {
                if (x.count < kept_digits)
                    --x.scale;
                keep(x, d);
            } else {
                --x.scale;
            }
        });
    }
    int marker = peek(in, 0);
    if (marker == 'e' || marker == 'E') {
        int exponent_sign = peek(in, 1);
        std::size_t digits_at = exponent_sign == '+' || exponent_sign == '-' ? 2 : 1;
        if (is_digit(peek(in, digits_at))) {
            in.pos += digits_at;
            std::int64_t e = 0;
            take_digits(in, [&](int d) {
                if (e < 1000000000)
                    e = e * 10 + d;
            });
            x.written = exponent_sign == '-' ? -e : e;
        }
    }
    float magnitude = to_float(x);
    *target = sign == '-' ? -magnitude : magnitude;
    return true;
}

// One conversion: the bulk path where it applies, else the one-pass path,
// else the general one. The two last stay out of line, so that a read on the
// bulk path saves and sets up nothing that only they need.
[[gnu::noinline]] bool read_int_otherwise(Input &in, int *target) {
    return scan_short_int(in, target) || scan_int(in, target);
}

[[gnu::noinline]] bool read_real_otherwise(Input &in, float *target) {
    return scan_short_real(in, target) || scan_real(in, target);
}

[[gnu::always_inline]] inline bool read_int(Input &in, int *target) {
    return scan_plain_int(in, target) || read_int_otherwise(in, target);
}

[[gnu::always_inline]] inline bool read_real(Input &in, float *target) {
    return scan_plain_real(in, target) || read_real_otherwise(in, target);
}

} // namespace

Input text_input(const char *text, std::size_t size) {
    return Input{.data = reinterpret_cast<const unsigned char *>(text), .end = size};
}

int vscan(Input &in, const char *format, std::va_list targets) {
    int set = 0;
    for (const char *f = format; *f != '\0'; ++f) {
        bool ok;
        if (f[0] == '%' && f[1] == 'd') {
            ok = read_int(in, va_arg(targets, int *));
            set += ok;
            ++f;
        } else if (f[0] == '%' && f[1] == 'f') {
            ok = read_real(in, va_arg(targets, float *));
            set += ok;
            ++f;
        } else if (is_blank(*f)) {
            skip_blanks(in);
            ok = true;
        } else {
            if (f[0] == '%' && f[1] == '%')
                ++f;
            ok = peek(in, 0) == static_cast<unsigned char>(*f);
            in.pos += ok;
        }
        if (!ok) {
            in.shortfall = true;
            break;
        }
    }
    return set;
}

int scan(Input &in, const char *format, ...) {
    std::va_list targets;
    va_start(targets, format);
    int set = vscan(in, format, targets);
    va_end(targets);
    return set;
}

bool read_line(Input &in, char *buffer, int size) {
    if (size <= 0)
        return false;
    auto room = static_cast<std::size_t>(size - 1);
    std::size_t kept = 0;
    std::size_t seen = 0; // characters of the line so far, kept or not
    unsigned char last = 0;
    bool any = false;
    while (in.pos < in.end || fill(in, 1) > 0) {
        any = true;
        const unsigned char *start = in.data + in.pos;
        std::size_t available = in.end - in.pos;
        auto *line_end = static_cast<const unsigned char *>(std::memchr(start, '\n', available));
        std::size_t length = line_end ? static_cast<std::size_t>(line_end - start) : available;
        std::size_t copied = length < room - kept ? length : room - kept;
        std::memcpy(buffer + kept, start, copied);
        kept += copied;
        seen += length;
        if (length > 0)
            last = start[length - 1];
        in.pos += length;
        if (line_end) {
            ++in.pos;
            // A line typed at a Windows console or saved with CR LF ends the
            // same as any other.
            if (last == '\r' && kept == seen)
                --kept;
            break;
        }
    }
    buffer[kept] = '\0';
    if (!any)
        in.shortfall = true;
    return any;
}

} // namespace console::detail

namespace console {

bool detail::scan_one(int *target) {
    bool ok = read_int(standard_input, target);
    standard_input.shortfall |= !ok;
    return ok;
}

bool detail::scan_one(float *target) {
    bool ok = read_real(standard_input, target);
    standard_input.shortfall |= !ok;
    return ok;
}

int detail::scan_all(const char *format, ...) {
    std::va_list targets;
    va_start(targets, format);
    int set = vscan(standard_input, format, targets);
    va_end(targets);
    return set;
}

bool read_line(char *buffer, int size) {
    return detail::read_line(detail::standard_input, buffer, size);
}

int status() {
    return detail::standard_input.shortfall ? 1 : 0;
}

} // namespace console
