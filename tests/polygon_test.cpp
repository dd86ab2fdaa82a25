/*
 * Checks the polygon program end to end: each table row types some input and compares the exact
 * output, with status 0. The program asks for a number of sides and names a pentagon at once. For
 * three, four or six sides it asks for a side length. It then prints a triangle's perimeter or a
 * square's area in 32-bit arithmetic, and for six sides it prints nothing more. Any other count
 * gets "Nao ha dados!".
 */
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const std::string ask_sides = "N. de lados: ";
const std::string ask_side = "Medida de cada lado: ";

Dialogue triangle(const std::string &typed, const std::string &perimeter) {
    return {typed, ask_sides + ask_side + "Triangulo\nO seu perimetro e de " + perimeter + "\n", 0};
}

Dialogue square(const std::string &typed, const std::string &area) {
    return {typed, ask_sides + ask_side + "Quadrado\nA sua area e de " + area + "\n", 0};
}

// Only the sides question is shown, since no side length is asked for.
Dialogue no_data(const std::string &typed) {
    return {typed, ask_sides + "Nao ha dados!\n", 0};
}

TEST(Polygon, FiguresByNumberOfSides) {
    const Dialogue table[] = {
        {"5\n", ask_sides + "Pentagono\n", 0},
        {"5\n10\n", ask_sides + "Pentagono\n", 0},
        {"6\n10\n", ask_sides + ask_side, 0},
        triangle("3\n10\n", "30"),
        square("4\n5\n", "25"),
        square("4 5\n", "25"),
        no_data("2\n"),
        no_data("7\n"),
        no_data("0\n"),
        no_data("-3\n"),
        no_data("-2147483648\n"),
        no_data("2147483647\n"),
        no_data("99999999999999\n"),
    };
    expect_dialogues("polygon", table);
}

// Example: 46341 squared is 2147488281, and less 2^32 that is -2147479015. A side beyond the int
// range reads as 2147483647, so 99999999999 gives the same perimeter.
TEST(Polygon, ProductsWrapIn32Bits) {
    const Dialogue table[] = {
        square("4\n-4\n", "16"),
        triangle("3\n-4\n", "-12"),
        triangle("3\n0\n", "0"),
        square("4\n0\n", "0"),
        square("4\n65536\n", "0"),
        square("4\n46341\n", "-2147479015"),
        triangle("3\n1000000000\n", "-1294967296"),
        triangle("3\n2147483647\n", "2147483645"),
        triangle("3\n99999999999\n", "2147483645"),
        square("4\n-2147483648\n", "0"),
    };
    expect_dialogues("polygon", table);
}

// An answer that is no number, or no answer at all, counts as 0.
TEST(Polygon, AnswersThatAreNoNumberAreZero) {
    const Dialogue table[] = {
        no_data(""),
        no_data("tres\n"),
        triangle("3\n", "0"),
        square("4\nabc\n", "0"),
        {"6", ask_sides + ask_side, 0},
    };
    expect_dialogues("polygon", table);
}

} // namespace
