/*
 * Checks fivemeans through tables of dialogues, each pairing what is typed with the whole expected
 * output and exit status. Every expected mean is the running sum of the values read so far divided
 * by five, with two decimals: 10 20 30 40 50 sums to 10, 30, 60, 100, 150 and so gives 2.00 up to
 * 30.00.
 */
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

// All five prompts come before the first mean, with no line break among them.
const std::string asks = "Insira valor: Insira valor: Insira valor: Insira valor: Insira valor: ";

Dialogue means(const std::string &typed, const std::string (&lines)[5], int status = 0) {
    std::string out = asks;
    for (const auto &l : lines)
        out += "Media: " + l + "\n";
    return {typed, out, status};
}

TEST(Fivemeans, RunningSumsOverFive) {
    const Dialogue table[] = {
        means("10\n20\n30\n40\n50\n", {"2.00", "6.00", "12.00", "20.00", "30.00"}),
        means("7 7 7 7 7", {"1.40", "2.80", "4.20", "5.60", "7.00"}),
        means("-1 0 0 0 0", {"-0.20", "-0.20", "-0.20", "-0.20", "-0.20"}),
        means("3 -3 0 0 0", {"0.60", "0.00", "0.00", "0.00", "0.00"}),
    };
    expect_dialogues("fivemeans", table);
}

// Each step rounds the exact sum of the float total and the new integer once: 16777218 plus
// 16777217 is 33554435, which rounds to 33554436 and gives a mean of 6710887.00. Turning 16777217
// into a float first would give 33554432 and 6710886.50.
TEST(Fivemeans, SumsAreRoundedOnceToSinglePrecision) {
    // 99999999999 lies beyond the int range, reads as 2147483647 and so matches the first row.
    const Dialogue table[] = {
        means("2147483647 2147483647 2147483647 2147483647 2147483647",
              {"429496736.00", "858993472.00", "1288490240.00", "1717986944.00", "2147483648.00"}),
        means("-2147483648 -2147483648 -2147483648 -2147483648 -2147483648",
              {"-429496736.00", "-858993472.00", "-1288490240.00", "-1717986944.00",
               "-2147483648.00"}),
        means("16777216 1 1 1 1",
              {"3355443.25", "3355443.25", "3355443.25", "3355443.25", "3355443.25"}),
        means("16777218 16777217 0 0 0",
              {"3355443.50", "6710887.00", "6710887.00", "6710887.00", "6710887.00"}),
        means("99999999999 0 0 0 0",
              {"429496736.00", "429496736.00", "429496736.00", "429496736.00", "429496736.00"}),
    };
    expect_dialogues("fivemeans", table);
}

// Reading stops at the first value that is no whole number (the .7 of 3.7, the x, the #) or at the
// end of the input; every later mean repeats the last sum and the status is 1, with 64 trailing
// blanks or without.
TEST(Fivemeans, AValueThatIsNoNumberLeavesTheRestZero) {
    const Dialogue table[] = {
        means("3.7 1 1 1 1", {"0.60", "0.60", "0.60", "0.60", "0.60"}, 1),
        means("5 x 5 5 5", {"1.00", "1.00", "1.00", "1.00", "1.00"}, 1),
        means("", {"0.00", "0.00", "0.00", "0.00", "0.00"}, 1),
        means("1\n2\n", {"0.20", "0.60", "0.60", "0.60", "0.60"}, 1),
        means("1\n#5\n5\n5\n5\n", {"0.20", "0.20", "0.20", "0.20", "0.20"}, 1),
        means("1\n#5\n5\n5\n5\n" + std::string(64, ' '), {"0.20", "0.20", "0.20", "0.20", "0.20"},
              1),
    };
    expect_dialogues("fivemeans", table);
}

} // namespace
