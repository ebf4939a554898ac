# Compiles one #include at a time with a library's own include roots and options, as a source
# of that library would be compiled, and requires each case's answer: "found" where the layer
# table allows the header, "refused" (the compiler finds no such file) where it does not.
# Usage: cmake -DCASES=cases.cmake -DWORK=dir -P check-includes.cmake
# CASES sets `cases` (the case names) and for each NAME: NAME_library, NAME_header,
# NAME_expect, NAME_compiler and NAME_flags.
include(${CASES})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)
foreach(case IN LISTS cases)
    set(probe ${WORK}/${case}.cpp)
    file(WRITE ${probe} "#include \"${${case}_header}\"\n")
    execute_process(COMMAND ${${case}_compiler} ${${case}_flags} -fsyntax-only ${probe}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX MATCH "${${case}_header}('| |:)+(No such file|file not found)" missing "${output}")
    set(what "${${case}_library} including \"${${case}_header}\"")
    if(${case}_expect STREQUAL "found")
        if(NOT status EQUAL 0)
            message(SEND_ERROR "${what} should compile:\n${output}")
            math(EXPR failures "${failures} + 1")
        endif()
    elseif(status EQUAL 0 OR NOT missing)
        message(SEND_ERROR "${what} should be refused as a missing header:\n${output}")
        math(EXPR failures "${failures} + 1")
    else()
        message(STATUS "refused: ${what}")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "check-includes: ${failures} cases answered wrong")
endif()
