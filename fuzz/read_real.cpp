// "%f": the read takes exactly the longest text of the number's form, and the
// value is the correctly rounded single-precision value of that text; a text
// and a buffer, refilled three or forty bytes at a time or holding it all,
// read alike.
#include "fuzz.h"

#include <cstring>

namespace {

std::string trace(console::detail::Input &in) {
    std::string seen;
    float value = 0;
    while (console::detail::scan(in, "%f", &value) == 1) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        seen += std::to_string(bits) + ",";
    }
    return seen + "|" + streams::unread(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    auto byte = [&](std::size_t i) -> unsigned char { return i < size ? data[i] : 0; };

    std::size_t start = 0;
    while (start < size && fuzz::blank(data[start]))
        ++start;
    std::size_t at = start;
    at += byte(at) == '-' || byte(at) == '+';
    std::size_t digits = 0;
    for (; fuzz::digit(byte(at)); ++at)
        ++digits;
    if (byte(at) == '.' && (digits > 0 || fuzz::digit(byte(at + 1)))) {
        for (++at; fuzz::digit(byte(at)); ++at)
            ++digits;
    }
    bool number = digits > 0;
    if (number && (byte(at) == 'e' || byte(at) == 'E')) {
        std::size_t e = at + 1;
        e += byte(e) == '-' || byte(e) == '+';
        if (fuzz::digit(byte(e))) {
            while (fuzz::digit(byte(e)))
                ++e;
            at = e;
        }
    }

    auto text = console::detail::text_input(input.data(), input.size());
    float value = 7;
    int set = console::detail::scan(text, "%f", &value);
    FUZZ_CHECK(set == (number ? 1 : 0), input);
    FUZZ_CHECK(text.pos == (number ? at : start), input);
    if (number) {
        std::string token = input.substr(start, at - start);
        float expected = std::strtof(token.c_str(), nullptr);
        FUZZ_CHECK(std::memcmp(&value, &expected, sizeof value) == 0, input);
    } else {
        FUZZ_CHECK(value == 7, input);
    }

    fuzz::expect_every_stream_alike(input, trace);
    return 0;
}
