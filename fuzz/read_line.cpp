// Line reads: never more than the buffer holds, the rest of a long line
// dropped, the line end taken with a return just before it, and a text and a
// refilled buffer read alike.
#include "fuzz.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    // A small buffer as well as the programs' own, so long lines are common.
    for (int capacity : {1000, 8}) {
        auto text = console::detail::text_input(input.data(), input.size());
        streams::ThroughSource through_source(input);
        std::size_t at = 0;
        for (;;) {
            char line[1000];
            char through[1000];
            std::memset(line, '?', sizeof line);
            bool got = console::detail::read_line(text, line, capacity);
            bool got_through = console::detail::read_line(through_source.in, through, capacity);
            FUZZ_CHECK(got == (at < size), input);
            FUZZ_CHECK(got_through == got, input);
            if (!got) {
                FUZZ_CHECK(line[0] == '\0', input);
                break;
            }
            std::size_t end = input.find('\n', at);
            if (end == std::string::npos)
                end = size;
            std::size_t length = end - at;
            if (end < size && length > 0 && input[end - 1] == '\r')
                --length;
            std::size_t kept = std::min(length, static_cast<std::size_t>(capacity - 1));
            FUZZ_CHECK(std::memcmp(line, input.data() + at, kept) == 0 && line[kept] == '\0',
                       input);
            FUZZ_CHECK(std::memcmp(through, line, kept + 1) == 0, input);
            at = end < size ? end + 1 : size;
            FUZZ_CHECK(text.pos == at, input);
        }
    }
    return 0;
}
