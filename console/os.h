// Everything console/ asks of the operating system, behind one narrow
// interface with one implementation per platform (os_posix.cpp,
// os_windows.cpp, and os_web.cpp, whose host does the work). Nothing outside
// those files depends on the platform.
#pragma once

#include <cstddef>

namespace console::os {

// Reads at most size bytes of standard input into buffer, waiting until some
// are there. Returns how many it read, or 0 once the input has ended; an input
// that cannot be read at all (closed, a folder, an I/O error) ends like an
// empty one.
std::size_t read_input(unsigned char *buffer, std::size_t size);

// Why output could not be written: the reader went away, which needs no
// message, or another failure, with its text ("No space left on device").
struct WriteError {
    bool reader_gone;
    const char *reason;
};

// Writes all size bytes to standard output, waiting while it cannot take them
// yet. Returns false, with error filled in, when it cannot write them.
bool write_output(const char *bytes, std::size_t size, WriteError &error);

// Writes to standard error as far as it can: nothing is left to tell of a
// failure there.
void write_error(const char *bytes, std::size_t size);

// The program's own name, without folder or file extension ("nextdate").
const char *program_name();

// Called once after the dialogue, when all its output has been written. Where
// the program has a window of its own that closes as it ends (a console made
// for it alone on Windows, as when it is started from the File Explorer), it
// writes an empty line and "Prima Enter para fechar a janela." and waits for
// Enter, so that the answer can be read; everywhere else it does nothing.
void dialogue_ended();

// Ends the process at once with status; nothing more runs.
[[noreturn]] void exit_now(int status);

} // namespace console::os
