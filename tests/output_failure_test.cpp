// A program whose output cannot be written must say so and fail, never end
// as if it had succeeded.
#include "run_program.h"

#include <gtest/gtest.h>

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

TEST(OutputFailure, FullDeviceGivesStatusOneAndAMessage) {
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        Outcome run = run_program(p.name, p.input, Stdout::dev_full);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(p.name) + ": write error: No space left on device\n");
    }
}

TEST(OutputFailure, ClosedOutputGivesStatusOneAndAMessage) {
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        Outcome run = run_program(p.name, p.input, Stdout::closed);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(p.name) + ": write error: Bad file descriptor\n");
    }
}

} // namespace
