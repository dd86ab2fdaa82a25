#include "byte_classes.h"
#include "console.h"
#include "decimal.h"
#include "input.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using console::detail::Input;

namespace {

std::uint32_t bits_of(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// How a test hands text to the reader: as a text in memory, through a
// buffer of three bytes, or through one as large as standard input's.
enum class Via { text, small_buffer, large_buffer };

std::string name(Via via) {
    return via == Via::text ? "Text" : via == Via::small_buffer ? "SmallBuffer" : "LargeBuffer";
}

void PrintTo(Via via, std::ostream *os) {
    *os << name(via);
}

class Stream {
  public:
    Stream(const std::string &text, Via via) : text_(text) {
        if (via == Via::text)
            text_in_ = console::detail::text_input(text_.data(), text_.size());
        else
            source_.emplace(text_, via == Via::small_buffer ? 3 : streams::large_buffer);
    }
    Input &in() { return source_ ? source_->in : text_in_; }
    std::string rest() { return streams::unread(in()); }

  private:
    std::string text_;
    std::optional<streams::ThroughSource> source_;
    Input text_in_{};
};

class ConsoleRead : public testing::TestWithParam<Via> {};

struct IntCase {
    std::string text;
    int set;   // targets set
    int value; // the target's value afterwards (it starts at 7)
    std::string rest;
};

TEST_P(ConsoleRead, Integers) {
    const IntCase cases[] = {
        {"12abc", 1, 12, "abc"},
        {" \t\n\v\f\r-34\n", 1, -34, "\n"},
        {"+0", 1, 0, ""},
        {"007", 1, 7, ""},
        {"2147483647", 1, 2147483647, ""},
        {"2147483648", 1, 2147483647, ""},
        {"99999999999 next", 1, 2147483647, " next"},
        {"-2147483648", 1, -2147483647 - 1, ""},
        {"-2147483649", 1, -2147483647 - 1, ""},
        {std::string(300, '9') + "x", 1, 2147483647, "x"},
        {"-" + std::string(300, '9'), 1, -2147483647 - 1, ""},
        {"3.7", 1, 3, ".7"},
        {"-x", 0, 7, "-x"},
        {"- 5", 0, 7, "- 5"},
        {"+", 0, 7, "+"},
        {"--1", 0, 7, "--1"},
        {"abc", 0, 7, "abc"},
        {"  \n  ", 0, 7, ""},
        {"", 0, 7, ""},
        {"\xe9"
         "5",
         0, 7,
         "\xe9"
         "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("input \"" + c.text + "\"");
        Stream s(c.text, GetParam());
        int value = 7;
        EXPECT_EQ(console::detail::scan(s.in(), "%d", &value), c.set);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(s.in().shortfall, c.set == 0);
        EXPECT_EQ(s.rest(), c.rest);
    }
}

struct RealCase {
    std::string text;
    int set;
    float value; // starts at 7
    std::string rest;
};

const std::string halfway_above_one = "1.000000059604644775390625"; // 1 + 2^-24

TEST_P(ConsoleRead, Reals) {
    const float above_one = std::nextafter(1.0f, 2.0f);
    const float inf = INFINITY;
    const RealCase cases[] = {
        {"70kg", 1, 70.0f, "kg"},
        {"60.1", 1, 60.099998474121094f, ""},
        {"59.99", 1, 59.990001678466797f, ""},
        {"59.9999999", 1, 60.0f, ""},
        {"-0.5", 1, -0.5f, ""},
        {".5", 1, 0.5f, ""},
        {"5.", 1, 5.0f, ""},
        {"+1.5E2", 1, 150.0f, ""},
        {"25e-1;", 1, 2.5f, ";"},
        {"1e+x", 1, 1.0f, "e+x"},
        {"1e-", 1, 1.0f, "e-"},
        {"1E", 1, 1.0f, "E"},
        {"1.2.3", 1, 1.2f, ".3"},
        {"0x10", 1, 0.0f, "x10"},
        {"000000000000000000000000000001.5", 1, 1.5f, ""},
        // Exactly halfway between two floats goes to the even one; a digit
        // more above it, however far out, goes up. Through double precision
        // both would come out as 1.
        {halfway_above_one, 1, 1.0f, ""},
        {halfway_above_one + "1", 1, above_one, ""},
        {halfway_above_one + std::string(400, '0') + "1", 1, above_one, ""},
        {"0." + std::string(300, '0') + "1e301", 1, 1.0f, ""},
        {"1" + std::string(300, '0') + "e-300", 1, 1.0f, ""},
        {"3.4028235e38", 1, 3.4028235e38f, ""},
        {"3e39", 1, inf, ""},
        {"-1e99999999999999999999", 1, -inf, ""},
        {"1e-99999999999999999999", 1, 0.0f, ""},
        {"1e-45", 1, 1e-45f, ""},
        {"7e-46", 1, 0.0f, ""},
        {"16777217", 1, 16777216.0f, ""},
        {"inf", 0, 7.0f, "inf"},
        {"nan", 0, 7.0f, "nan"},
        {".", 0, 7.0f, "."},
        {"-.x", 0, 7.0f, "-.x"},
        {"+.", 0, 7.0f, "+."},
        {"-", 0, 7.0f, "-"},
        {"e5", 0, 7.0f, "e5"},
        {"", 0, 7.0f, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("input \"" + c.text.substr(0, 60) + "\"");
        Stream s(c.text, GetParam());
        float value = 7.0f;
        EXPECT_EQ(console::detail::scan(s.in(), "%f", &value), c.set);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(s.rest(), c.rest);
    }
}

TEST_P(ConsoleRead, NegativeZeroKeepsItsSign) {
    Stream s("-0", GetParam());
    float value = 7.0f;
    console::detail::scan(s.in(), "%f", &value);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(std::signbit(value));
}

TEST_P(ConsoleRead, LiteralsMustBeTheNextCharacter) {
    struct {
        std::string text;
        int set;
        int d, m, a;
        std::string rest;
    } cases[] = {
        {"1/ 3/2020\n", 3, 1, 3, 2020, "\n"},
        {"1 /3/2020", 1, 1, 0, 0, " /3/2020"},
        {"1/3-2020", 2, 1, 3, 0, "-2020"},
        {"/3/2020", 0, 0, 0, 0, "/3/2020"},
        {"1/", 1, 1, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("input \"" + c.text + "\"");
        Stream s(c.text, GetParam());
        int d = 0, m = 0, a = 0;
        EXPECT_EQ(console::detail::scan(s.in(), "%d/%d/%d", &d, &m, &a), c.set);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(s.rest(), c.rest);
    }
}

TEST_P(ConsoleRead, Lines) {
    struct {
        std::string text;
        int size;
        bool got;
        std::string line;
        std::string rest;
    } cases[] = {
        {"abc\ndef", 1000, true, "abc", "def"},
        {"\n", 1000, true, "", ""},
        {"no line end", 1000, true, "no line end", ""},
        // A return just before the line end goes with it, and only there.
        {"  a\r\nb", 1000, true, "  a", "b"},
        {"\r\n", 1000, true, "", ""},
        {"a\rb\r\r\n", 1000, true, "a\rb\r", ""},
        {"a\r", 1000, true, "a\r", ""},
        {std::string(999, 'x') + "\r\n", 1000, true, std::string(999, 'x'), ""},
        {std::string(1000, 'x') + "\r\n", 1000, true, std::string(999, 'x'), ""},
        {"abc\r\n", 4, true, "abc", ""},
        {"ab\r\n", 4, true, "ab", ""},
        {std::string(999, 'x') + "\nnext", 1000, true, std::string(999, 'x'), "next"},
        {std::string(5000, 'y') + "\nnext", 1000, true, std::string(999, 'y'), "next"},
        {std::string("a\0b\n", 4), 1000, true, std::string("a\0b", 3), ""},
        {"abcdef\n", 4, true, "abc", ""},
        {"", 1000, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("input \"" + c.text.substr(0, 60) + "\"");
        Stream s(c.text, GetParam());
        char buffer[1000];
        std::memset(buffer, '?', sizeof buffer);
        EXPECT_EQ(console::detail::read_line(s.in(), buffer, c.size), c.got);
        EXPECT_EQ(std::string(buffer, c.line.size() + 1), c.line + '\0');
        EXPECT_EQ(s.in().shortfall, !c.got);
        EXPECT_EQ(s.rest(), c.rest);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ConsoleRead,
                         testing::Values(Via::text, Via::small_buffer, Via::large_buffer),
                         [](const testing::TestParamInfo<Via> &param) {
                             return name(param.param);
                         });

// Short decimals are converted without the library; they must agree with a
// correctly rounded conversion everywhere in their range, whether they stand
// at the end of the text or have more text after them, read from a text or
// through a buffer (where the one-pass path takes them).
TEST(ConsoleReal, ShortDecimalsAreCorrectlyRounded) {
    std::mt19937 random(12345);
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        for (auto n = 1 + random() % 12; n > 0; --n)
            digits += static_cast<char>('0' + random() % 10);
        digits.insert(random() % (digits.size() + 1), ".");
        if (digits == ".")
            continue;
        const char *signs[] = {"", "", "-", "+"};
        std::string text = signs[random() % 4] + digits;
        if (random() % 3 == 0)
            text += "e" + std::to_string(static_cast<int>(random() % 25) - 12);
        float expected = std::strtof(text.c_str(), nullptr);
        for (std::string tail : {"", "\n                 ", "x.5", ".7"}) {
            std::string whole = text + tail;
            auto in = console::detail::text_input(whole.data(), whole.size());
            streams::ThroughSource buffered(whole, 64);
            for (Input *stream : {&in, &buffered.in}) {
                float value = 0;
                ASSERT_EQ(console::detail::scan(*stream, "%f", &value), 1) << whole;
                ASSERT_EQ(value, expected) << whole;
                ASSERT_EQ(streams::unread(*stream), tail) << whole;
            }
        }
    }
}

// Shapes of text for the readers: numbers of every length and form, and
// things that only start like one.
const std::string shapes[] = {
    "73.4",
    "5.",
    ".5",
    "-.5",
    "+7",
    "-0",
    "0.0000001",
    "1234567.",
    "+1234567",
    "-1234567",
    "12345678",
    "16777216",
    "16777217",
    "99999999",
    "123456789",
    "1.2345678",
    "1.2.3",
    ".",
    "-",
    "+.",
    "-+1",
    "70kg",
    "1e5",
    "7,5",
    "\xff"
    "1",
    "1\x80",
    "12/3",
    "",
};
const char blanks[] = {' ', '\t', '\n', '\v', '\f', '\r'};

// count shapes, each after up to most_blanks blanks of any kind, then a few
// more blanks.
std::string random_text(std::mt19937 &random, int count, unsigned most_blanks) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        for (auto b = random() % (most_blanks + 1); b > 0; --b)
            text += blanks[random() % std::size(blanks)];
        text += shapes[random() % std::size(shapes)];
    }
    return text + std::string(random() % 20, blanks[random() % std::size(blanks)]);
}

// Every conversion to the end, then what is left.
std::string trace(Input &in, bool real) {
    std::string seen;
    int i = 0;
    float f = 0;
    while (real ? console::detail::scan(in, "%f", &f) == 1
                : console::detail::scan(in, "%d", &i) == 1)
        seen += (real ? std::to_string(bits_of(f)) : std::to_string(i)) + ",";
    return seen + "|" + streams::unread(in);
}

std::string trace_of_text(const std::string &text, bool real) {
    auto in = console::detail::text_input(text.data(), text.size());
    return trace(in, real);
}

// Numbers of up to eight characters that a blank ends are read from the
// next 16 buffered bytes at once; every other shape, and the same shapes near
// the end of the buffer, take the other paths. All must read alike, with
// every kind of blank around them: from a text, through a buffer of three
// bytes (never 16 at hand), of 40 (numbers across its refills) and of 64 KiB.
TEST(ConsoleRead, EveryPathReadsAlike) {
    std::mt19937 random(2026);
    for (int round = 0; round < 3000; ++round) {
        std::string text = random_text(random, static_cast<int>(random() % 8) + 1, 2);
        for (bool real : {false, true}) {
            std::string expected = trace_of_text(text, real);
            for (std::size_t capacity : {std::size_t{3}, std::size_t{40}, streams::large_buffer}) {
                streams::ThroughSource through(text, capacity);
                ASSERT_EQ(trace(through.in, real), expected)
                    << (real ? "%f" : "%d") << " through " << capacity << " bytes: " << text;
            }
        }
    }
}

// A source may hand over its bytes in pieces of any size, as a pipe written
// in bursts does: a first piece of 64 bytes or more, whose bytes the bulk
// path has classed, then more from a later read; and up to twenty blanks
// before a number while those classes are in use. Every way reads as the
// text does, also around the buffer's own size.
TEST(ConsoleRead, PiecesOfEverySizeReadAlike) {
    const std::vector<std::vector<std::size_t>> patterns = {
        {1}, {63}, {64}, {65}, {300}, {64, 1}, {65, 63, 1}, {100, 3, 64, 7}, {500, 64},
    };
    std::mt19937 random(2027);
    for (int round = 0; round < 60; ++round) {
        std::string text = random_text(random, 300, 20);
        for (bool real : {false, true}) {
            std::string expected = trace_of_text(text, real);
            for (const auto &pieces : patterns) {
                streams::ThroughSource through(text, streams::large_buffer, pieces);
                ASSERT_EQ(trace(through.in, real), expected)
                    << (real ? "%f" : "%d") << " in pieces of " << pieces[0] << "...: " << text;
            }
        }
    }
    std::string long_text = random_text(random, 30000, 20); // well over the buffer
    for (bool real : {false, true}) {
        std::string expected = trace_of_text(long_text, real);
        for (std::size_t piece :
             {streams::large_buffer - 1, streams::large_buffer, streams::large_buffer + 1}) {
            streams::ThroughSource through(long_text, streams::large_buffer, {piece});
            ASSERT_EQ(trace(through.in, real), expected)
                << (real ? "%f" : "%d") << " in pieces of " << piece;
        }
    }
    // A number cut by the end of a piece, at every place near the end of the
    // 64 bytes classed at once: the bytes after the piece are no input yet.
    for (std::size_t piece = 56; piece <= 70; ++piece) {
        for (std::size_t ones = 20; ones <= 28; ++ones) {
            for (std::size_t gap = 1; gap <= 8; ++gap) {
                for (const char *number : {"123456.5", "1234567", "12.5", "7"}) {
                    std::string text;
                    for (std::size_t i = 0; i < ones; ++i)
                        text += "1 ";
                    text +=
                        std::string(gap - 1, ' ') + number + " " + std::string(80, '2') + " 3\n";
                    for (bool real : {false, true}) {
                        streams::ThroughSource through(text, streams::large_buffer, {piece});
                        ASSERT_EQ(trace(through.in, real), trace_of_text(text, real))
                            << (real ? "%f" : "%d") << " in pieces of " << piece << ": " << text;
                    }
                }
            }
        }
    }
    // The pasted line that showed it: thirty weights in the first read, the
    // rest in a later one.
    std::string weights;
    for (int i = 0; i < 30; ++i)
        weights += "70 ";
    weights += "\n";
    streams::ThroughSource pasted(weights + "1234 5678 90 -1\n", streams::large_buffer,
                                  {weights.size(), 100});
    EXPECT_EQ(trace(pasted.in, true), trace_of_text(weights + "1234 5678 90 -1\n", true));
}

// Numbers of every length from 1 to 9 characters, with the point at every
// place or none, starting anywhere in the bytes classed at once and followed
// by enough input that the bulk path is the one that takes them, read as the
// general reader (three bytes at a time) reads them; for "%f" the value is
// also the correctly rounded one.
TEST(ConsoleRead, EveryLengthAndPointPositionOnTheBulkPath) {
    std::mt19937 random(2028);
    std::string after;
    while (after.size() < 100)
        after += " " + std::to_string(random() % 1000);
    for (std::size_t length = 1; length <= 9; ++length) {
        for (std::size_t point = 0; point <= length; ++point) { // length: no point
            for (int round = 0; round < 20; ++round) {
                std::string number;
                for (std::size_t i = 0; i < length; ++i)
                    number += i == point ? '.' : static_cast<char>('0' + random() % 10);
                std::string before;
                for (auto n = random() % 31; n > 0; --n)
                    before += "1 ";
                before += std::string(random() % 3, ' ');
                std::string text = before + number + after;
                for (bool real : {false, true}) {
                    streams::ThroughSource general(text, 3);
                    std::string expected = trace(general.in, real);
                    streams::ThroughSource bulk(text, streams::large_buffer);
                    ASSERT_EQ(trace(bulk.in, real), expected)
                        << (real ? "%f" : "%d") << ": " << text;
                }
                if (number != ".") {
                    auto in = console::detail::text_input(number.data(), number.size());
                    float value = 0;
                    ASSERT_EQ(console::detail::scan(in, "%f", &value), 1) << number;
                    EXPECT_EQ(bits_of(value), bits_of(std::strtof(number.c_str(), nullptr)))
                        << number;
                }
            }
        }
    }
}

// What the C library makes of the same text, in the same form as trace():
// strtof and strtol stand for the reader wherever the text has no "inf",
// "nan" or "0x" for them to take.
std::string library_trace(const std::string &text, bool real) {
    std::string seen;
    const char *p = text.c_str();
    for (;;) {
        while (console::is_blank(*p))
            ++p;
        char *end;
        float f = std::strtof(p, &end);
        long i = std::strtol(p, real ? nullptr : &end, 10);
        if (end == p)
            break;
        seen += (real ? std::to_string(bits_of(f)) : std::to_string(i)) + ",";
        p = end;
    }
    return seen + "|" + std::string(p);
}

// The text read every way: from memory; through buffers of three bytes and
// of standard input's size; and after thirty short numbers, so that the bulk
// path has its bytes classed when it meets the text.
void expect_read_as_the_library_reads(const std::string &text) {
    const std::string ones = [] {
        std::string s;
        for (int i = 0; i < 30; ++i)
            s += "1 ";
        return s;
    }();
    for (bool real : {false, true}) {
        for (const std::string &whole : {text, ones + text}) {
            std::string expected = library_trace(whole, real);
            auto in = console::detail::text_input(whole.data(), whole.size());
            ASSERT_EQ(trace(in, real), expected)
                << (real ? "%f" : "%d") << " from memory: " << whole;
            for (std::size_t capacity : {std::size_t{3}, streams::large_buffer}) {
                streams::ThroughSource through(whole, capacity);
                ASSERT_EQ(trace(through.in, real), expected)
                    << (real ? "%f" : "%d") << " through " << capacity << " bytes: " << whole;
            }
        }
    }
}

// A number ends at the first byte that cannot continue it, whichever byte
// that is: those just outside '0' to '9' ('/' and ':') included, in the
// digits before a point and after one, with a digit after it, with nothing
// after it and with plenty of input after it.
TEST(ConsoleRead, EveryByteThatEndsANumber) {
    std::string plenty;
    for (int i = 0; i < 40; ++i)
        plenty += " 7";
    for (int b = 1; b < 256; ++b) {
        if (b >= '0' && b <= '9')
            continue;
        for (const char *digits : {"65", "6.5"}) {
            std::string number = digits + std::string(1, static_cast<char>(b)) + "5";
            for (const std::string &after : {std::string(), std::string(" "), plenty})
                expect_read_as_the_library_reads(number + after);
        }
    }
}

// An exponent's marker in either case, with or without its sign and digits,
// on every path.
TEST(ConsoleRead, ExponentsInEitherCase) {
    const char *numbers[] = {"6e1",   "6E1",  "6e+1", "6E+1", "6e-1",  "6E-1",      "1.5e3",
                             "1.5E3", ".5E1", "5.E1", "7E",   "7e",    "7E+",       "7e-x",
                             "7E1x",  "9E0",  "2E38", "4E38", "1E-45", "12345678E2"};
    for (const char *number : numbers)
        for (const char *after : {"", "\n", ";            ", " 70 70 70 70 70 70 70"})
            expect_read_as_the_library_reads(std::string(number) + after);
}

// The masks of byte classes mark exactly the blanks that is_blank calls
// blank, the digits and the points, at every place and among any
// neighbours; so does the version on plain words that machines without
// vector instructions use.
TEST(ConsoleCharacters, ByteClassesMarkExactlyTheirBytes) {
    using console::detail::ByteClasses;
    auto expected = [](const unsigned char *bytes) {
        ByteClasses c{0, 0, 0};
        for (int i = 0; i < 64; ++i) {
            c.blanks |= std::uint64_t{console::is_blank(static_cast<char>(bytes[i]))} << i;
            c.digits |= std::uint64_t{bytes[i] >= '0' && bytes[i] <= '9'} << i;
            c.points |= std::uint64_t{bytes[i] == '.'} << i;
        }
        return c;
    };
    auto by_words = [](const unsigned char *bytes) {
        ByteClasses c{0, 0, 0};
        for (int i = 0; i < 64; i += 8) {
            auto w =
                console::detail::word_byte_classes(console::detail::little_endian_word(bytes + i));
            c.blanks |= w.blanks << i;
            c.digits |= w.digits << i;
            c.points |= w.points << i;
        }
        return c;
    };
    auto same = [](ByteClasses a, ByteClasses b) {
        return a.blanks == b.blanks && a.digits == b.digits && a.points == b.points;
    };
    unsigned char bytes[64];
    for (int place = 0; place < 64; ++place) {
        for (int b = 0; b < 256; ++b) {
            for (int around : {0x78, 0x09, 0x2e, 0x35, 0x89, 0xff}) { // x \t . 5
                std::memset(bytes, around, sizeof bytes);
                bytes[place] = static_cast<unsigned char>(b);
                ASSERT_TRUE(same(console::detail::byte_classes(bytes), expected(bytes)))
                    << place << " " << b;
                ASSERT_TRUE(same(by_words(bytes), expected(bytes))) << place << " " << b;
            }
        }
    }
    std::mt19937 random(16);
    for (int n = 0; n < 20000; ++n) {
        for (auto &b : bytes)
            b = static_cast<unsigned char>(random() % 2 ? random() % 64 : random() % 256);
        ASSERT_TRUE(same(console::detail::byte_classes(bytes), expected(bytes)));
        ASSERT_TRUE(same(by_words(bytes), expected(bytes)));
    }
}

// Integers of every length, alone or followed by more text, against the
// exact value of their digits held to 32 bits.
TEST(ConsoleInt, EveryLengthSaturatesToThirtyTwoBits) {
    std::mt19937 random(54321);
    for (int i = 0; i < 100000; ++i) {
        std::string text = random() % 2 ? "-" : (random() % 2 ? "+" : "");
        std::size_t length = 1 + random() % 14;
        for (std::size_t k = 0; k < length; ++k)
            text += static_cast<char>('0' + random() % 10);
        long long exact = std::strtoll(text.c_str(), nullptr, 10);
        int expected = static_cast<int>(std::clamp<long long>(exact, -2147483648LL, 2147483647LL));
        for (std::string tail : {"", "\n              ", "x              "}) {
            std::string whole = text + tail;
            auto in = console::detail::text_input(whole.data(), whole.size());
            int value = 7;
            ASSERT_EQ(console::detail::scan(in, "%d", &value), 1) << whole;
            ASSERT_EQ(value, expected) << whole;
            ASSERT_EQ(in.pos, text.size()) << whole;
        }
    }
}

// Whether a * 2^ea is below (-1), equal to (0) or above (1) b * 2^eb, exactly.
int compare_scaled(std::uint64_t a, int ea, std::uint64_t b, int eb) {
    int top_a = static_cast<int>(std::bit_width(a)) + ea;
    int top_b = static_cast<int>(std::bit_width(b)) + eb;
    if (top_a != top_b)
        return top_a < top_b ? -1 : 1;
    // Same magnitude: shifting the one with the larger exponent down to the
    // other's keeps both below 2^64.
    if (ea >= eb)
        a <<= ea - eb;
    else
        b <<= eb - ea;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Splits a positive finite double into an integer and a power of two.
std::pair<std::uint64_t, int> scaled(double x) {
    int e;
    double fraction = std::frexp(x, &e);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), e - 53};
}

// Whether r is dividend / divisor rounded to nearest, ties to even, judged
// by exact comparisons of the dividend with divisor times the midpoints
// between r and its neighbours. dividend and divisor are positive.
bool correctly_rounded(float dividend, std::uint32_t divisor, float r) {
    if (!(r > 0) || std::isinf(r))
        return false;
    const auto exact = scaled(dividend);
    auto side_of = [&](float neighbour) {
        // The midpoint needs one bit more than a float: exact in double.
        auto [m, em] = scaled((static_cast<double>(r) + static_cast<double>(neighbour)) / 2);
        while (m % 2 == 0 && m != 0) { // make room for the product
            m /= 2;
            ++em;
        }
        return compare_scaled(exact.first, exact.second, m * divisor, em);
    };
    std::uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    bool even = bits % 2 == 0;
    int above_low = side_of(std::nextafter(r, 0.0f));
    int below_high = -side_of(std::nextafter(r, INFINITY));
    return (above_low > 0 || (above_low == 0 && even)) &&
           (below_high > 0 || (below_high == 0 && even));
}

TEST(ConsoleArithmetic, QuotientIsRoundedOnce) {
    struct {
        float dividend;
        int divisor;
        float expected;
    } cases[] = {
        {150.5f, 2, 75.25f},
        {1.0f, 3, 1.0f / 3.0f},
        {-7.0f, 2, -3.5f},
        {7.0f, -2, -3.5f},
        {3e38f, 2147483647, 3e38f / 2147483647.0f},
        {std::ldexp(1.0f, -149), 1, std::ldexp(1.0f, -149)},
        {std::ldexp(3.0f, -149), 2, std::ldexp(2.0f, -149)}, // a tie, to even
        {std::ldexp(5.0f, -149), 2, std::ldexp(2.0f, -149)},
        {std::ldexp(7.0f, -149), 2, std::ldexp(4.0f, -149)},
        // 536870990 weights of 60, then one of 40679870464: the exact mean
        // lies just below a midpoint between two floats, onto which a double
        // quotient falls, and from there it would tie upwards.
        {41753612288.0f, 536870991, 77.77214813232421875f},
        {INFINITY, 5, INFINITY},
        {-INFINITY, 5, -INFINITY},
        {0.0f, 7, 0.0f},
        // Counts that no program passes, but the promise holds for them too.
        {1.0f, 0, INFINITY},
        {-1.0f, 0, -INFINITY},
        {7.0f, -1, -7.0f},
        {1.0f, -16777217, -0x1.fffffep-25f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.dividend) + " / " + std::to_string(c.divisor));
        EXPECT_EQ(console::quotient(c.dividend, c.divisor), c.expected);
    }
    EXPECT_TRUE(std::isnan(console::quotient(0.0f, 0)));
}

// Dividends built so that dividend / divisor lies within a few parts in 2^56
// of a midpoint between two floats (or of a float), with counts from 2^29
// up: where a quotient in double precision is rounded twice.
TEST(ConsoleArithmetic, QuotientsNearMidpointsAgreeWithExactArithmetic) {
    std::mt19937_64 random(2029);
    int built = 0;
    int midpoints_within_double_rounding = 0;
    while (built < 20000) {
        std::uint64_t divisor = (random() % (std::uint64_t{3} << 29)) + (std::uint64_t{1} << 29);
        divisor |= 1;
        std::int64_t t = static_cast<std::int64_t>(random() % 9) - 4;
        int k = 29 + static_cast<int>(random() % 5);
        // m = -t / divisor modulo 2^k, through the inverse of the odd divisor.
        std::uint64_t inverse = divisor;
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - divisor * inverse;
        std::uint64_t mask = (std::uint64_t{1} << k) - 1;
        std::uint64_t m = (0 - static_cast<std::uint64_t>(t)) * inverse & mask;
        if (m < (std::uint64_t{1} << 24) || m >= (std::uint64_t{1} << 25))
            continue;
        std::uint64_t s = (m * divisor + static_cast<std::uint64_t>(t)) >> k;
        if (s < (std::uint64_t{1} << 23) || s >= (std::uint64_t{1} << 24))
            continue;
        // s * 2^k / divisor = m + t / divisor, m being 25 bits: a midpoint
        // between two floats when m is odd.
        int e = static_cast<int>(random() % 60) - 30;
        float dividend = std::ldexp(static_cast<float>(s), k + e);
        auto count = static_cast<std::uint32_t>(divisor);
        float r = console::quotient(dividend, static_cast<int>(count));
        ASSERT_TRUE(correctly_rounded(dividend, count, r))
            << s << " * 2^" << k + e << " / " << count << " gave " << r;
        ASSERT_EQ(console::quotient(-dividend, static_cast<int>(count)), -r);
        double twice = static_cast<double>(dividend) / count;
        midpoints_within_double_rounding += static_cast<float>(twice) != r;
        ++built;
    }
    // The cases do reach the midpoints where rounding twice goes wrong.
    EXPECT_GT(midpoints_within_double_rounding, 100);
}

// Any dividend by any count, large and small.
TEST(ConsoleArithmetic, RandomQuotientsAgreeWithExactArithmetic) {
    std::mt19937 random(77);
    for (int i = 0; i < 200000; ++i) {
        auto bits = static_cast<std::uint32_t>(random() % 0x7f800000u); // positive, finite
        float dividend;
        std::memcpy(&dividend, &bits, sizeof bits);
        if (dividend == 0)
            continue;
        auto count = static_cast<std::uint32_t>(random() % 0x7fffffffu) >> (random() % 31);
        count += count == 0;
        float r = console::quotient(dividend, static_cast<int>(count));
        if (r == 0)
            continue; // below the smallest float: nothing to compare between
        ASSERT_TRUE(correctly_rounded(dividend, count, r)) << dividend << " / " << count;
    }
}

// Reals are written and read without the C library's printf and strtof: the
// results must still be the library's, byte for byte and bit for bit.
std::string library_fixed(double value, int precision) {
    char text[400];
    int n = std::snprintf(text, sizeof text, "%.*f", precision, value);
    return std::string(text, static_cast<std::size_t>(n));
}

std::string fixed(double value, int precision) {
    char text[console::detail::fixed_text_size];
    return std::string(text, console::detail::format_fixed(value, precision, text));
}

TEST(ConsoleDecimal, FixedAsPrintfWritesIt) {
    struct Case {
        double value;
        int precision;
        const char *text;
    };
    const Case cases[] = {
        {0.0, 6, "0.000000"},
        {-0.0, 2, "-0.00"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {-0.001, 2, "-0.00"},
        {9.995f, 2, "9.99"},
        {99.999, 2, "100.00"},
        {999.5, 0, "1000"},
        {75.25f, 6, "75.250000"},
        {16777216.0f, 2, "16777216.00"},
        {3.4028234663852886e38, 0, "340282346638528859811704183484516925440"},
        {1e-45f, 60, "0.000000000000000000000000000000000000000000001401298464324817"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fixed(c.value, c.precision), c.text) << c.value << " %." << c.precision << "f";
}

TEST(ConsoleDecimal, FixedAgreesWithTheLibraryForEveryKindOfValue) {
    std::mt19937_64 random(2026);
    for (int i = 0; i < 200000; ++i) {
        // Floats widened, as the programs write them, and any finite double.
        double value;
        if (i % 2 == 0) {
            auto bits = static_cast<std::uint32_t>(random());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value = f;
        } else {
            std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        }
        if (!std::isfinite(value))
            continue;
        int precision = std::array{0, 1, 2, 6, 13, 60}[static_cast<std::size_t>(i) % 6];
        ASSERT_EQ(fixed(value, precision), library_fixed(value, precision))
            << std::hexfloat << value << " %." << precision << "f";
    }
    // Values halfway between two results: the exact ties and their
    // neighbours on either side.
    for (int i = 0; i < 100000; ++i) {
        int precision = static_cast<int>(random() % 4);
        double step = std::pow(10.0, -precision);
        double tie = (static_cast<double>(random() % 2000000) + 0.5) * step;
        for (double value : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9), -tie})
            ASSERT_EQ(fixed(value, precision), library_fixed(value, precision))
                << std::hexfloat << value << " %." << precision << "f";
    }
}

// Every tie between two results that a double can hold: at precision p,
// an odd multiple of 2^-(p + 1), in every binade up to 2^52, where the last
// bit of the double is the half; both signs, and with the bit below set.
TEST(ConsoleDecimal, FixedTiesInEveryBinade) {
    std::mt19937_64 random(37);
    for (int precision = 0; precision <= 6; ++precision) {
        for (int width = 1; width + precision + 1 <= 53; ++width) {
            for (int round = 0; round < 6; ++round) {
                std::uint64_t odd = (random() & ((std::uint64_t{1} << width) - 1)) |
                                    std::uint64_t{1} << (width - 1) | 1;
                double tie = std::ldexp(static_cast<double>(odd), -(precision + 1));
                for (double value : {tie, -tie, std::nextafter(tie, 0.0)})
                    ASSERT_EQ(fixed(value, precision), library_fixed(value, precision))
                        << std::hexfloat << value << " %." << precision << "f";
            }
        }
    }
    EXPECT_EQ(fixed(4503599627370495.5, 0), "4503599627370496");
    EXPECT_EQ(fixed(4503599627370494.5, 0), "4503599627370494");
}

// Every digit of a value in the %e form: its mantissa, with no zero at the
// end, and its power ("e-05").
std::pair<std::string, std::string> exact_digits(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.180e", value);
    std::string s = text;
    std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    return {mantissa, s.substr(e)};
}

// Long numbers take the general reader: the decimal expansion of each
// midpoint between two neighbouring floats (every digit of it, up to 150
// after the point), and the same with a last digit that tips it either way.
TEST(ConsoleDecimal, MidpointsBetweenFloatsReadAsTheLibraryReadsThem) {
    std::mt19937 random(34);
    for (int i = 0; i < 30000; ++i) {
        auto bits = static_cast<std::uint32_t>(random() % 0x7f800000u);
        float low;
        std::memcpy(&low, &bits, sizeof low);
        double middle =
            (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
        auto [mantissa, power] = exact_digits(middle);
        std::vector<std::string> numbers = {mantissa + power, mantissa + "000001" + power};
        if (mantissa.back() != '.' && mantissa.back() != '0') {
            std::string below = mantissa;
            --below.back();
            numbers.push_back(below + "999" + power);
        }
        for (const std::string &number : numbers) {
            float value = 0;
            auto in = console::detail::text_input(number.data(), number.size());
            ASSERT_EQ(console::detail::scan(in, "%f", &value), 1) << number;
            EXPECT_EQ(bits_of(value), bits_of(std::strtof(number.c_str(), nullptr))) << number;
        }
    }
}

TEST(ConsoleDecimal, ReadsAtTheEndsOfTheRange) {
    const char *numbers[] = {
        "340282346638528859811704183484516925440", // the largest float
        "340282356779733661637539395458142568447", // just below halfway to 2^128
        "340282356779733661637539395458142568448", // halfway: rounds to infinity
        "1e39",
        "1e-45",
        "7.006492321624085354618647916449580656401309709382578858785341419448955413429303e-46",
        "7.0064923216240853546186479164495806564013097093825788587853414194489554134293031e-46",
        "7e-46",
        "1e-46",
        "1.1754942e-38", // the largest subnormal and the smallest normal
        "1.17549435e-38",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000001e75",
        "100000000000000000000000000000000000000000000000000000000000e-59",
    };
    for (const char *number : numbers) {
        float value = 0;
        auto in = console::detail::text_input(number, std::strlen(number));
        ASSERT_EQ(console::detail::scan(in, "%f", &value), 1) << number;
        EXPECT_EQ(bits_of(value), bits_of(std::strtof(number, nullptr))) << number;
    }
}

// The bits of the value that the reader gives for text, read from memory and
// through a buffer of three bytes, which must agree.
std::uint32_t read_bits(const std::string &text) {
    float value = 0;
    auto in = console::detail::text_input(text.data(), text.size());
    EXPECT_EQ(console::detail::scan(in, "%f", &value), 1) << text;
    streams::ThroughSource through(text, 3);
    float again = 0;
    console::detail::scan(through.in, "%f", &again);
    EXPECT_EQ(bits_of(again), bits_of(value)) << text;
    return bits_of(value);
}

// A value just below a power of two, that rounds up to it: the significand
// overflows into the next binade, at every power from the largest subnormal
// into the smallest normal up to the largest finite into infinity.
TEST(ConsoleDecimal, RoundingThatCarriesIntoTheNextBinade) {
    for (int k = -148; k <= 128; ++k) {
        double power = std::ldexp(1.0, k);
        double below = std::nextafter(static_cast<float>(power == INFINITY ? 0 : power), 0.0f);
        if (k == 128)
            below = std::numeric_limits<float>::max();
        // Three quarters of the way from the float below to the power: past
        // the midpoint, so the power (or infinity) it is.
        double close = below + (std::ldexp(1.0, k) - below) * 0.75;
        char text[100];
        std::snprintf(text, sizeof text, "%.30e", close);
        float expected = k == 128 ? INFINITY : static_cast<float>(std::ldexp(1.0, k));
        EXPECT_EQ(read_bits(text), bits_of(expected)) << text;
    }
    // Short texts that do so, each through its own path.
    const std::pair<const char *, float> cases[] = {
        {"127.999999", 128.0f},  {"1.99999999", 2.0f},        {"0.999999999", 1.0f},
        {"1023.99999", 1024.0f}, {"16777215.9", 16777216.0f}, {"8388607.99", 8388608.0f},
        {"3.9999999", 4.0f},     {"63.9999999e0", 64.0f},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(read_bits(text), bits_of(value)) << text;
}

// Between the largest float and the midpoint above it (2^128 - 2^103) the
// largest float it is; from the midpoint on, infinity.
TEST(ConsoleDecimal, AboveTheLargestFloat) {
    const double largest = std::numeric_limits<float>::max();
    const double midpoint = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const std::uint32_t largest_bits = bits_of(std::numeric_limits<float>::max());
    const std::uint32_t inf_bits = bits_of(INFINITY);
    for (double t : {0.0, 0.001, 0.25, 0.5, 0.75, 0.999}) {
        double value = largest + (midpoint - largest) * t;
        char text[100];
        std::snprintf(text, sizeof text, "%.25e", value);
        EXPECT_EQ(read_bits(text), largest_bits) << text;
    }
    auto [mantissa, power] = exact_digits(midpoint);
    EXPECT_EQ(read_bits(mantissa + power), inf_bits);
    for (const char *text : {"340282356779733661637539395458142568449", "3.41e38", "3.5e38", "4e38",
                             "4E38", "9.99e38", "999999999999999999999999999999999999999"})
        EXPECT_EQ(read_bits(text), inf_bits) << text;
    EXPECT_EQ(read_bits("-3.5e38"), bits_of(-INFINITY));
    EXPECT_EQ(read_bits("340282356779733661637539395458142568447"), largest_bits);
}

// Exact ties between two floats go to the even one, however many digits
// write them: past the 128 the reader keeps and past the converter's own
// limit, zeros after the tie change nothing, and a 1 after them tips it up.
TEST(ConsoleDecimal, TiesWrittenLong) {
    for (std::size_t zeros : {std::size_t{125}, std::size_t{200}, std::size_t{1000}}) {
        std::string padding(zeros, '0');
        EXPECT_EQ(read_bits("16777217." + padding), bits_of(16777216.0f)) << zeros;
        EXPECT_EQ(read_bits("16777219." + padding), bits_of(16777220.0f)) << zeros;
        EXPECT_EQ(read_bits("16777217." + padding + "1"), bits_of(16777218.0f)) << zeros;
        EXPECT_EQ(read_bits("16777217" + padding + "e-" + std::to_string(zeros)),
                  bits_of(16777216.0f))
            << zeros;
    }
    std::mt19937 random(35);
    for (int i = 0; i < 3000; ++i) {
        auto bits = static_cast<std::uint32_t>(random() % 0x7f7fffffu);
        float low;
        std::memcpy(&low, &bits, sizeof low);
        float high = std::nextafter(low, INFINITY);
        auto [mantissa, power] = exact_digits((static_cast<double>(low) + high) / 2);
        if (mantissa.find('.') == std::string::npos)
            mantissa += '.';
        std::string padded = mantissa + std::string(130 + random() % 200, '0');
        float even = bits % 2 == 0 ? low : high;
        ASSERT_EQ(read_bits(padded + power), bits_of(even)) << mantissa << power;
        ASSERT_EQ(read_bits(padded + "3" + power), bits_of(high)) << mantissa << power;
    }
}

// The converter takes any number of digits: those past its limit count only
// as whether one of them is not 0. The library is asked about the same value
// cut to 800 digits with a 1 standing for any nonzero digit cut off: no
// midpoint between floats has more than 120 significant digits, so the cut
// text rounds as the whole does, and runtimes that misread texts of 100000
// digits (MinGW's) still give the right answer for it.
TEST(ConsoleDecimal, DigitsOfAnyCount) {
    std::mt19937 random(36);
    for (int count : {1, 113, 199, 200, 201, 330, 331, 1000, 100000}) {
        for (int round = 0; round < 20; ++round) {
            std::string digits(static_cast<std::size_t>(count), '9');
            if (round % 4 != 0) // all nines carry; the rest are random
                for (char &d : digits)
                    d = static_cast<char>('0' + random() % 10);
            digits[0] = static_cast<char>('1' + random() % 9);
            // Exponents from beyond the top to below the smallest subnormal.
            std::int64_t exponent = -count + static_cast<int>(random() % 90) - 48;
            std::string kept = digits.substr(0, 800);
            if (digits.find_first_not_of('0', kept.size()) != std::string::npos)
                kept += '1';
            std::int64_t shift = count - static_cast<std::int64_t>(kept.size());
            std::string text = kept + "e" + std::to_string(exponent + shift);
            float expected = std::strtof(text.c_str(), nullptr);
            float got = console::detail::decimal_to_float(digits.data(), count, exponent);
            ASSERT_EQ(bits_of(got), bits_of(expected)) << count << " digits, e" << exponent;
        }
    }
}

TEST(ConsoleCharacters, BlankAndUpperForEveryByte) {
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        bool blank = b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
        char up = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c;
        EXPECT_EQ(console::is_blank(c), blank) << b;
        EXPECT_EQ(console::upper(c), up) << b;
    }
}

TEST(ConsoleArithmetic, WrapsInTwosComplement) {
    EXPECT_EQ(console::wrapping_add(2147483647, 1), -2147483647 - 1);
    EXPECT_EQ(console::wrapping_add(-2147483647 - 1, -1), 2147483647);
    EXPECT_EQ(console::wrapping_mul(65536, 65536), 0);
    EXPECT_EQ(console::wrapping_mul(3, 1000000000), -1294967296);
    EXPECT_EQ(console::wrapping_mul(-4, -4), 16);
}

} // namespace
