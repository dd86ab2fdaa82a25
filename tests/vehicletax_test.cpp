/*
 * Checks the vehicletax program. The expected output is rebuilt from the banner, one refusal for
 * each type outside 1 to 4, both questions and the sentence framed by the longer rule. Types 1 to
 * 4 cost 45, 125, 150 or 250 euros at an age up to 4, and 25, 50, 75 or 150 above it. Numbers
 * beyond the int range read as the nearest int.
 */
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const std::string short_rule = "* * * * * * * * * * * * * \n";
const std::string long_rule = "* * * * * * * * * * * * * * * \n";
const std::string head =
    short_rule + "Tipos de veiculo:\n\tTipo 1\n\tTipo 2\n\tTipo 3\n\tTipo 4\n" + short_rule;
const std::string ask_type = "Tipo do veiculo: ";
// The prompt ends without a newline, so the refusal follows it on the same line.
const std::string invalid = ask_type + "INVALIDO!\n";
const std::string ask_age = "Idade do veiculo: ";

// A whole run: the answers typed, how many types were refused first, the
// sentence written and the status.
Dialogue tax(const std::string &typed, int refused, const std::string &sentence, int status = 0) {
    std::string out = head;
    for (int i = 0; i < refused; ++i)
        out += invalid;
    out += ask_type + ask_age + long_rule + "O selo ira custar " + sentence + "\n" + long_rule;
    return {typed, out, status};
}

TEST(Vehicletax, TaxTableByTypeAndAge) {
    const Dialogue table[] = {
        tax("1\n4\n", 0, "45 euros."),
        tax("1\n5\n", 0, "25 euros."),
        tax("2\n0\n", 0, "125 euros."),
        tax("2\n5\n", 0, "50 euros."),
        tax("3\n2\n", 0, "150 euros."),
        tax("3\n99\n", 0, "75 euros."),
        tax("4\n-1\n", 0, "250 euros."),
        tax("4\n10\n", 0, "150 euros."),
        tax("1\n-2147483648\n", 0, "45 euros."),
        tax("1\n2147483647\n", 0, "25 euros."),
        tax("2\n99999999999999\n", 0, "50 euros."),
        tax("2 3\n", 0, "125 euros."),
    };
    expect_dialogues("vehicletax", table);
}

// Answers may share a line: in "7 8 9 1 0" three types are refused, 1 is taken and 0 is the age,
// giving 45 euros.
TEST(Vehicletax, TypesOutsideOneToFourAreRefused) {
    const Dialogue table[] = {
        tax("0\n5\n-1\n2\n3\n", 3, "125 euros."),
        tax("2147483647\n-2147483648\n1\n1\n", 2, "45 euros."),
        tax("99999999999\n-99999999999\n4\n7\n", 2, "150 euros."),
        tax("7\n2\n3\n", 1, "125 euros."),
        tax("7 8 9 1 0", 3, "45 euros."),
    };
    expect_dialogues("vehicletax", table);
}

// Status 1 marks a run where a read failed. For example, "2.5" takes 2 as the type, then ".5" is
// no age, so the age is 0 and the tax is 125 euros.
TEST(Vehicletax, AnswersThatDoNotConvert) {
    const Dialogue table[] = {
        // The type question is not asked again once an answer is no number.
        {"", head + ask_type, 1},
        {"7\nabc\n1\n", head + invalid + ask_type, 1},
        {"-\n", head + ask_type, 1},
        // An age that is no number counts as 0.
        tax("3\nvelho\n", 0, "150 euros.", 1),
        tax("4", 0, "250 euros.", 1),
        tax("2.5\n", 0, "125 euros.", 1),
    };
    expect_dialogues("vehicletax", table);
}

} // namespace
