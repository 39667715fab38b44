# Debian's hardening flags for every target of ours, on vorrin_build (cmake/flags.cmake):
# fortified functions, a strong stack protector, full RELRO with immediate binding and
# position-independent executables. Taken from dpkg-buildflags where it is installed, so the
# binaries match what Debian's own packages use; the same list otherwise.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(VORRIN_HARDENING_COMPILE_FLAGS
    -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
set(VORRIN_HARDENING_LINK_FLAGS -Wl,-z,relro -Wl,-z,now)

find_program(VORRIN_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(VORRIN_DPKG_BUILDFLAGS)
if(VORRIN_DPKG_BUILDFLAGS)
    set(VORRIN_HARDENING_COMPILE_FLAGS)
    set(VORRIN_HARDENING_LINK_FLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${VORRIN_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        # The build type chooses optimisation and debug information; the prefix maps, made
        # for reproducible Debian builds, would only hide the sources from a debugger here.
        list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*)$")
        if(kind STREQUAL LDFLAGS)
            list(APPEND VORRIN_HARDENING_LINK_FLAGS ${flags})
        else()
            list(APPEND VORRIN_HARDENING_COMPILE_FLAGS ${flags})
        endif()
    endforeach()
endif()

# Fortified functions need an optimising build (glibc warns at -O0), and they would hide
# overflows from AddressSanitizer (sanitizer and fuzzing builds) behind their own checks.
set(VORRIN_FORTIFY ON)
if(VORRIN_SANITIZE OR VORRIN_FUZZ)
    set(VORRIN_FORTIFY OFF)
    list(FILTER VORRIN_HARDENING_COMPILE_FLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
endif()
list(JOIN VORRIN_HARDENING_COMPILE_FLAGS " " compile_flags)
list(JOIN VORRIN_HARDENING_LINK_FLAGS " " link_flags)
set(VORRIN_HARDENING_SUMMARY "${compile_flags} ${link_flags}") # shown by cmake/summary.cmake
list(TRANSFORM VORRIN_HARDENING_COMPILE_FLAGS REPLACE "^(-D_FORTIFY_SOURCE.*)$"
     "$<$<NOT:$<CONFIG:Debug>>:\\1>")

target_compile_options(vorrin_build INTERFACE ${VORRIN_HARDENING_COMPILE_FLAGS})
target_link_options(vorrin_build INTERFACE ${VORRIN_HARDENING_LINK_FLAGS})
