// Runs a built program as a user would, with given standard input, and
// returns what it wrote and how it ended.
#pragma once

#include <string>

// Where the program's standard output goes: a pipe read to its end, or one
// left in non-blocking mode whose reader only starts after about a second;
// the full device; nowhere (closed); a file beyond the file-size limit
// (with SIGXFSZ ignored); a file sealed against writes; a stream socket
// that is connected to nothing; or a pipe whose reader goes away after one
// byte, with SIGPIPE left to kill the writer or ignored.
enum class Stdout {
    pipe,
    pipe_non_blocking,
    dev_full,
    closed,
    file_too_large,
    sealed_file,
    unconnected_socket,
    reader_gone,
    reader_gone_sigpipe_ignored
};

// Where the program's standard input comes from: the given text, a folder
// (as with "< /"), or nowhere (closed, as with "<&-").
enum class Stdin { text, folder, closed };

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;        // exit status, or -1 when it did not exit
    int signal = 0;         // the signal that ended it, if any
    bool timed_out = false; // killed after the time limit
};

// The built program of that name, started through the platform's launcher
// (Wine, QEMU) where the programs were built for another platform. A name
// with a slash is a path already.
std::string program_path(const std::string &name);

// The programs under test were built for Windows: no signals, no
// non-blocking descriptors.
bool programs_on_windows();

// The programs under test are WebAssembly run by Node, which ignores SIGPIPE.
bool programs_under_node();

Outcome run_program(const std::string &name, const std::string &input,
                    Stdout stdout_to = Stdout::pipe, int timeout_ms = 10000,
                    Stdin stdin_from = Stdin::text);

// Runs the program with its standard output a file that may grow to limit
// bytes and no further (SIGXFSZ ignored); out is what the file holds then.
Outcome run_program_file_limit(const std::string &name, const std::string &input,
                               std::size_t limit);

// One whole dialogue: standard input, the exact bytes expected on standard
// output and the exit status.
struct Dialogue {
    std::string input;
    std::string output;
    int status;
};

// Checks every dialogue of a table against the program (as a gtest check).
void expect_dialogues(const std::string &name, const Dialogue *first, std::size_t count);

template <std::size_t N>
void expect_dialogues(const std::string &name, const Dialogue (&table)[N]) {
    expect_dialogues(name, table, N);
}

// One step of a conversation over pipes: wait until the program has written
// all of shown (it must do so before it waits for input), then wait_ms more,
// then type answer.
struct Step {
    std::string shown;
    std::string answer;
    int wait_ms = 0;
};

// Talks to the program step by step, then closes its input and returns
// what it wrote after the last answer.
// With non_blocking, both pipes are left in non-blocking mode, as a careless
// parent might leave them.
Outcome converse(const std::string &name, const Step *first, std::size_t count,
                 int timeout_ms = 5000, bool non_blocking = false);
