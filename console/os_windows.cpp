// The console's operating-system boundary on Windows: the standard handles
// through the Win32 API, so bytes pass unchanged (no text-mode translation).
#include "os.h"

#include <cstdio>
#include <windows.h>

namespace console::os {
namespace {

// The start of a line typed at a console, where Ctrl-Z means end of input.
bool at_line_start = true;

// The last byte written to standard output: the window's closing prompt
// starts on a line of its own.
char last_written = '\n';

bool reader_gone(DWORD code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
}

// The failure in the words the same failure gets on a POSIX system, so that
// the message reads alike everywhere.
const char *reason(DWORD code) {
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_INVALID_HANDLE:
        return "Bad file descriptor";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    default:
        static char text[32];
        std::snprintf(text, sizeof text, "Windows error %lu", code);
        return text;
    }
}

} // namespace

std::size_t read_input(unsigned char *buffer, std::size_t size) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(input, buffer, want, &got, nullptr))
        return 0; // a closed pipe, or an input that cannot be read: the end
    DWORD mode;
    if (got > 0 && GetConsoleMode(input, &mode)) {
        // A console hands over Ctrl-Z typed first on a line: that ends the
        // input, as Ctrl-D does on a Unix terminal.
        if (at_line_start && buffer[0] == 0x1A)
            return 0;
        at_line_start = buffer[got - 1] == '\n';
    }
    return got;
}

bool write_output(const char *bytes, std::size_t size, WriteError &error) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (size > 0) {
        DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(output, bytes, want, &done, nullptr) || done == 0) {
            DWORD code = output == nullptr ? ERROR_INVALID_HANDLE : GetLastError();
            error = {reader_gone(code), reason(code)};
            return false;
        }
        bytes += done;
        size -= done;
        last_written = bytes[-1];
    }
    return true;
}

void write_error(const char *bytes, std::size_t size) {
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes, static_cast<DWORD>(size), &done, nullptr);
}

const char *program_name() {
    static char name[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    name[length < MAX_PATH ? length : MAX_PATH] = '\0';
    char *start = name;
    for (char *c = name; *c != '\0'; ++c)
        if (*c == '\\' || *c == '/')
            start = c + 1;
    char *end = start + lstrlenA(start);
    if (end - start > 4 && lstrcmpiA(end - 4, ".exe") == 0)
        end[-4] = '\0';
    return start;
}

void dialogue_ended() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    DWORD processes[2];
    // A console of its own: all three standard streams are that console and
    // no other process (cmd, PowerShell, a terminal's shell) shares it.
    if (!GetConsoleMode(input, &mode) || !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
        !GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ||
        GetConsoleProcessList(processes, 2) != 1)
        return;
    static const char closing[] = "\n\nPrima Enter para fechar a janela.";
    const char *text = last_written == '\n' ? closing + 1 : closing;
    WriteError error;
    if (!write_output(text, static_cast<std::size_t>(lstrlenA(text)), error))
        return;
    // Only an Enter pressed from now on closes the window.
    FlushConsoleInputBuffer(input);
    char line[256];
    DWORD got = 0;
    while (ReadFile(input, line, sizeof line, &got, nullptr) && got > 0 && line[got - 1] != '\n')
        ;
}

void exit_now(int status) {
    ExitProcess(static_cast<UINT>(status));
}

} // namespace console::os
