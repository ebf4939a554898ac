# Builds PCPAD.COM once more in a tree of its own, configured with the flags a package build
# passes in CXXFLAGS, and requires the same bytes as the tested build's: what is meant for the
# host (CMAKE_CXX_FLAGS) must not reach the 16-bit code.
# Usage: cmake -DSOURCE=dir -DWORK=dir -DGENERATOR=name -DBUILD_TYPE=type -DEXPECTED=PCPAD.COM
#              -P check-dos-flags.cmake
set(hostFlags "-fcf-protection -fstack-protector-strong -fstack-clash-protection -D_FORTIFY_SOURCE=2")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=${hostFlags}"
            ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DPCPAD_TESTS=OFF -DPCPAD_WERROR=ON
    OUTPUT_QUIET RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring ${WORK} with CXXFLAGS=${hostFlags} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target pcpad_com
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "PCPAD.COM does not build with CXXFLAGS=${hostFlags}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/src/main/dos/PCPAD.COM
                        ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "CXXFLAGS=${hostFlags} changed PCPAD.COM")
endif()
message(STATUS "PCPAD.COM is the same with CXXFLAGS=${hostFlags}")
