// The console's operating-system boundary in WebAssembly: the program's host
// (a page in a browser, or Node for the command line) does the reading and
// writing, through the few functions of os_web.js. A read that must wait for
// the host suspends the program without blocking the host's event loop.
#include "os.h"

#include <cstdlib>

extern "C" {
// Reads at most size bytes into buffer; 0 once the input has ended.
std::size_t dialogos_read(unsigned char *buffer, std::size_t size);
// Writes all size bytes to standard output (1) or standard error (2): 0 when
// done, 1 when the reader has gone away, 2 on another failure, with its text
// in reason.
int dialogos_write(int fd, const char *bytes, std::size_t size, char *reason,
                   std::size_t reason_size);
// Copies the program's name into buffer, terminated.
void dialogos_name(char *buffer, std::size_t size);
}

namespace console::os {

std::size_t read_input(unsigned char *buffer, std::size_t size) {
    return dialogos_read(buffer, size);
}

bool write_output(const char *bytes, std::size_t size, WriteError &error) {
    static char reason[128];
    int code = dialogos_write(1, bytes, size, reason, sizeof reason);
    if (code != 0)
        error = {code == 1, reason};
    return code == 0;
}

void write_error(const char *bytes, std::size_t size) {
    char reason[1];
    dialogos_write(2, bytes, size, reason, sizeof reason);
}

const char *program_name() {
    static char name[256];
    if (name[0] == '\0')
        dialogos_name(name, sizeof name);
    return name;
}

void dialogue_ended() {}

void exit_now(int status) {
    _Exit(status);
}

} // namespace console::os
