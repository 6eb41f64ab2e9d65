# SPDX-License-Identifier: MIT
# The program's one desktop id and install folders, and its version in the pieces pluhar.rc reads.
include(GNUInstallDirs)

# The desktop file, the metainfo, the icons and the macOS bundle all go by this name.
set(PLUHAR_ID ru.pluhar.Pluhar)

# The resource compiler cannot split "1.0.0" itself, so it is given the three numbers.
set(PLUHAR_RC_DEFINITIONS
    PLUHAR_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    PLUHAR_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    PLUHAR_VERSION_PATCH=${PROJECT_VERSION_PATCH})

# The sizes of resources/pictures/icon-N.png, installed into the hicolor icon theme.
set(PLUHAR_ICON_SIZES 16 32 48 64 128 256)
