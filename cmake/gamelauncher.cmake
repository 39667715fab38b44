# The Linux editor's Windows game launcher, vorrin-gamelauncher.exe, built with the MinGW-w64
# cross compiler from the Windows editor's own game-start code (no Qt), and a stand-in game
# that reports what it was given, for the tests. Without the cross compiler the editor starts
# a Windows game with wine directly, as it always did.
find_program(VORRIN_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT VORRIN_MINGW_CXX)
    message(STATUS "x86_64-w64-mingw32-g++-posix not found (Debian package "
                   "g++-mingw-w64-x86-64-posix): no Windows game launcher; a Windows game is "
                   "started with wine directly, so it sees the level's path unquoted and is "
                   "not shown minimized")
    return()
endif()

# vorrin_windows_program(<output> <sources>...): a static Windows program beside the editor.
function(vorrin_windows_program output)
    list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${output}
        COMMAND ${VORRIN_MINGW_CXX} -std=c++20 -O2 -Wall -Wextra -Werror -municode -static -s
                -I${PROJECT_SOURCE_DIR}/src ${ARGN} -o ${PROJECT_BINARY_DIR}/${output}
        DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/src/files/startgame_windows.h
                ${PROJECT_SOURCE_DIR}/src/files/errortext_windows.h
        COMMENT "Building ${output} with MinGW-w64"
        VERBATIM)
endfunction()

vorrin_windows_program(vorrin-gamelauncher.exe
    src/files/gamelauncher_windows.cpp src/files/startgame_windows.cpp
    src/files/errortext_windows.cpp)
add_custom_target(vorrin-gamelauncher ALL DEPENDS ${PROJECT_BINARY_DIR}/vorrin-gamelauncher.exe)
# The editor starts a Windows game through it, so building the editor alone (./run.sh) builds it.
add_dependencies(vorrin-tarvo vorrin-gamelauncher)
install(PROGRAMS ${PROJECT_BINARY_DIR}/vorrin-gamelauncher.exe
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vorrin-tarvo)

vorrin_windows_program(vorrin-standin.exe tests/windows/standin.cpp)
add_custom_target(vorrin-standin ALL DEPENDS ${PROJECT_BINARY_DIR}/vorrin-standin.exe)
