# What `cmake --install` puts where (the freedesktop layout), and the Debian package CPack makes of it.
#
#   bin/                                 teatime, teatime-levels, teatime-sim
#   share/teatime/                       scenes, sprites, texts, the level collection and the sounds
#   share/applications/ID.desktop        the desktop's menu entry
#   share/metainfo/ID.metainfo.xml       the AppStream description for software centres
#   share/icons/hicolor/*/apps/ID.*      the icon, scalable and in PNG sizes
#   share/man/man1, man6                 the manual pages
#
# The programs find share/teatime from their own folder (platform/files/game_files.h), so the
# installation works under any prefix.

set(TEATIME_APP_ID org.teatime_game.Teatime)
set(TEATIME_RELEASE_DATE 2026-12-25)
# Software centres show the screenshots from the web: the address where docs/screenshots is published.
set(TEATIME_SCREENSHOTS_URL "https://teatime.invalid/screenshots" CACHE STRING
    "The web address of the published docs/screenshots folder, for the AppStream metainfo")
set(TEATIME_MAN_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/teatime)

install(TARGETS teatime teatime-levels teatime-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/teatime
        PATTERN README.md EXCLUDE)
install(DIRECTORY ${TEATIME_GENERATED_ASSETS_DIR}/sounds DESTINATION ${CMAKE_INSTALL_DATADIR}/teatime
        FILES_MATCHING PATTERN *.wav)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
configure_file(${packaging}/teatime.desktop ${generated}/${TEATIME_APP_ID}.desktop @ONLY)
configure_file(${packaging}/teatime.metainfo.xml.in ${generated}/${TEATIME_APP_ID}.metainfo.xml @ONLY)
foreach(page teatime.6 teatime-levels.1 teatime-sim.1)
    configure_file(${packaging}/man/${page}.in ${generated}/man/${page} @ONLY)
    string(REGEX MATCH "[0-9]$" section ${page})
    install(FILES ${generated}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${generated}/${TEATIME_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${TEATIME_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG as drawn, and PNGs made from it at build time for desktops that want pixels.
set(TEATIME_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icons ${generated}/icons)
set(icon_pngs "")
foreach(size IN LISTS TEATIME_ICON_SIZES)
    list(APPEND icon_pngs ${icons}/${size}x${size}/apps/${TEATIME_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
    COMMAND teatime-icon ${packaging}/teatime.svg ${icons} ${TEATIME_APP_ID} ${TEATIME_ICON_SIZES}
    DEPENDS teatime-icon ${packaging}/teatime.svg
    COMMENT "Drawing the icon at ${TEATIME_ICON_SIZES} pixels" VERBATIM)
add_custom_target(teatime_icons ALL DEPENDS ${icon_pngs})
install(DIRECTORY ${icons}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaging}/teatime.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TEATIME_APP_ID}.svg)

# The Debian package: dpkg-shlibdeps reads the installed programs for the libraries they need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teatime)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Teatime developers <teatime@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-3 puzzle game at a tea party")
set(CPACK_PACKAGE_DESCRIPTION "Swap sweets with a neighbour to make lines of three or more, level after \
level on a map. With teatime-levels, the level collection tool, and teatime-sim, which plays levels \
without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found through fontconfig at run time rather than linked, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

# Every program says which version it is, the project's own.
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
foreach(program teatime teatime-levels teatime-sim teatime-synth)
    add_test(NAME version.${program} COMMAND ${program} --version)
    set_tests_properties(version.${program} PROPERTIES LABELS unit
        PASS_REGULAR_EXPRESSION "^${program} ${version_pattern}\n$")
endforeach()
