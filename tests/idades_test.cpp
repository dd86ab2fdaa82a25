/*
 * Checks the group names that Idades writes after its one prompt for each single typed age.
 */
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

Dialogue group(const std::string &typed, const std::string &name, int status = 0) {
    return {typed, "Coloque a idade: \n" + name + "\n", status};
}

// Upper bounds are inclusive: up to 4 is Bebe, up to 10 Crianca, up to 18 Adolescente, up to 50
// Adulto, and anything above is Velho.
TEST(Idades, EachBoundBelongsToTheGroupBelowIt) {
    const Dialogue table[] = {
        group("4\n", "Bebe"),         group("5\n", "Crianca"),      group("10\n", "Crianca"),
        group("11\n", "Adolescente"), group("18\n", "Adolescente"), group("19\n", "Adulto"),
        group("50\n", "Adulto"),      group("51\n", "Velho"),
    };
    expect_dialogues("Idades", table);
}

// Numbers past the int range still fall into the end groups, leading blanks and newlines are
// skipped, and text after the digits is ignored, so 12abc is 12.
TEST(Idades, EveryIntegerHasAGroup) {
    const Dialogue table[] = {
        group("0\n", "Bebe"),
        group("-7\n", "Bebe"),
        group("-2147483648\n", "Bebe"),
        group("-99999999999999999999\n", "Bebe"),
        group("2147483647\n", "Velho"),
        group("99999999999999999999\n", "Velho"),
        group("  \n\t 30 anos\n", "Adulto"),
        group("12abc\n", "Adolescente"),
    };
    expect_dialogues("Idades", table);
}

// Empty input, a lone sign or a leading # reads as age 0, Bebe, and ends with status 1.
TEST(Idades, AnAnswerThatIsNoNumberIsZero) {
    // Followed by plenty of input too, where numbers are read in one pass.
    const std::string plenty(64, '\n');
    const Dialogue table[] = {
        group("", "Bebe", 1),
        group("abc\n", "Bebe", 1),
        group("+\n", "Bebe", 1),
        group("#30\n", "Bebe", 1),
        group("#30\n" + plenty, "Bebe", 1),
        group("+\n" + plenty, "Bebe", 1),
    };
    expect_dialogues("Idades", table);
}

} // namespace
