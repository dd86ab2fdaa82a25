# The programs and their console layer use nothing of the C++ runtime, so
# they are built without exceptions and RTTI and load the C library alone:
# start-up then costs no more than that of a plain C program.
set(CONSOLE_RUNTIME_OPTIONS -fno-exceptions -fno-rtti)

# add_console_program(name source): one dialogue program, installed to bin/.
function(add_console_program name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE console)
    target_compile_options(${name} PRIVATE ${CONSOLE_RUNTIME_OPTIONS})
    if(EMSCRIPTEN)
        add_web_program(${name})
        return()
    endif()
    if(NOT WIN32)
        target_link_options(${name} PRIVATE -Wl,--as-needed)
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# In WebAssembly a program is first a module (modules/NAME.wasm) that
# console/os_web_start.js runs with a host: the page's, or Node's in
# bin/NAME.js, a command-line program. The module stands alone: it imports
# os_web.cpp's three functions and the process's exit, and nothing else (so
# the undefined symbols are those imports), and holds no allocator; asyncify
# saves a waiting read's stack where the runtime says.
function(add_web_program name)
    set(maker ${PROJECT_SOURCE_DIR}/web/node_program.js)
    set(runtime ${PROJECT_SOURCE_DIR}/console/os_web_start.js ${PROJECT_SOURCE_DIR}/console/os_web_node.js)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
                                             SUFFIX .wasm)
    target_link_options(${name} PRIVATE
        -sSTANDALONE_WASM=1 -sFILESYSTEM=0 -sMALLOC=none
        -sTOTAL_STACK=262144 -sINITIAL_MEMORY=1048576
        -sERROR_ON_UNDEFINED_SYMBOLS=0 -sWARN_ON_UNDEFINED_SYMBOLS=0)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND node ${maker} ${CMAKE_BINARY_DIR}/bin/${name}.js $<TARGET_FILE:${name}>
        VERBATIM)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${maker} ${runtime})
endfunction()

# console_test_program(target): a test program that links the console layer.
# In WebAssembly it runs under Node with the system's files and Node as the
# console's host.
function(console_test_program target)
    if(EMSCRIPTEN)
        set(node_host ${PROJECT_SOURCE_DIR}/console/os_web_node.js)
        # Emscripten's own runtime, with the host's half of os_web.cpp as
        # its library; static destructors run when main returns, so
        # buffered output is written.
        target_link_options(${target} PRIVATE -sNODERAWFS=1 "SHELL:--pre-js ${node_host}"
            "SHELL:--js-library ${PROJECT_SOURCE_DIR}/console/os_web.js" -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${node_host}
                     ${PROJECT_SOURCE_DIR}/console/os_web.js)
    endif()
endfunction()
