# vorrin-deadvolume (tests/deadvolume): a FUSE volume that stops answering, answers slowly or
# counts its requests, for the tests of what must never wait on a volume (tests/deadvolume.h)
# and for the benchmark of a save's round trips. Without libfuse3 it is not built, and what
# uses it skips and says so.
include_guard(GLOBAL)

find_package(PkgConfig)
if(PkgConfig_FOUND)
    pkg_check_modules(FUSE3 IMPORTED_TARGET fuse3)
endif()
if(FUSE3_FOUND)
    add_executable(vorrin-deadvolume
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/server.cpp
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/memoryvolume.h
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/memoryvolume.cpp
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/requestloop.h
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/requestloop.cpp
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/silentvolume.h
        ${PROJECT_SOURCE_DIR}/tests/deadvolume/silentvolume.cpp)
    target_link_libraries(vorrin-deadvolume PRIVATE vorrin_build PkgConfig::FUSE3)
    set_target_properties(vorrin-deadvolume PROPERTIES AUTOMOC OFF)
endif()

# Gives TARGET the volume's server and tests/deadvolume.h, where the server could be built.
function(vorrin_uses_dead_volume target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(TARGET vorrin-deadvolume)
        add_dependencies(${target} vorrin-deadvolume)
        target_compile_definitions(${target} PRIVATE
            DEADVOLUME="$<TARGET_FILE:vorrin-deadvolume>")
    endif()
endfunction()
