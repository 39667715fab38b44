# cmake -DSCDOC=... -DSOURCE=page.scd -DOUTPUT=page.1.gz -DEPOCH=seconds -P manpage.cmake
# One man page: scdoc's output, compressed as Debian ships man pages (gzip -9n, no name or
# time stamp in the file). EPOCH dates the page, so the same sources give the same bytes.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
execute_process(COMMAND ${SCDOC} COMMAND gzip -9n
                INPUT_FILE ${SOURCE} OUTPUT_FILE ${OUTPUT}.part
                RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "${SOURCE}: scdoc and gzip said ${results}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
