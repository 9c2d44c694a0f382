# Precompiled headers: the standard library and outside headers that nearly every source includes
# (most of them reach nlohmann/json through the scene and animation headers), parsed once per build
# folder instead of once per source. They hold no header of the game's own, so editing the game never
# rebuilds them, and the layer check, which reads the sources' own includes, sees the same as without.
#
#   teatime_share_precompiled_headers(target...)  the layers' and programs' set, made once
#   teatime_test_precompiled_headers(target)      that set and GoogleTest, for a test program
#
# A target whose compile flags differ from the layers' (SDL's definitions and include folders) cannot
# use the shared set and makes its own or none. -DTEATIME_PCH=OFF builds without them.
#
# GCC 12 warns of an array-bounds overrun inside libstdc++ for some strings made as
# `std::string(a) + "b"`, a false alarm it keeps quiet as a system header's without precompiled headers
# but reports (and -Werror stops) with them: join paths with std::filesystem::path's `/`, and other
# strings with `append`.

option(TEATIME_PCH "Precompile the standard and outside headers most sources include" ON)

set(TEATIME_PCH_HEADERS
    <algorithm> <array> <cstddef> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <span> <string> <string_view> <utility> <vector> <nlohmann/json.hpp>)

# The first target makes the set; the others take it as it is.
function(teatime_share_precompiled_headers)
    if(NOT TEATIME_PCH)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_property(maker GLOBAL PROPERTY TEATIME_PCH_MAKER)
        if(NOT maker)
            target_precompile_headers(${target} PRIVATE ${TEATIME_PCH_HEADERS})
            set_property(GLOBAL PROPERTY TEATIME_PCH_MAKER ${target})
        else()
            target_precompile_headers(${target} REUSE_FROM ${maker})
        endif()
    endforeach()
endfunction()

function(teatime_test_precompiled_headers target)
    if(TEATIME_PCH)
        target_precompile_headers(${target} PRIVATE ${TEATIME_PCH_HEADERS} <gtest/gtest.h>)
    endif()
endfunction()
