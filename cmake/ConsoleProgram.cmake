# The programs and their console layer use nothing of the C++ runtime, so
# they are built without exceptions and RTTI and load the C library alone:
# start-up then costs no more than that of a plain C program.
set(CONSOLE_RUNTIME_OPTIONS -fno-exceptions -fno-rtti)

# add_console_program(name source): one dialogue program, installed to bin/.
function(add_console_program name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE console)
    target_compile_options(${name} PRIVATE ${CONSOLE_RUNTIME_OPTIONS})
    if(NOT WIN32)
        target_link_options(${name} PRIVATE -Wl,--as-needed)
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
