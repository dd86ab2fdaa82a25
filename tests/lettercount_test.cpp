/*
 * Checks lettercount: after the heading and the prompt, it reports how often the first non-blank
 * byte of the line occurs in that line, ignoring case, with no final line break.
 */
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "\t\t\t --\\conta letras//-- \n\nIntroduza a string: ";

Dialogue count(const std::string &typed, int times, int status = 0) {
    return {typed, head + "\nAparece " + std::to_string(times) + " vezes", status};
}

// In "no line end" the n occurs three times, and input with no newline still ends with status 0.
TEST(Lettercount, FirstNonBlankCharacterCountedWithoutCase) {
    const Dialogue table[] = {
        count("  aAbA\n", 3),    count("Banana bonita\n", 2),
        count("1,1\n", 2),       count(",a,A,\n", 3),
        count("x\n", 1),         count("zZ zZ\nzzzz\n", 4),
        count("no line end", 3),
    };
    expect_dialogues("lettercount", table);
}

TEST(Lettercount, EveryKindOfBlankIsSkipped) {
    const Dialogue table[] = {
        count("\n", 0),   count(" \t \t\n", 0), count("\t\v\f\r q Q\n", 2),
        count("\r\n", 0), count("a\r\n", 1),
    };
    expect_dialogues("lettercount", table);
}

// A byte above 127 matches only itself, so in the first row \xe9, E and e do not count toward
// \xc9.
TEST(Lettercount, BytesFromHighUpMatchOnlyThemselves) {
    const Dialogue table[] = {
        count("\xc9\xe9\xc9 E e\n", 2),
        count("\xe9\xc9\n", 1),
        count("\xff\xff\x7f\n", 2),
        count("\x80\n", 1),
    };
    expect_dialogues("lettercount", table);
}

// At most 999 bytes of the line are counted, and a NUL byte ends the line, so ab\0aa counts only
// the a before the NUL.
TEST(Lettercount, TheLineIsBoundedByItsBuffer) {
    const Dialogue table[] = {
        count(std::string(999, 'a') + "\n", 999),
        count("b" + std::string(998, 'B') + "\n", 999),
        count(std::string(5000, 'c') + "\n", 999),
        count(std::string(998, 'd') + "D" + std::string(4000, 'd') + "\n", 999),
        count(std::string("ab\0aa\n", 6), 1),
        count(std::string("\0aaa\n", 5), 0),
    };
    expect_dialogues("lettercount", table);
}

// Empty input counts 0 and ends with status 1.
TEST(Lettercount, NoLineAtAll) {
    expect_dialogues("lettercount", {count("", 0, 1)});
}

} // namespace
