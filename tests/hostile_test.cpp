// Whatever a user or a script pipes in, every program ends in time, by
// itself, with status 0 or 1 and nothing on standard error (where a
// sanitizer would report). Built with the sanitizer preset, this runs every
// program under AddressSanitizer and UndefinedBehaviorSanitizer.
#include "run_program.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Program {
    const char *name;
    std::vector<std::string> dialogues; // ordinary runs, one answer a line
    bool always_zero;                   // the status is 0 whatever was read
};

const Program programs[] = {
    {"nextdate", {"28/2/2023\n", "31/12/2022\n"}, true},
    {"vehicletax", {"7\n2\n3\n", "0\n5\n-1\n4\n10\n"}, false},
    {"Idades", {"30\n", "-4\n"}, false},
    {"weightavg", {"70\n59.9\n80.5\n-1\n", "60.1\n-0.5\n"}, false},
    {"fivemeans", {"10\n20\n30\n40\n50\n", "-1 0 0 0 0\n"}, false},
    {"polygon", {"4\n5\n", "3\n10\n", "5\n", "6\n1\n"}, true},
    {"lettercount", {"  aAbA\n", "1,1\n"}, false},
};

// Text that is not a number, or is one only in part, or is far too large.
// (Built with append: g++ 12 warns wrongly of overlapping copies in
// "text" + std::string(...) once it inlines this.)
std::vector<std::string> hostile_pieces() {
    std::vector<std::string> pieces = {"abc",
                                       "-",
                                       "+",
                                       ".",
                                       "-.",
                                       "+.",
                                       "1e",
                                       "1e+",
                                       "1e-x",
                                       "e5",
                                       "--1",
                                       "+-1",
                                       "0x1p3",
                                       "inf",
                                       "nan",
                                       "1/",
                                       "/",
                                       "//",
                                       "1 /2",
                                       "12abc",
                                       "3.7",
                                       "\r\n",
                                       "\n\n\n",
                                       "\t\v\f\r ",
                                       std::string(1, '\0'),
                                       std::string("\0\0\n", 3),
                                       "\x80\xff\xe9\xc9",
                                       "\xff",
                                       "2147483648",
                                       "-2147483649",
                                       std::string(400, '9'),
                                       std::string("-").append(400, '9'),
                                       std::string("0.").append(400, '0').append("1"),
                                       std::string("1e").append(50, '9'),
                                       std::string("1e-").append(50, '9'),
                                       std::string(5000, 'a'),
                                       std::string(100000, ' '),
                                       std::string(3000, '7') + "\n"};
    return pieces;
}

std::vector<std::string> hostile_inputs(const Program &p) {
    std::vector<std::string> inputs;
    const auto pieces = hostile_pieces();
    for (const auto &d : p.dialogues) {
        // The input ending at every point of an ordinary dialogue.
        for (std::size_t n = 0; n <= d.size(); ++n)
            inputs.push_back(d.substr(0, n));
        // CR LF line ends.
        std::string crlf;
        for (char c : d)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        inputs.push_back(crlf);
        // Each answer in turn replaced by a hostile piece.
        std::vector<std::string> answers;
        for (std::size_t at = 0, end; at < d.size(); at = end + 1) {
            end = d.find('\n', at);
            answers.push_back(d.substr(at, end - at));
        }
        for (std::size_t k = 0; k < answers.size(); ++k) {
            for (const auto &piece : pieces) {
                std::string input;
                for (std::size_t j = 0; j < answers.size(); ++j)
                    input += (j == k ? piece : answers[j]) + "\n";
                inputs.push_back(input);
            }
        }
    }
    // Pieces alone, and random mixtures of pieces, numbers and separators.
    for (const auto &piece : pieces)
        inputs.push_back(piece);
    std::mt19937 random(2026);
    const char *small[] = {"1",  "2", "3", "4", "5",  "6",  "60",
                           "-1", "0", "/", " ", "\n", "31", "12"};
    for (int i = 0; i < 60; ++i) {
        std::string input;
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            input += random() % 3 == 0 ? pieces[random() % pieces.size()]
                                       : std::string(small[random() % std::size(small)]);
        inputs.push_back(input);
    }
    return inputs;
}

void PrintTo(const Program &p, std::ostream *os) {
    *os << p.name;
}

class Hostile : public testing::TestWithParam<Program> {};

TEST_P(Hostile, EveryInputEndsCleanly) {
    const Program &p = GetParam();
    auto inputs = hostile_inputs(p);
    RecordProperty("inputs", static_cast<int>(inputs.size()));
    for (const auto &input : inputs) {
        Outcome run = run_program(p.name, input, Stdout::pipe, 20000);
        std::string shown = input.substr(0, 80);
        ASSERT_FALSE(run.timed_out) << p.name << " on \"" << shown << "\"";
        ASSERT_EQ(run.signal, 0) << p.name << " on \"" << shown << "\"";
        if (p.always_zero)
            ASSERT_EQ(run.status, 0) << p.name << " on \"" << shown << "\"";
        else
            ASSERT_TRUE(run.status == 0 || run.status == 1) << p.name << " on \"" << shown << "\"";
        ASSERT_EQ(run.err, "") << p.name << " on \"" << shown << "\"";
    }
}

// A standard input that cannot be read at all, a folder ("< /") or closed
// ("<&-"), ends like an empty one.
TEST(UnusableInput, AFolderOrAClosedInputIsAnEmptyOne) {
    const struct {
        const char *name;
        std::string output; // as for an empty input, with status 1
    } readers[] = {
        {"Idades", "Coloque a idade: \nBebe\n"},
        {"lettercount", "\t\t\t --\\conta letras//-- \n\nIntroduza a string: \nAparece 0 vezes"},
    };
    for (const auto &p : readers) {
        for (Stdin from : {Stdin::folder, Stdin::closed}) {
            SCOPED_TRACE(p.name);
            SCOPED_TRACE(from == Stdin::folder ? "from a folder" : "closed");
            Outcome run = run_program(p.name, "", Stdout::pipe, 10000, from);
            EXPECT_EQ(run.out, p.output);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, Hostile, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<Program> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
