#include "run_program.h"

#include <gtest/gtest.h>

namespace {

// prompts: how many times the weight was asked for.
Dialogue mean(const std::string &typed, int prompts, const std::string &written, int status = 0) {
    std::string out;
    for (int i = 0; i < prompts; ++i)
        out += "Introduzir o peso:\t";
    return {typed, out + "Media dos pesos introduzidos:\t" + written, status};
}

TEST(Weightavg, MeanOfTheWeightsOfSixtyOrMore) {
    const Dialogue table[] = {
        mean("70\n59.9\n80.5\n-1\n", 4, "75.250000"),
        mean("60\n59.99\n-1\n", 3, "60.000000"),
        mean("0\n-0\n100\n-0.5\n", 4, "100.000000"),
        mean("61 62 63 -1000", 4, "62.000000"),
        mean("150\n149.9\n-1\n", 3, "149.949997"),
        mean("1e+2\n-1\n", 2, "100.000000"),
        mean("1E2\n-1\n", 2, "100.000000"),
        // Upper-case exponents with plenty of input after them too.
        mean("70\n6E1\n-1\n" + std::string(300, ' '), 3, "65.000000"),
        mean("70\n6E+1 6e1 -1" + std::string(300, ' '), 4, "63.333332"),
    };
    expect_dialogues("weightavg", table);
}

TEST(Weightavg, SinglePrecisionShows) {
    const Dialogue table[] = {
        mean("60.1\n-1\n", 2, "60.099998"),
        mean("59.9999999\n-1\n", 2, "60.000000"),
        // The sum stops growing once a weight is below half its spacing.
        mean("16777216 1e30 -1\n", 3, "500000007523733109938344427520.000000"),
        mean("3.4028234e38 1e38 -1", 3, "inf"),
        mean("3e38\n3e38\n-1\n", 3, "inf"),
        // An exponent beyond 32 bits that must not wrap round to a small one.
        mean("1e3000000000\n-1\n", 2, "inf"),
        mean("1e4294967297\n-1\n", 2, "inf"),
        // A rounding that carries into the next power of two.
        mean("127.999999\n-1\n", 2, "128.000000"),
        // Between two floats, nearer the lower.
        mean("16777216.7\n-1\n", 2, "16777216.000000"),
        // Beyond the largest float: infinite, and the list goes on.
        mean("4e38\n70\n-1\n", 3, "inf"),
        mean("3.5e38\n70\n-1\n", 3, "inf"),
        // An exact tie between two floats, written with 133 digits: to even.
        mean("16777217." + std::string(125, '0') + "\n-1\n", 2, "16777216.000000"),
    };
    expect_dialogues("weightavg", table);
}

TEST(Weightavg, NoWeightToAverageIsNotANumber) {
    const Dialogue table[] = {
        mean("-1\n", 1, "nan"),
        mean("10\n59.99\n-1\n", 3, "nan"),
        mean("", 1, "nan", 1),
    };
    expect_dialogues("weightavg", table);
}

TEST(Weightavg, AWeightThatIsNoNumberEndsTheList) {
    // Followed by plenty of input too, where numbers are read in one pass.
    const std::string plenty(300, ' ');
    const Dialogue table[] = {
        mean("70\n#80\n-1\n", 2, "70.000000", 1),
        mean("70\n#80\n-1\n" + plenty, 2, "70.000000", 1),
        mean("70\n.\n80\n-1\n" + plenty, 2, "70.000000", 1),
        mean("70\n-.\n80\n-1\n" + plenty, 2, "70.000000", 1),
        mean("70kg\n", 2, "70.000000", 1),
        mean("70\n80", 3, "75.000000", 1),
        mean("70\n.\n80\n-1\n", 2, "70.000000", 1),
        mean("65\n1e+x\n", 3, "65.000000", 1),
        // A byte just past '9' ends a number, with plenty of input after it.
        mean("70\n65:5\n-1\n" + plenty, 3, "67.500000", 1),
        mean("70\n65/5\n-1\n" + plenty, 3, "67.500000", 1),
        mean("inf\n-1\n", 1, "nan", 1),
    };
    expect_dialogues("weightavg", table);
}

} // namespace
