# Read by the configure of the static Qt that scripts/windows.sh builds (as
# CMAKE_PROJECT_QtBase_INCLUDE). HarfBuzz holds the slowest files of that build: it is compiled
# as one file, as its authors build it too, and without its font subsetter, which Qt never calls.
function(vorrin_harfbuzz_as_one_file)
    get_target_property(sources BundledHarfbuzz SOURCES)
    list(FILTER sources EXCLUDE REGEX "hb-subset[^/]*\\.cc$")
    set_target_properties(BundledHarfbuzz PROPERTIES SOURCES "${sources}" UNITY_BUILD ON
                                                     UNITY_BUILD_BATCH_SIZE 0)
endfunction()
# At the end of Qt's top folder, when the target exists.
cmake_language(DEFER CALL vorrin_harfbuzz_as_one_file)
