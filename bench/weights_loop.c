/* The weight dialogue written for one job alone, as fast as we know how: the
 * yardstick for weightavg on a file of one short decimal a line. It writes
 * the same bytes as weightavg for such a file.
 *
 * Standard input is read in 1 MiB blocks. Line ends are found 32 bytes at a
 * time (two SSE2 compares and a movemask), so each number's start is known
 * from the mask, never from the conversion of the one before. A number of at
 * most 8 characters is converted from one unaligned 8-byte load: the point is
 * found with the zero-byte trick and taken out by shifts, the digits are
 * checked in one test, right-aligned by a shift and combined with three
 * multiplications, with no branch on the number's length; the value is one
 * single-precision division of the digits (below 2^24) by an exact power of
 * ten, which is correctly rounded. Anything else goes to strtof. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define BLOCK (1 << 20)

static char input[BLOCK + 64];
static char output[1 << 16];
static size_t output_used;

static void flush(void) {
    size_t done = 0;
    while (done < output_used) {
        ssize_t n = write(1, output + done, output_used - done);
        if (n <= 0)
            exit(1);
        done += (size_t)n;
    }
    output_used = 0;
}

static void put(const char *text, size_t size) {
    if (output_used + size > sizeof output)
        flush();
    memcpy(output + output_used, text, size);
    output_used += size;
}

static const float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};

/* The value of the length characters at p, or strtof's where they are not
 * a plain decimal of at most 8 characters below 2^24. */
static float convert(const char *p, size_t length) {
    if (length >= 1 && length <= 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        uint64_t keep = ~0ull >> (64 - 8 * length);
        w &= keep;
        uint64_t x = (w ^ 0x2e2e2e2e2e2e2e2eull) & keep;
        x |= ~keep & 0x0101010101010101ull; /* bytes past the end are no point */
        uint64_t point = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
        unsigned at = point ? (unsigned)__builtin_ctzll(point) / 8 : 7;
        uint64_t below = (1ull << (8 * at)) - 1;
        uint64_t taken = (w & below) | ((w >> 8) & ~below);
        size_t digits = point ? length - 1 : length;
        int decimals = point ? (int)(digits - at) : 0;
        w = point ? taken : w;
        if (digits == 0)
            goto general;
        uint64_t filled = w | (0x3030303030303030ull & ~(~0ull >> (64 - 8 * digits)));
        int valid = ((filled & 0xf0f0f0f0f0f0f0f0ull) |
                     (((filled + 0x0606060606060606ull) & 0xf0f0f0f0f0f0f0f0ull) >> 4)) ==
                    0x3333333333333333ull;
        uint64_t d = (filled - 0x3030303030303030ull) << (8 * (8 - digits));
        d = d * 10 + (d >> 8);
        d = (((d & 0x000000ff000000ffull) * (100 + (1000000ull << 32))) +
             (((d >> 16) & 0x000000ff000000ffull) * (1 + (10000ull << 32)))) >>
            32;
        if (valid && d <= (1u << 24))
            return (float)d / powers[decimals];
    }
general:;
    char text[64];
    size_t n = length < sizeof text - 1 ? length : sizeof text - 1;
    memcpy(text, p, n);
    text[n] = '\0';
    return strtof(text, NULL);
}

int main(void) {
    static const char prompt[] = "Introduzir o peso:\t";
    float sum = 0;
    int count = 0;
    size_t kept = 0;
    int done = 0;
    while (!done) {
        ssize_t got = read(0, input + kept, BLOCK - kept);
        if (got <= 0)
            break;
        size_t end = kept + (size_t)got;
        memset(input + end, 0, 64);
        size_t start = 0;
        for (size_t block = 0; block < end && !done; block += 32) {
            uint32_t ends;
#if defined(__SSE2__)
            __m128i newline = _mm_set1_epi8('\n');
            __m128i a = _mm_loadu_si128((const __m128i *)(input + block));
            __m128i b = _mm_loadu_si128((const __m128i *)(input + block + 16));
            ends = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(a, newline)) |
                   (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(b, newline)) << 16;
#else
            ends = 0;
            for (int i = 0; i < 32; ++i)
                ends |= (uint32_t)(input[block + i] == '\n') << i;
#endif
            if (block + 32 > end)
                ends &= (uint32_t)((1ull << (end - block)) - 1);
            while (ends) {
                size_t line_end = block + (size_t)__builtin_ctz(ends);
                ends &= ends - 1;
                float peso = convert(input + start, line_end - start);
                start = line_end + 1;
                put(prompt, sizeof prompt - 1);
                if (peso >= 60) {
                    count++;
                    sum += peso;
                }
                if (peso < 0) {
                    done = 1;
                    break;
                }
            }
        }
        kept = end - start;
        memmove(input, input + start, kept);
    }
    char text[128];
    int n = snprintf(text, sizeof text, "Media dos pesos introduzidos:\t%f",
                     (double)(float)((double)sum / count));
    put(text, (size_t)n);
    flush();
    return 0;
}
