// Each program driven as another program would drive it: every answer is
// sent only once the prompt asking for it has arrived through the pipe.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

TEST(Conversation, NextdateShowsItsPromptBeforeReading) {
    const Step steps[] = {{"Introduza a data (dd/mm/aaaa): ", "28/"}, {"", "2/2023\n"}};
    Outcome run = converse("nextdate", steps, std::size(steps));
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, "Data seguinte:  1/ 3/2023\n");
    EXPECT_EQ(run.status, 0);
}

} // namespace
