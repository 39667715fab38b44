# The man pages, written in scdoc (docs/man/*.scd), built when scdoc is installed and then
# installed and packaged compressed.
find_program(VORRIN_SCDOC scdoc)
mark_as_advanced(VORRIN_SCDOC)
if(NOT VORRIN_SCDOC)
    message(STATUS "scdoc not found (Debian package scdoc): the man pages are not built")
    return()
endif()

set(pages)
foreach(name vorrin-tarvo vorrin-level)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${name}.1.scd)
    set(page ${PROJECT_BINARY_DIR}/man/${name}.1.gz)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -DSCDOC=${VORRIN_SCDOC} -DSOURCE=${source} -DOUTPUT=${page}
                -DEPOCH=${VORRIN_RELEASE_EPOCH} -P ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
        DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
        COMMENT "Writing the man page ${name}(1)"
        VERBATIM)
    list(APPEND pages ${page})
endforeach()
add_custom_target(manpages ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
