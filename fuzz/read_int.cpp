// "%d": the value is the exact value of the digits held to 32 bits, the read
// takes exactly the number, and a text and a buffer, refilled three bytes at a
// time, forty at a time or holding it all, read alike.
#include "fuzz.h"

#include <algorithm>

namespace {

std::string trace(console::detail::Input &in) {
    std::string seen;
    int value = 0;
    while (console::detail::scan(in, "%d", &value) == 1)
        seen += std::to_string(value) + ",";
    return seen + "|" + streams::unread(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);

    std::size_t start = 0;
    while (start < size && fuzz::blank(data[start]))
        ++start;
    std::size_t at = start;
    bool negative = at < size && data[at] == '-';
    at += at < size && (data[at] == '-' || data[at] == '+');
    bool number = at < size && fuzz::digit(data[at]);
    long long magnitude = 0;
    for (; at < size && fuzz::digit(data[at]); ++at)
        magnitude = std::min(magnitude * 10 + (data[at] - '0'), 1LL << 40);
    long long expected = std::clamp(negative ? -magnitude : magnitude, -2147483648LL, 2147483647LL);

    auto text = console::detail::text_input(input.data(), input.size());
    int value = 7;
    int set = console::detail::scan(text, "%d", &value);
    FUZZ_CHECK(set == (number ? 1 : 0), input);
    FUZZ_CHECK(value == (number ? expected : 7), input);
    FUZZ_CHECK(text.pos == (number ? at : start), input);
    FUZZ_CHECK(text.shortfall == !number, input);

    fuzz::expect_every_stream_alike(input, trace);
    return 0;
}
