# SPDX-License-Identifier: MIT
# The program's one desktop id and icon sizes, and the files that carry them and the title and
# version of project() to the program, the Windows resources and the scripts.
include(GNUInstallDirs)

# The desktop file, the metainfo, the icons, the Wayland app id and the macOS bundle all go by
# this name.
set(PLUHAR_ID ru.pluhar.Pluhar)

# Who answers for the package, named in its control file, copyright file and manual page.
set(PLUHAR_PACKAGE_MAINTAINER "The Pluhar developers <maintainer@pluhar.invalid>" CACHE STRING
    "Who answers for the package: \"Name <address>\", the Debian package's Maintainer")

# The sizes of resources/pictures/icon-N.png, installed into the hicolor icon theme; of them the
# windows carry the small ones that title bars and switchers draw, and icon.ico the ones
# Explorer asks for. scripts/render-pictures reads these lines.
set(PLUHAR_ICON_SIZES 16 32 48 64 128 256)
set(PLUHAR_WINDOW_ICON_SIZES 16 32 48 64)
set(PLUHAR_ICO_SIZES 16 32 48 256)

# The Windows resources, with the title in the resource compiler's quoting ("" for ").
string(REPLACE "\"" "\"\"" PLUHAR_RC_TITLE "${PROJECT_DESCRIPTION}")
set(PLUHAR_RC ${PROJECT_BINARY_DIR}/resources/pluhar.rc)
configure_file(${PROJECT_SOURCE_DIR}/resources/pluhar.rc.in ${PLUHAR_RC} @ONLY)

# What scripts/check-package compares the package with, in the shell's quoting.
string(REPLACE "'" "'\\''" PLUHAR_SHELL_TITLE "${PROJECT_DESCRIPTION}")
string(REPLACE ";" " " PLUHAR_SHELL_ICON_SIZES "${PLUHAR_ICON_SIZES}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/identity.sh @ONLY CONTENT [=[
# Written by CMake from project() and cmake/identity.cmake; scripts/check-package reads it.
id='@PLUHAR_ID@'
title='@PLUHAR_SHELL_TITLE@'
version='@PROJECT_VERSION@'
icon_sizes=(@PLUHAR_SHELL_ICON_SIZES@)
carries_fonts='@PLUHAR_CARRY_FONTS@'
]=])
