# Installing both programs with their desktop entry, icons and AppStream metainfo, and
# packaging them for Debian with `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS vorrin-tarvo vorrin-level RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorrin-tarvo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.vorrintarvo.VorrinTarvo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/src/model/art/vorrin-tarvo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME vorrin-tarvo.png)
endforeach()

set(CPACK_PACKAGE_NAME vorrin-tarvo)
set(CPACK_PACKAGE_VENDOR "Vorrin Tarvo")
set(CPACK_PACKAGE_CONTACT "Vorrin Tarvo developers <vorrin-tarvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Level editor for a tile-maze arcade game")
set(CPACK_PACKAGE_DESCRIPTION "Vorrin Tarvo edits the 20 by 15 cell levels of a tile-maze \
arcade game and saves them as plain text files. vorrin-level draws and checks level files \
from the command line, without a display.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY vorrin-tarvo)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The editor's window fonts (Tahoma) come from Wine's font package when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
find_program(VORRIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VORRIN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    # Without dpkg-dev the Qt libraries of Debian 12 are named by hand.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libc6, libstdc++6")
endif()
include(CPack)
