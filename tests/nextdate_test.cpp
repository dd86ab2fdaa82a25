/*
 * Checks nextdate, which reads day/month/year and writes the following date with day and month
 * padded to two characters and the year unpadded, always with status 0. The cases fix these rules:
 * there are no leap years, so 29/2/2020 becomes 30/2/2020; 28/2 rolls into March, while 30/2 only
 * becomes 31/2; day 30, and 31/4 too, ends months 4, 6, 9 and 11; day 31 ends the other months;
 * and only month 12 rolls over into the next year.
 */
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const std::string ask = "Introduza a data (dd/mm/aaaa): ";

Dialogue next(const std::string &typed, const std::string &written) {
    return {typed, ask + "Data seguinte: " + written + "\n", 0};
}

TEST(Nextdate, MonthEndsWithoutLeapYears) {
    expect_dialogues("nextdate", {
                                     next("28/2/2023\n", " 1/ 3/2023"),
                                     next("29/2/2020\n", "30/ 2/2020"),
                                     next("30/4/2023\n", " 1/ 5/2023"),
                                     next("30/6/2023\n", " 1/ 7/2023"),
                                     next("30/9/2023\n", " 1/10/2023"),
                                     next("30/11/2023\n", " 1/12/2023"),
                                     next("30/1/2023\n", "31/ 1/2023"),
                                     next("30/2/2023\n", "31/ 2/2023"),
                                     next("30/12/2023\n", "31/12/2023"),
                                     next("30/5/2023\n", "31/ 5/2023"),
                                     next("28/1/2023\n", "29/ 1/2023"),
                                     next("10/2/2023\n", "11/ 2/2023"),
                                     next("31/12/2022\n", " 1/ 1/2023"),
                                     next("31/1/2023\n", " 1/ 2/2023"),
                                     next("31/4/2023\n", " 1/ 5/2023"),
                                     next("28/3/2023\n", "29/ 3/2023"),
                                     next("15/10/2023\n", "16/10/2023"),
                                 });
}

// Month 13 and month 0 end at day 31, like January, negative days simply step up by one, and a
// leading + is accepted.
TEST(Nextdate, FieldsOutsideTheCalendarAdvanceByTheSameRule) {
    expect_dialogues("nextdate",
                     {
                         next("31/13/2023\n", " 1/14/2023"),
                         next("31/0/2023\n", " 1/ 1/2023"),
                         next("0/0/0\n", " 1/ 0/0"),
                         next("-5/5/2023\n", "-4/ 5/2023"),
                         next("-2147483648/-1/-2147483648\n", "-2147483647/-1/-2147483648"),
                         next("+5/+6/+7\n", " 6/ 6/7"),
                     });
}

// Adding one wraps past 2147483647 to -2147483648, and a number beyond the int range is first read
// as the nearest bound: 99999999999 becomes 2147483647 and then wraps.
TEST(Nextdate, AdditionsWrapAndHugeNumbersSaturate) {
    expect_dialogues("nextdate", {
                                     next("2147483647/1/2023\n", "-2147483648/ 1/2023"),
                                     next("99999999999/1/2023\n", "-2147483648/ 1/2023"),
                                     next("31/2147483647/5\n", " 1/-2147483648/5"),
                                     next("31/12/2147483647\n", " 1/ 1/-2147483648"),
                                     next("31/12/-99999999999999999999999\n", " 1/ 1/-2147483647"),
                                 });
}

// A field that cannot be read leaves itself and every later field 0: in "1 /3/2023" the blank
// before the / stops the read and gives 2/0/0. Blanks and newlines before a number are skipped,
// text after the year is ignored, and 30/4 with no year still rolls over to 1/5/0.
TEST(Nextdate, ReadStopsWhereTheFormatNoLongerMatches) {
    expect_dialogues("nextdate", {
                                     next("1/ 3/2023\n", " 2/ 3/2023"),
                                     next("1 /3/2023\n", " 2/ 0/0"),
                                     next("\n\n28/\n2/\n 2023\n", " 1/ 3/2023"),
                                     next("28/2/2023 ignored\nand this\n", " 1/ 3/2023"),
                                     next("5/-/7\n", " 6/ 0/0"),
                                     next("5.3/4/2023\n", " 6/ 0/0"),
                                     next("abc\n", " 1/ 0/0"),
                                     next("", " 1/ 0/0"),
                                     next("30/4", " 1/ 5/0"),
                                     next("28/2/2023", " 1/ 3/2023"),
                                     next("\xff\x80/1/1\n", " 1/ 0/0"),
                                 });
}

} // namespace
