# The Windows programs' file properties (a version resource) and application manifest, in a
# resource file made for each program from packaging/windows/program.rc.in.
set(VORRIN_PRODUCT "Vorrin Tarvo")
set(VORRIN_VENDOR "Vorrin Tarvo")
set(VORRIN_COPYRIGHT "Copyright (c) 2026 the Vorrin Tarvo developers")

# vorrin_windows_resources(TARGET DESCRIPTION): DESCRIPTION is the file description Windows
# shows for the program.
function(vorrin_windows_resources target description)
    set(VORRIN_PROGRAM ${target})
    set(VORRIN_DESCRIPTION "${description}")
    set(VORRIN_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-program.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # windres sees no change of the manifest by itself.
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VORRIN_MANIFEST})
endfunction()
