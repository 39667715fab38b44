# How every target of ours is compiled and linked, as one INTERFACE target each of them links
# (PRIVATE), so that nothing leaks into Qt's targets or a consumer's: the include root (an
# include names its layer: "files/levelfile.h"), warnings, Debian's hardening flags and the
# sanitizers of a sanitizer or fuzzing build.
add_library(vorrin_build INTERFACE)
target_include_directories(vorrin_build INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Designated initializers leave members with defaults out on purpose ({.text = ...});
    # GCC 12 would warn about every one of them.
    target_compile_options(vorrin_build INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
endif()

option(VORRIN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Off by default; fuzz/run.sh turns it on in a clang build tree of its own.
option(VORRIN_FUZZ "Build the level and map reading fuzzers in fuzz/ (needs clang)" OFF)
set(vorrin_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
if(VORRIN_SANITIZE OR VORRIN_FUZZ)
    target_compile_options(vorrin_build INTERFACE ${vorrin_sanitizers})
    target_link_options(vorrin_build INTERFACE -fsanitize=address,undefined)
endif()

# libFuzzer's coverage, in a fuzzing build only, for the code that reads what comes from
# outside (files/, tiled/): the fuzzer's mutations follow it. Elsewhere it would only slow
# every execution down.
add_library(vorrin_fuzzed INTERFACE)
if(VORRIN_FUZZ)
    target_compile_options(vorrin_fuzzed INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND UNIX AND NOT APPLE)
    include(cmake/hardening.cmake)
endif()
