# Included before project(): with DIALOGOS_PREFER_CLANG, the build takes
# clang++ when it is installed and no compiler was named (CXX or
# CMAKE_CXX_COMPILER), and the system's C++ compiler otherwise. clang++
# compiles weightavg's test of each weight to a select where g++ 12 makes a
# branch that random weights mispredict, which makes bulk input a quarter
# faster; the results are the same with either.
if(DIALOGOS_PREFER_CLANG AND NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
    find_program(DIALOGOS_CLANGXX clang++)
    if(DIALOGOS_CLANGXX)
        set(CMAKE_CXX_COMPILER ${DIALOGOS_CLANGXX})
        message(STATUS "C++ compiler: clang++ (${DIALOGOS_CLANGXX}), which makes weightavg faster on bulk input")
    else()
        message(STATUS "C++ compiler: clang++ not found, so the system's C++ compiler (all programs work the same)")
    endif()
endif()
