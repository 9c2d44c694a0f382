# The game's layers: one library per folder under src/, each linking only the layers its code may use.
#
#   teatime_layer(board LINKS audio platform)
#
# declares the library teatime_board, made of every source under src/board (or FOLDER, relative to the
# source tree), that links teatime_audio and teatime_platform and may include their headers and its own,
# nothing else. PACKAGES are other targets it links (outside libraries); OWNS names the beginnings of
# system headers (<SDL..., <cairo...) that this layer alone may include. A folder without sources yet is
# an interface library. A folder inside another layer's folder belongs to the inner layer alone.
#
# Every library has src/ as its include root, so any header can be named; a check that runs as part of
# the build (cmake/layer_check.cmake) reads each layer's sources and headers and refuses a quoted include
# that names a header of a layer the library does not link itself. A layer reached only through another
# one must be linked by name before its headers can be used.
#
# teatime_layers_done() makes the libraries once every layer is declared.

set(TEATIME_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/layer_check.cmake)

define_property(GLOBAL PROPERTY TEATIME_LAYERS BRIEF_DOCS "declared layers" FULL_DOCS "declared layers")

function(teatime_layer name)
    cmake_parse_arguments(ARG "" "FOLDER" "LINKS;PACKAGES;OWNS" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER src/${name})
    endif()
    set_property(GLOBAL APPEND PROPERTY TEATIME_LAYERS ${name})
    set_property(GLOBAL PROPERTY TEATIME_LAYER_FOLDER_${name} ${ARG_FOLDER})
    set_property(GLOBAL PROPERTY TEATIME_LAYER_LINKS_${name} ${ARG_LINKS})
    set_property(GLOBAL PROPERTY TEATIME_LAYER_PACKAGES_${name} ${ARG_PACKAGES})
    set_property(GLOBAL PROPERTY TEATIME_LAYER_OWNS_${name} ${ARG_OWNS})
endfunction()

function(teatime_layers_done)
    get_property(layers GLOBAL PROPERTY TEATIME_LAYERS)
    set(manifest "# Written by cmake/layers.cmake: every layer's folder and the layers it links.\n")
    string(APPEND manifest "set(LAYER_NAMES ${layers})\n")
    foreach(name IN LISTS layers)
        get_property(folder GLOBAL PROPERTY TEATIME_LAYER_FOLDER_${name})
        get_property(links GLOBAL PROPERTY TEATIME_LAYER_LINKS_${name})
        get_property(owns GLOBAL PROPERTY TEATIME_LAYER_OWNS_${name})
        list(APPEND folders ${folder})
        string(APPEND manifest "set(LAYER_FOLDER_${name} ${folder})\nset(LAYER_LINKS_${name} ${links})\n"
            "set(LAYER_OWNS_${name} ${owns})\n")
    endforeach()
    set(manifest_file ${CMAKE_BINARY_DIR}/layers/manifest.cmake)
    file(CONFIGURE OUTPUT ${manifest_file} CONTENT "${manifest}" @ONLY)

    foreach(name IN LISTS layers)
        get_property(folder GLOBAL PROPERTY TEATIME_LAYER_FOLDER_${name})
        get_property(links GLOBAL PROPERTY TEATIME_LAYER_LINKS_${name})
        get_property(packages GLOBAL PROPERTY TEATIME_LAYER_PACKAGES_${name})
        # The folders of layers nested inside this one are theirs.
        set(nested "")
        foreach(other IN LISTS folders)
            string(FIND "${other}/" "${folder}/" at)
            if(at EQUAL 0 AND NOT other STREQUAL folder)
                list(APPEND nested "^${CMAKE_SOURCE_DIR}/${other}/")
            endif()
        endforeach()
        file(GLOB_RECURSE files CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
        foreach(pattern IN LISTS nested)
            list(FILTER files EXCLUDE REGEX "${pattern}")
        endforeach()
        set(sources ${files})
        list(FILTER sources INCLUDE REGEX "\\.cpp$")

        list(TRANSFORM links PREPEND teatime_ OUTPUT_VARIABLE link_targets)
        if(sources)
            add_library(teatime_${name} STATIC ${sources})
            target_include_directories(teatime_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
            target_link_libraries(teatime_${name} PUBLIC ${link_targets} ${packages})
        else()
            add_library(teatime_${name} INTERFACE)
            target_include_directories(teatime_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
            target_link_libraries(teatime_${name} INTERFACE ${link_targets} ${packages})
        endif()

        set(stamp ${CMAKE_BINARY_DIR}/layers/${name}.checked)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DROOT=${CMAKE_SOURCE_DIR}
                    -DLAYER=${name} -DSTAMP=${stamp} -P ${TEATIME_LAYER_CHECK}
            DEPENDS ${files} ${manifest_file} ${TEATIME_LAYER_CHECK}
            COMMENT "Checking the includes of the ${name} layer" VERBATIM)
        add_custom_target(teatime_${name}_includes ALL DEPENDS ${stamp})
        if(sources)
            add_dependencies(teatime_${name} teatime_${name}_includes)
        endif()
    endforeach()
endfunction()
