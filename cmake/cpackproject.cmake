# Read by cpack before it builds or packs anything (CPACK_PROJECT_CONFIG_FILE). A package always
# holds the man pages and the Windows game launcher: where this build has none, for want of
# scdoc or the cross compiler (cmake/install.cmake), cpack refuses and says what to install. A
# source package holds no built file, so it is made all the same.
if(CPACK_VORRIN_LACKS AND NOT CPACK_SOURCE_INSTALLED_DIRECTORIES)
    list(JOIN CPACK_VORRIN_LACKS " and " lacks)
    list(JOIN CPACK_VORRIN_INSTALL " " packages)
    message(FATAL_ERROR "This build makes no package: it has ${lacks}. Install what it lacks "
                        "(sudo apt-get install ${packages}; ./test.sh installs it too), then "
                        "configure the build again (cmake --preset default) and run cpack again.")
endif()

# cpack first builds the whole tree (its preinstall step), which after ./run.sh is every program
# but the editor: in parallel, as the scripts build, unless the caller chose a number of jobs.
if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} ${cores})
endif()
