# SPDX-License-Identifier: MIT
# The package of the program, made by CPack from the install rules (`make package`): a Debian
# package where dpkg is, an installer on Windows where NSIS is, an archive elsewhere.

if(WIN32)
    find_program(PLUHAR_MAKENSIS makensis)
    if(PLUHAR_MAKENSIS)
        set(CPACK_GENERATOR NSIS)
    else()
        set(CPACK_GENERATOR ZIP)
    endif()
else()
    # Without dpkg-shlibdeps (dpkg-dev) a Debian package could not name the Qt libraries it
    # needs.
    find_program(PLUHAR_DPKG dpkg)
    find_program(PLUHAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(PLUHAR_DPKG AND PLUHAR_DPKG_SHLIBDEPS)
        set(CPACK_GENERATOR DEB)
    else()
        set(CPACK_GENERATOR TGZ)
    endif()
endif()
message(STATUS "The package (make package, cpack): ${CPACK_GENERATOR}")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The Pluhar developers")
set(CPACK_PACKAGE_CONTACT "${PLUHAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pouring executor with six puzzles for informatics lessons")
# Each line of the text within the 80 characters that Debian's tools show.
set(CPACK_PACKAGE_DESCRIPTION "\
${PROJECT_DESCRIPTION} is a teaching program for schoolchildren:
an executor that pours liquid between three vessels. The pupil picks one
of six pouring puzzles and commands one pour at a time. A solved puzzle is
graded on the five-point school scale, from 5 down to 1, by the moves used.

The interface is in Russian.")
# The program's title has quotes in it; without this CPack would write them unescaped.
set(CPACK_VERBATIM_VARIABLES ON)
# Both `cpack --config build/release/CPackConfig.cmake` and the `package` target put it here.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the libraries the program really links (Qt, the C++ runtime, libc).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows fall back to Liberation Sans where "MS Sans Serif" and "Arial" are missing: the
# system's, unless the program carries its own.
if(NOT PLUHAR_CARRY_FONTS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
endif()

include(CPack)
