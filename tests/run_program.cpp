#include "run_program.h"
#include "programs_under_test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

std::string program_path(const std::string &name) {
    if (name.find('/') != std::string::npos)
        return name;
    return std::string(PROGRAM_DIR) + "/" + name + PROGRAM_SUFFIX;
}

bool programs_on_windows() {
    return std::string(PROGRAM_PLATFORM) == "windows";
}

bool programs_under_node() {
    return std::string(PROGRAM_PLATFORM) == "node";
}

namespace {

int input_file(const std::string &input) {
    int fd = memfd_create("stdin", 0);
    for (std::size_t done = 0; done < input.size();) {
        ssize_t n = write(fd, input.data() + done, input.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Waits for the program and records how it ended.
void reap(pid_t pid, Outcome &run) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus))
        run.signal = WTERMSIG(wstatus);
}

// Starts the program on the given standard input and output (-1: closed)
// and error, with SIGPIPE as a shell leaves it or ignored as the mode says,
// and for Stdout::file_too_large with a file-size limit of file_limit bytes
// and SIGXFSZ ignored.
pid_t spawn(const std::string &name, int in, int out, int err, Stdout mode,
            std::size_t file_limit = 0) {
    std::string path = program_path(name);
    std::vector<char *> argv;
    for (const char *const *word = program_launcher; *word != nullptr; ++word)
        argv.push_back(const_cast<char *>(*word));
    argv.push_back(path.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, mode == Stdout::reader_gone_sigpipe_ignored ? SIG_IGN : SIG_DFL);
        if (mode == Stdout::file_too_large) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{file_limit, file_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (in < 0)
            close(0);
        else
            dup2(in, 0);
        if (out < 0)
            close(1);
        else
            dup2(out, 1);
        if (err >= 0)
            dup2(err, 2);
        closefrom(3);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The descriptor that stands for a standard output that cannot be written
// (other than a pipe), or -1 for a closed one or a pipe.
int unwritable_output(Stdout to) {
    switch (to) {
    case Stdout::dev_full:
        return open("/dev/full", O_WRONLY);
    case Stdout::file_too_large:
        return memfd_create("stdout", 0);
    case Stdout::sealed_file: {
        int fd = memfd_create("stdout", MFD_ALLOW_SEALING);
        fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE);
        return fd;
    }
    case Stdout::unconnected_socket:
        return socket(AF_UNIX, SOCK_STREAM, 0);
    default:
        return -1;
    }
}

// A descriptor that becomes readable once the process has ended. Its output
// pipes may stay open after that, held by a helper that a launcher started
// (Wine's wineserver), so the end of the output is not the end of the run.
int watch_exit(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Appends to sink all that fd holds now, without waiting for more; returns
// false once fd has reached its end.
bool drain(int fd, std::string &sink) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        sink.append(chunk, static_cast<std::size_t>(n));
    return n < 0 && errno == EAGAIN;
}

// run_program, with the limit of a file that stands for the output.
Outcome run(const std::string &name, const std::string &input, Stdout stdout_to, int timeout_ms,
            Stdin stdin_from, std::size_t file_limit) {
    Outcome run;
    int in = stdin_from == Stdin::text     ? input_file(input)
             : stdin_from == Stdin::folder ? open("/", O_RDONLY | O_DIRECTORY)
                                           : -1;
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return run;
    if (stdout_to == Stdout::pipe_non_blocking)
        fcntl(out[1], F_SETFL, O_NONBLOCK);
    bool reader_goes =
        stdout_to == Stdout::reader_gone || stdout_to == Stdout::reader_gone_sigpipe_ignored;
    int unwritable = unwritable_output(stdout_to);
    int target = unwritable >= 0 ? unwritable : stdout_to == Stdout::closed ? -1 : out[1];
    pid_t pid = spawn(name, in, target, err[1], stdout_to, file_limit);
    // What a file that stands for the output holds is read back at the end.
    int file = stdout_to == Stdout::file_too_large ? unwritable : -1;
    if (unwritable >= 0 && file < 0)
        close(unwritable);
    if (in >= 0)
        close(in);
    close(out[1]);
    close(err[1]);
    // A late reader: the program meets a full pipe and must wait for room.
    if (stdout_to == Stdout::pipe_non_blocking)
        std::this_thread::sleep_for(std::chrono::seconds(1));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int exited = watch_exit(pid);
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {exited, POLLIN, 0}};
    std::string *sinks[2] = {&run.out, &run.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        if (fds[2].revents != 0) {
            for (int i = 0; i < 2; ++i)
                if (fds[i].fd >= 0)
                    drain(fds[i].fd, *sinks[i]);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char chunk[65536];
            ssize_t n = read(fds[i].fd, chunk, i == 0 && reader_goes ? 1 : sizeof chunk);
            if (n > 0)
                sinks[i]->append(chunk, static_cast<std::size_t>(n));
            if (n <= 0 || (i == 0 && reader_goes)) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (auto &fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    reap(pid, run);
    if (file >= 0) {
        char chunk[65536];
        ssize_t n;
        for (off_t at = 0; (n = pread(file, chunk, sizeof chunk, at)) > 0; at += n)
            run.out.append(chunk, static_cast<std::size_t>(n));
        close(file);
    }
    return run;
}

} // namespace

Outcome run_program(const std::string &name, const std::string &input, Stdout stdout_to,
                    int timeout_ms, Stdin stdin_from) {
    return run(name, input, stdout_to, timeout_ms, stdin_from, 0);
}

Outcome run_program_file_limit(const std::string &name, const std::string &input,
                               std::size_t limit) {
    return run(name, input, Stdout::file_too_large, 10000, Stdin::text, limit);
}

void expect_dialogues(const std::string &name, const Dialogue *first, std::size_t count) {
    for (const Dialogue *d = first; d != first + count; ++d) {
        Outcome run = run_program(name, d->input);
        SCOPED_TRACE(name + " with input \"" + d->input + "\"");
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.out, d->output);
        EXPECT_EQ(run.status, d->status);
        EXPECT_EQ(run.err, "");
    }
}

Outcome converse(const std::string &name, const Step *first, std::size_t count, int timeout_ms,
                 bool non_blocking) {
    Outcome run;
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return run;
    if (non_blocking) {
        fcntl(in[0], F_SETFL, O_NONBLOCK);
        fcntl(out[1], F_SETFL, O_NONBLOCK);
    }
    pid_t pid = spawn(name, in[0], out[1], -1, Stdout::pipe);
    close(in[0]);
    close(out[1]);
    std::signal(SIGPIPE, SIG_IGN); // a program that ends early must not end the test
    int exited = watch_exit(pid);

    // Reads what the program writes until it has shown `until` (all of its
    // output so far), or until its output ends when `until` is empty.
    auto read_until = [&](const std::string &until) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (until.empty() || run.out.size() < until.size()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fds[2] = {{out[0], POLLIN, 0}, {exited, POLLIN, 0}};
            if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) {
                run.timed_out = true;
                return;
            }
            if (fds[0].revents == 0 && fds[1].revents != 0) {
                drain(out[0], run.out);
                return;
            }
            char chunk[4096];
            ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n <= 0)
                return;
            run.out.append(chunk, static_cast<std::size_t>(n));
        }
    };

    std::string expected;
    for (const Step *step = first; step != first + count && !run.timed_out; ++step) {
        expected += step->shown;
        read_until(expected);
        EXPECT_EQ(run.out, expected) << "before the answer \"" << step->answer << "\"";
        if (run.out != expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(step->wait_ms));
        if (write(in[1], step->answer.data(), step->answer.size()) < 0)
            break;
    }
    close(in[1]);
    std::size_t answered = run.out.size();
    if (!run.timed_out)
        read_until("");
    run.out.erase(0, answered);
    if (run.timed_out)
        kill(pid, SIGKILL);
    close(out[0]);
    close(exited);
    reap(pid, run);
    return run;
}
