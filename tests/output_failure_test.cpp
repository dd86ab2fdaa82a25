// A program whose output cannot be written must say so and fail, never end
// as if it had succeeded.
#include "run_program.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Program {
    const char *name;
    const char *input; // a whole ordinary dialogue
};

const Program programs[] = {
    {"nextdate", "28/2/2023\n"},   {"vehicletax", "7\n2\n3\n"},  {"Idades", "30\n"},
    {"weightavg", "70\n80\n-1\n"}, {"fivemeans", "1 2 3 4 5\n"}, {"polygon", "4\n5\n"},
    {"lettercount", "aAbA\n"},
};

TEST(OutputFailure, UnwritableOutputGivesStatusOneAndAMessage) {
    const struct {
        Stdout to;
        std::string reason;
    } failures[] = {{Stdout::dev_full, "No space left on device"},
                    {Stdout::closed, "Bad file descriptor"}};
    for (const auto &p : programs) {
        for (const auto &f : failures) {
            SCOPED_TRACE(std::string(p.name) + ": " + f.reason);
            Outcome run = run_program(p.name, p.input, f.to);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::string(p.name) + ": write error: " + f.reason + "\n");
        }
    }
}

// A reader that stops early (as `| head -c 1` does) is no error to report:
// the program ends quietly, killed by SIGPIPE or, where that is ignored (and
// on Windows, which has no signals), with status 1, and never as if its whole
// output had been delivered.
TEST(OutputFailure, ReaderThatGoesAwayEndsTheProgramQuietly) {
    std::string types;
    for (int i = 0; i < 100000; ++i)
        types += "7\n";
    std::string weights;
    for (int i = 0; i < 100000; ++i)
        weights += "70\n";
    const Program long_dialogues[] = {{"vehicletax", types.c_str()},
                                      {"weightavg", weights.c_str()}};
    for (const auto &p : long_dialogues) {
        SCOPED_TRACE(p.name);
        Outcome killed = run_program(p.name, p.input, Stdout::reader_gone);
        if (programs_on_windows())
            EXPECT_EQ(killed.status, 1);
        else
            EXPECT_EQ(killed.signal, SIGPIPE);
        EXPECT_EQ(killed.err, "");
        Outcome ignored = run_program(p.name, p.input, Stdout::reader_gone_sigpipe_ignored);
        EXPECT_EQ(ignored.status, 1);
        EXPECT_EQ(ignored.err, "");
    }
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        for (Stdout mode : {Stdout::reader_gone, Stdout::reader_gone_sigpipe_ignored}) {
            Outcome run = run_program(p.name, p.input, mode);
            EXPECT_FALSE(run.timed_out);
            EXPECT_EQ(run.err, "");
        }
    }
}

} // namespace
