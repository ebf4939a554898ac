# Each folder of src/ that is a layer (a floor of the core, or a platform) has an include root
# of its own in the build tree, holding that folder's headers only, each a one-line header that
# includes the real one by its full path: "text/TextBuffer.h" is found in the root of text/ and
# nowhere else. A library is given its own layer's root and, through what it links, the roots
# of the layers below; an include of a higher layer's header, or another platform's, is not
# found and the build fails. The real headers are what the compiler reads, so its messages,
# its dependency lists and clang-tidy name them in src/.

# The include root of the headers directly in src/FOLDER, as the INTERFACE library
# pcpad_headers_NAME, which links the roots of the layers below (LOWER...).
function(pcpad_layer_headers name folder)
    set(root ${PROJECT_BINARY_DIR}/layers/${name})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    set(wanted "")
    foreach(header IN LISTS headers)
        get_filename_component(file ${header} NAME)
        list(APPEND wanted ${root}/${folder}/${file})
        file(CONFIGURE OUTPUT ${root}/${folder}/${file}
            CONTENT "// Generated: how the layers above reach ${folder}/${file}.\n#pragma once\n#include \"${header}\"\n"
            @ONLY)
    endforeach()
    # A header gone from the folder goes from the root, so an include of it fails again.
    file(GLOB staged ${root}/${folder}/*.h)
    foreach(header IN LISTS staged)
        if(NOT header IN_LIST wanted)
            file(REMOVE ${header})
        endif()
    endforeach()
    add_library(pcpad_headers_${name} INTERFACE)
    target_include_directories(pcpad_headers_${name} INTERFACE ${root})
    target_link_libraries(pcpad_headers_${name} INTERFACE ${ARGN})
endfunction()
