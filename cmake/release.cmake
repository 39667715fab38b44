# The date of this version's release, from the AppStream metainfo's release list, so that
# the Debian changelog and the man pages carry it rather than the day of the build.
# Sets VORRIN_RELEASE_EPOCH (seconds since 1970, for SOURCE_DATE_EPOCH) and
# VORRIN_RELEASE_RFC2822 (Tue, 15 Dec 2026 00:00:00 +0000, for the changelog).
function(vorrin_read_release_date)
    set(metainfo ${PROJECT_SOURCE_DIR}/packaging/io.github.vorrintarvo.vorrin_tarvo.metainfo.xml)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo})
    file(READ ${metainfo} text)
    string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
    if(NOT text MATCHES "<release version=\"${version_pattern}\" date=\"([0-9]+)-([0-9]+)-([0-9]+)\"")
        message(FATAL_ERROR "${metainfo} has no <release> with a date for version ${PROJECT_VERSION}")
    endif()
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day_of_month ${CMAKE_MATCH_3})
    string(REGEX REPLACE "^0" "" month ${month})
    string(REGEX REPLACE "^0" "" day ${day_of_month})

    # Days since 1970-01-01 of a Gregorian date, counting years from March (H. Hinnant).
    set(march_year ${year})
    if(month LESS_EQUAL 2)
        math(EXPR march_year "${year} - 1")
        math(EXPR month_from_march "${month} + 9")
    else()
        math(EXPR month_from_march "${month} - 3")
    endif()
    math(EXPR era "${march_year} / 400")
    math(EXPR year_of_era "${march_year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
         "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    math(EXPR epoch "${days} * 86400")
    set(VORRIN_RELEASE_EPOCH ${epoch} PARENT_SCOPE)

    math(EXPR weekday "(${days} + 4) % 7") # 1970-01-01 was a Thursday
    set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
    list(GET weekday_names ${weekday} weekday_name)
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    math(EXPR month_index "${month} - 1")
    list(GET month_names ${month_index} month_name)
    set(VORRIN_RELEASE_RFC2822 "${weekday_name}, ${day_of_month} ${month_name} ${year} 00:00:00 +0000"
        PARENT_SCOPE)
endfunction()
