// "%d/%d/%d": each slash must follow its number at once; the read stops at
// the first mismatch with the later targets unchanged; a text and a
// buffer, refilled three bytes at a time or holding it all, read alike.
#include "fuzz.h"

#include <algorithm>

namespace {

struct Read {
    int set = 0;
    int d = 0, m = 0, a = 0;
    std::size_t pos = 0;
};

// The rules of the format, one character at a time.
Read model(const std::string &input) {
    Read r;
    std::size_t at = 0;
    int *targets[] = {&r.d, &r.m, &r.a};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (at >= input.size() || input[at] != '/')
                break;
            ++at;
        }
        while (at < input.size() && fuzz::blank(static_cast<unsigned char>(input[at])))
            ++at;
        std::size_t digits = at + (at < input.size() && (input[at] == '-' || input[at] == '+'));
        if (digits >= input.size() || !fuzz::digit(static_cast<unsigned char>(input[digits])))
            break;
        long long magnitude = 0;
        std::size_t end = digits;
        for (; end < input.size() && fuzz::digit(static_cast<unsigned char>(input[end])); ++end)
            magnitude = std::min(magnitude * 10 + (input[end] - '0'), 1LL << 40);
        *targets[k] = static_cast<int>(
            std::clamp(input[at] == '-' ? -magnitude : magnitude, -2147483648LL, 2147483647LL));
        at = end;
        ++r.set;
    }
    r.pos = at;
    return r;
}

Read run(console::detail::Input &in) {
    Read r;
    r.set = console::detail::scan(in, "%d/%d/%d", &r.d, &r.m, &r.a);
    r.pos = in.pos;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    Read expected = model(input);

    auto text = console::detail::text_input(input.data(), input.size());
    Read got = run(text);
    FUZZ_CHECK(got.set == expected.set, input);
    FUZZ_CHECK(got.d == expected.d && got.m == expected.m && got.a == expected.a, input);
    FUZZ_CHECK(got.pos == expected.pos, input);
    FUZZ_CHECK(text.shortfall == (expected.set < 3), input);

    auto same = [&](const Read &other) {
        return other.set == got.set && other.d == got.d && other.m == got.m && other.a == got.a;
    };
    streams::ThroughSource through_source(input);
    FUZZ_CHECK(same(run(through_source.in)), input);
    streams::ThroughSource whole(input, input.size() + 16); // the one-pass paths
    FUZZ_CHECK(same(run(whole.in)), input);
    auto again = console::detail::text_input(input.data(), input.size());
    run(again);
    std::string rest = streams::unread(again);
    FUZZ_CHECK(rest == streams::unread(through_source.in), input);
    FUZZ_CHECK(rest == streams::unread(whole.in), input);
    return 0;
}
