# SPDX-License-Identifier: MIT
# Checks that the desktop entry, the metainfo and the changelog name the program by its one id,
# title, class and version.
cmake_minimum_required(VERSION 3.25)
include(${EXPECTED})

set(failures 0)
macro(expect what got wanted)
    if("${got}" STREQUAL "${wanted}")
        message(STATUS "ok: ${what} is '${got}'")
    else()
        message(STATUS "FAIL: ${what} is '${got}', expected '${wanted}'")
        math(EXPR failures "${failures} + 1")
    endif()
endmacro()

# first_match(TEXT REGEX OUT): the first capture of REGEX in TEXT, or "(missing)".
function(first_match text regex out)
    if("${text}" MATCHES "${regex}")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "(missing)" PARENT_SCOPE)
    endif()
endfunction()

file(READ ${PLUHAR_RESOURCES}/${PLUHAR_ID}.desktop desktop)
set(desktop "\n${desktop}")
first_match("${desktop}" "\nIcon=([^\n]*)" icon)
first_match("${desktop}" "\nExec=([^\n]*)" exec)
first_match("${desktop}" "\nName=([^\n]*)" name)
first_match("${desktop}" "\nName\\[ru\\]=([^\n]*)" name_ru)
expect("the desktop entry's Icon" "${icon}" "${PLUHAR_ID}")
expect("the desktop entry's Exec" "${exec}" "pluhar")
expect("the desktop entry's Name" "${name}" "${PLUHAR_TITLE}")
expect("the desktop entry's Name[ru]" "${name_ru}" "${PLUHAR_TITLE}")
# The class of the program's windows on X: the application's name (look.cpp), which
# taskbar_test reads from the X server.
first_match("${desktop}" "\nStartupWMClass=([^\n]*)" wm_class)
expect("the desktop entry's StartupWMClass" "${wm_class}" "pluhar")

file(READ ${PLUHAR_RESOURCES}/${PLUHAR_ID}.metainfo.xml metainfo)
string(REPLACE "&quot;" "\"" metainfo "${metainfo}")
first_match("${metainfo}" "<id>([^<]*)</id>" id)
first_match("${metainfo}" "<launchable type=\"desktop-id\">([^<]*)</launchable>" launchable)
first_match("${metainfo}" "<name xml:lang=\"ru\">([^<]*)</name>" metainfo_name_ru)
first_match("${metainfo}" "<binary>([^<]*)</binary>" binary)
# Releases are listed newest first; the newest must be the version this build makes.
first_match("${metainfo}" "<release [^>]*version=\"([^\"]*)\"" release)
expect("the metainfo's id" "${id}" "${PLUHAR_ID}")
expect("the metainfo's launchable" "${launchable}" "${PLUHAR_ID}.desktop")
expect("the metainfo's Russian name" "${metainfo_name_ru}" "${PLUHAR_TITLE}")
expect("the metainfo's binary" "${binary}" "pluhar")
expect("the metainfo's newest release" "${release}" "${PLUHAR_VERSION}")

# The package's history, newest first, in Debian's format.
file(READ ${PLUHAR_RESOURCES}/debian/changelog changelog)
first_match("\n${changelog}" "\npluhar \\(([^)]*)\\)" changelog_version)
expect("the changelog's newest version" "${changelog_version}" "${PLUHAR_VERSION}")

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of the desktop entry's and metainfo's names are wrong")
endif()
