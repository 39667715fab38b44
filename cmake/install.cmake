# Installing both programs with their desktop entry, icons, AppStream metainfo, man pages,
# vorrin-level's bash completion, copyright file and changelog, and packaging them for Debian with `cpack -G DEB`.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
vorrin_read_release_date()
include(${CMAKE_CURRENT_LIST_DIR}/manpages.cmake)

# The window fonts' folder: links to Wine's Tahoma files, which the package's postinst has
# fontconfig cache (again whenever Wine's fonts change), so that the editor adds them from the
# cache; its postrm has fontconfig drop that cache once the folder is gone. Only the editor adds the folder; other programs' fonts stay as they were. The links are
# relative, as Debian wants them: they reach Wine's fonts from an installation under /usr, and
# elsewhere the editor finds no font in the folder and adds Wine's files itself.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/fonts)
foreach(font tahoma.ttf tahomabd.ttf)
    file(CREATE_LINK ../../wine/fonts/${font} ${PROJECT_BINARY_DIR}/fonts/${font} SYMBOLIC)
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/fonts/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorrin-tarvo/fonts)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/postrm ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A packager puts their own name and address here; the default is an honest placeholder
# that lintian flags (bogus-mail-host).
set(VORRIN_MAINTAINER_NAME "Vorrin Tarvo developers" CACHE STRING
    "Maintainer name in the Debian package and its changelog")
set(VORRIN_MAINTAINER_EMAIL "vorrin-tarvo@localhost" CACHE STRING
    "Maintainer mail address in the Debian package and its changelog")

install(TARGETS vorrin-tarvo vorrin-level RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorrin-tarvo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorrin-level.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vorrin-level)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.vorrintarvo.vorrin_tarvo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's changelog format, one entry for this version, compressed as Debian wants it.
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorrin-tarvo)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9n INPUT_FILE ${PROJECT_BINARY_DIR}/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${docdir})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorrin-tarvo.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vorrin-tarvo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/src/model/art/vorrin-tarvo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME vorrin-tarvo.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/model/art/vorrin-tarvo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# What a package of this build would lack, and the Debian packages that bring it: cpack refuses
# to make one then (cmake/cpackproject.cmake).
set(CPACK_VORRIN_LACKS)
set(CPACK_VORRIN_INSTALL)
if(NOT VORRIN_SCDOC)
    list(APPEND CPACK_VORRIN_LACKS "no man pages (scdoc was not found)")
    list(APPEND CPACK_VORRIN_INSTALL scdoc)
endif()
if(NOT VORRIN_MINGW_CXX)
    list(APPEND CPACK_VORRIN_LACKS
         "no Windows game launcher (x86_64-w64-mingw32-g++-posix was not found)")
    list(APPEND CPACK_VORRIN_INSTALL g++-mingw-w64-x86-64-posix)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpackproject.cmake)

set(CPACK_PACKAGE_NAME vorrin-tarvo)
set(CPACK_PACKAGE_VENDOR "Vorrin Tarvo")
set(CPACK_PACKAGE_CONTACT "${VORRIN_MAINTAINER_NAME} <${VORRIN_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Level editor for a tile-maze arcade game")
# Lines of at most 80 characters, as Debian's control format wants them.
set(CPACK_PACKAGE_DESCRIPTION "\
Vorrin Tarvo edits the 20 by 15 cell levels of the Vorrin tile-maze arcade
game: pick a tile from the palette, paint cells with the mouse, fill every
blank cell at once, save the level as a plain text file and start the game
on it.

vorrin-level, its command-line companion, draws level files as PNG pictures
and checks whether the editor loads them whole, without a display.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY vorrin-tarvo)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The editor's window fonts (Tahoma) come from Wine's font package when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
find_program(VORRIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VORRIN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    # Without dpkg-dev the libraries of Debian 12 are named by hand (zlib and zstd unpack the
    # layers of Tiled maps for vorrin-level import, libpng writes its pictures, fontconfig
    # adds the editor's font folder).
    string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), "
        "zlib1g, libzstd1, libpng16-16, libfontconfig1, libc6, libstdc++6")
endif()
include(CPack)
