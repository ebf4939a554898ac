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

# The core's host library of one layer (cmake/Layers.cmake), which sees that layer's headers
# and, through the libraries it links, those below. The core's host libraries keep unwind tables
# although they throw nothing: the scripted platform ends a test run by throwing through them
# (scripted::EndOfRun), which needs the tables in every frame between the throw and the catch,
# whatever the compiler's default.
function(pcpad_core_library target layer)
    add_library(${target} STATIC ${ARGN})
    pcpad_warnings(${target})
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fasynchronous-unwind-tables)
    target_link_libraries(${target} PUBLIC pcpad_headers_${layer})
endfunction()
