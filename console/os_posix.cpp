// The console's operating-system boundary on POSIX systems (Linux, macOS, the
// BSDs): POSIX.1-2008 calls, and the program name each C library keeps.
#include "os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#if defined(__linux__)
#include <errno.h> // program_invocation_short_name (glibc, musl)
#endif

namespace console::os {
namespace {

// A descriptor that a parent left non-blocking may have nothing for now, which
// is no failure: wait until it is ready, as a blocking one would have.
bool wait_until_ready(int fd, short events) {
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    pollfd ready{fd, events, 0};
    return ::poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

// Writes all size bytes to fd; returns 0, or the error that stopped it.
int write_all(int fd, const char *bytes, std::size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && (errno == EINTR || wait_until_ready(fd, POLLOUT)))
            continue;
        if (done <= 0)
            return done < 0 ? errno : EIO;
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

} // namespace

std::size_t read_input(unsigned char *buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(0, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR && !wait_until_ready(0, POLLIN))
            return 0;
    }
}

bool write_output(const char *bytes, std::size_t size, WriteError &error) {
    int code = write_all(1, bytes, size);
    if (code != 0)
        error = {code == EPIPE, std::strerror(code)};
    return code == 0;
}

void write_error(const char *bytes, std::size_t size) {
    write_all(2, bytes, size);
}

const char *program_name() {
#if defined(__linux__)
    return program_invocation_short_name;
#else
    return getprogname(); // macOS and the BSDs
#endif
}

void dialogue_ended() {}

void exit_now(int status) {
    _exit(status);
}

} // namespace console::os
