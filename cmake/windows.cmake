# Windows x86_64 with Debian's MinGW-w64 (posix threads variant). The GCC and
# C++ runtimes are linked in, so each .exe runs on a stock Windows alone.
# Tests run the programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No link time in the programs: two builds of one commit are the same files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
# Wine's own diagnostics would mix with the programs' standard error. Wine
# maps a page of shared data at a fixed address before the program starts;
# with address-space randomisation, now and then something else already
# stands there and Wine gives up (status 1, nothing written, before any code
# of ours runs). setarch -R turns randomisation off for Wine alone.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch x86_64 -R env WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" wine)
