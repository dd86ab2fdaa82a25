// A program whose output cannot be written must say so and fail, never end
// as if it had succeeded.
#include "run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <vector>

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
    struct Failure {
        Stdout to;
        std::string reason;
    };
    std::vector<Failure> failures = {{Stdout::dev_full, "No space left on device"}};
    // Node puts /dev/null in place of a standard descriptor that it finds
    // closed, before any code of the program runs: there, as for "> /dev/null",
    // the output is written to nothing.
    if (!programs_under_node())
        failures.push_back({Stdout::closed, "Bad file descriptor"});
    // Failures that only a POSIX system can stage, each with its own words.
    if (!programs_on_windows())
        failures.insert(failures.end(),
                        {{Stdout::file_too_large, "File too large"},
                         {Stdout::sealed_file, "Operation not permitted"},
                         {Stdout::unconnected_socket, "Transport endpoint is not connected"}});
    for (const auto &p : programs) {
        for (const auto &f : failures) {
            SCOPED_TRACE(std::string(p.name) + ": " + f.reason);
            Outcome run = run_program(p.name, p.input, f.to);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::string(p.name) + ": write error: " + f.reason + "\n");
        }
    }
}

// A write that succeeds in part and then fails is still a failure: the file
// holds exactly the bytes that fitted, the rest is reported lost.
TEST(OutputFailure, AWriteThatFailsPartWayIsStillAFailure) {
    if (programs_on_windows())
        GTEST_SKIP() << "file-size limits are a POSIX system's";
    const std::string date = "Introduza a data (dd/mm/aaaa): Data seguinte:  1/ 3/2023\n";
    std::string weights;
    std::string prompts;
    for (int i = 0; i < 10000; ++i) {
        weights += "70\n";
        prompts += "Introduzir o peso:\t";
    }
    struct Case {
        const char *name;
        std::string input;
        std::string output; // all that the dialogue writes
        std::size_t limit;
    };
    const Case cases[] = {
        {"nextdate", "28/2/2023\n", date, date.size() - 1}, // all but the last byte
        {"nextdate", "28/2/2023\n", date, 40},              // the second write cut
        {"nextdate", "28/2/2023\n", date, 31},              // the prompt alone fits
        {"weightavg", weights, prompts, 100000},            // buffers of a long run
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(c.limit) + " bytes");
        Outcome run = run_program_file_limit(c.name, c.input, c.limit);
        EXPECT_EQ(run.out, c.output.substr(0, c.limit));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(c.name) + ": write error: File too large\n");
    }
    Outcome whole = run_program_file_limit("nextdate", "28/2/2023\n", date.size());
    EXPECT_EQ(whole.out, date);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
}

// The message is one whole line whatever the length of the program's file
// name (up to 255 bytes on POSIX systems).
TEST(OutputFailure, ALongProgramNameKeepsTheMessageWhole) {
    if (programs_on_windows())
        GTEST_SKIP() << "a Windows path holds at most 260 characters";
    char folder[] = "/tmp/long-name-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string name(250, 'n');
    std::string path = std::string(folder) + "/" + name;
    ASSERT_EQ(symlink(program_path("nextdate").c_str(), path.c_str()), 0);
    Outcome run = run_program(path, "28/2/2023\n", Stdout::dev_full);
    unlink(path.c_str());
    rmdir(folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, name + ": write error: No space left on device\n");
}

// A reader that stops early (as `| head -c 1` does) is no error to report:
// the program ends quietly, killed by SIGPIPE or, where that is ignored (on
// Windows, which has no signals, and under Node), with status 1, and never as
// if its whole output had been delivered. The long dialogues would succeed
// with a reader that stays.
TEST(OutputFailure, ReaderThatGoesAwayEndsTheProgramQuietly) {
    std::string types;
    for (int i = 0; i < 100000; ++i)
        types += "7\n";
    types += "2\n3\n";
    std::string weights;
    for (int i = 0; i < 100000; ++i)
        weights += "70\n";
    weights += "-1\n";
    const Program long_dialogues[] = {{"vehicletax", types.c_str()},
                                      {"weightavg", weights.c_str()}};
    for (const auto &p : long_dialogues) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(run_program(p.name, p.input).status, 0);
        Outcome killed = run_program(p.name, p.input, Stdout::reader_gone);
        if (programs_on_windows() || programs_under_node())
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
