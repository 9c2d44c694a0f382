# The layer check on a small tree (fixture/): each layer is checked alone, and what it refuses, it
# names by file and line. cmake -DCHECK=cmake/layer_check.cmake -DWORK=DIR -P this
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)

# layer | refused lines (empty: accepted)
set(cases
    "platform|src/platform/engine.cpp:2: error: the platform layer includes \"platform/sdl/window.h\", a header of the sdl layer"
    "sdl|"
    "low|"
    "mid|"
    "top|src/top/top.cpp:3: error: the top layer includes \"low/low.h\", a header of the low layer"
    "relative|src/relative/relative.cpp:1: error: the relative layer includes \"../top/top.h\", a header of the top layer"
    "orphan|src/orphan/orphan.h:2: error: the orphan layer includes \"app/options.h\", a header of no layer"
    "peek|src/peek/peek.cpp:3: error: the peek layer includes <SDL_ttf.h>, a system header of the sdl layer")

set(failures "")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} layer)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${case}" ${after} -1 expected)
    set(stamp ${WORK}/layer_check_${layer}.checked)
    file(REMOVE ${stamp})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${fixture}/manifest.cmake -DROOT=${fixture} -DLAYER=${layer}
                -DSTAMP=${stamp} -P ${CHECK}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX MATCHALL "[^\n]*: error: [^\n]*" refused "${err}")
    string(REPLACE ";" "\n" refused "${refused}")
    if(expected STREQUAL "")
        if(NOT status EQUAL 0 OR NOT EXISTS ${stamp})
            string(APPEND failures "${layer} was refused:\n${err}\n")
        endif()
    elseif(status EQUAL 0 OR EXISTS ${stamp})
        string(APPEND failures "${layer} was accepted; expected: ${expected}\n")
    elseif(NOT refused STREQUAL expected)
        string(APPEND failures "${layer} refused\n${refused}\ninstead of\n${expected}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
