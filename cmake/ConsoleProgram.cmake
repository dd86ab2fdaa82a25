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

# In WebAssembly a program is first a module (modules/NAME.js) that a host
# starts: the page holds all seven, and bin/NAME.js is the same module with
# Node as its host, a command-line program.
function(add_web_program name)
    set(web ${PROJECT_SOURCE_DIR}/web)
    set(node_host ${PROJECT_SOURCE_DIR}/console/os_web_node.js)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
    target_link_options(${name} PRIVATE
        -sMODULARIZE=1 -sEXPORT_NAME=dialogos -sINVOKE_RUN=0 -sFILESYSTEM=0
        -sENVIRONMENT=web,node -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0
        -sEXPORTED_FUNCTIONS=_main,_exit -sEXPORTED_RUNTIME_METHODS=ccall
        -sWASM_ASYNC_COMPILATION=0)
    set(cli ${CMAKE_BINARY_DIR}/bin/${name}.js)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${cli}
                "-DINPUTS=$<TARGET_FILE:${name}>;${node_host};${web}/node_runner.js"
                -P ${PROJECT_SOURCE_DIR}/cmake/Concatenate.cmake
        VERBATIM)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${node_host} ${web}/node_runner.js)
endfunction()

# console_test_program(target): a test program that links the console layer.
# In WebAssembly it runs under Node with the system's files and Node as the
# console's host.
function(console_test_program target)
    if(EMSCRIPTEN)
        set(node_host ${PROJECT_SOURCE_DIR}/console/os_web_node.js)
        target_link_options(${target} PRIVATE -sNODERAWFS=1 "SHELL:--pre-js ${node_host}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${node_host})
    endif()
endfunction()
