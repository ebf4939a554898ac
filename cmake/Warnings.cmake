# Every target of ours gets the full warning set; the core additionally builds without
# exceptions and RTTI, as it must on the 16-bit target.
set(PCPAD_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wimplicit-fallthrough)
if(PCPAD_WERROR)
    list(APPEND PCPAD_WARNINGS -Werror)
endif()

function(pcpad_warnings target)
    target_compile_options(${target} PRIVATE ${PCPAD_WARNINGS})
endfunction()

function(pcpad_core_library target)
    add_library(${target} STATIC ${ARGN})
    pcpad_warnings(${target})
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
