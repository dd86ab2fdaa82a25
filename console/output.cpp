/*
 * Buffers the console's output and writes it through the os layer, and formats print's small
 * subset of conversions: %d, %f with optional width and precision, and %%. flush_output hands the
 * whole buffer to write_all. write_all ends the process with status 1 when a write fails, telling
 * nothing when the reader has gone and one line on standard error otherwise. write_through flushes
 * first, so earlier output keeps its place ahead of the new bytes.
 */
#include "console.h"
#include "decimal.h"
#include "input.h"
#include "os.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <initializer_list>

namespace console {
namespace {

void write_all(const char *bytes, std::size_t size) {
    os::WriteError error{};
    if (os::write_output(bytes, size, error))
        return;
    // A reader that has gone away wants no more and needs no message. Any
    // other failure gets one whole line, however long the program's name (a
    // file name holds up to 255 bytes, a Windows path up to 260).
    if (!error.reader_gone) {
        char message[1024];
        std::size_t used = 0;
        // Each part is copied only while used stays below 1023, so the newline added after the
        // loop always fits, even when the text is cut short.
        for (const char *part : {os::program_name(), ": write error: ", error.reason})
            for (; *part != '\0' && used < sizeof message - 1; ++part)
                message[used++] = *part;
        message[used++] = '\n';
        os::write_error(message, used);
    }
    os::exit_now(1);
}

void pad(int width, std::size_t length) {
    for (auto n = static_cast<std::size_t>(width > 0 ? width : 0); n > length; --n)
        put(' ');
}

void write_int(int value, int width) {
    char digits[12];
    char *start = digits + sizeof digits;
    // The negation happens in unsigned arithmetic, so INT_MIN works: -2147483648 becomes
    // 2147483648. With a 32-bit int, that is 10 digits plus a sign, which fits in 12 bytes.
    auto magnitude = static_cast<unsigned>(value);
    if (value < 0)
        magnitude = 0u - magnitude;
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--start = '-';
    auto length = static_cast<std::size_t>(digits + sizeof digits - start);
    pad(width, length);
    write(start, length);
}

void write_real(double value, int precision, int width) {
    char text[detail::fixed_text_size];
    const char *shown = text;
    std::size_t length;
    if (std::isnan(value)) {
        shown = "nan";
        length = 3;
    } else if (std::isinf(value)) {
        shown = value < 0 ? "-inf" : "inf";
        length = std::strlen(shown);
    } else {
        // Precision is clamped to fixed_precision_limit before format_fixed writes into text,
        // which is sized fixed_text_size.
        int digits =
            precision > detail::fixed_precision_limit ? detail::fixed_precision_limit : precision;
        length = detail::format_fixed(value, digits, text);
    }
    pad(width, length);
    write(shown, length);
}

// Output still buffered when main returns is written on the way out, and a
// failure there still ends the program with status 1.
struct FlushAtExit {
    // Runs during static destruction, after main has returned.
    ~FlushAtExit() {
        detail::flush_output();
        os::dialogue_ended();
    }
} flush_at_exit;

} // namespace

char detail::output[output_size];
std::size_t detail::output_used = 0;

void detail::flush_output() {
    std::size_t size = output_used;
    output_used = 0;
    write_all(output, size);
}

void detail::write_through(const char *bytes, std::size_t size) {
    flush_output();
    // A block larger than the whole buffer is written directly; anything smaller goes through the
    // emptied buffer.
    if (size > output_size)
        write_all(bytes, size);
    else
        console::write(bytes, size);
}

void print(const char *format, ...) {
    std::va_list values;
    va_start(values, format);
    for (const char *f = format; *f != '\0';) {
        if (*f != '%') {
            std::size_t literal = std::strcspn(f, "%");
            write(f, literal);
            f += literal;
            continue;
        }
        ++f;
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        int precision = 6;
        // "%5.2f" gives width 5 and precision 2; a '.' with no digits after it, as in "%.f", gives
        // precision 0.
        if (*f == '.') {
            precision = 0;
            while (*++f >= '0' && *f <= '9')
                precision = precision * 10 + (*f - '0');
        }
        if (*f == 'd')
            write_int(va_arg(values, int), width);
        else if (*f == 'f')
            write_real(va_arg(values, double), precision, width);
        else if (*f == '%')
            put('%');
        else
            break;
        ++f;
    }
    va_end(values);
}

} // namespace console
