# SPDX-License-Identifier: MIT
# The desktop integration `cmake --install` adds beside the program: menu entry, metainfo, icons.

# Windows and macOS take the icon and the name from the program itself (pluhar.rc, the bundle).
if(UNIX AND NOT APPLE)
    # The program links only the system's libraries: no RPATH (qt_standard_project_setup sets
    # one to ../lib), as Debian wants of what it installs into /usr.
    set_target_properties(pluhar PROPERTIES INSTALL_RPATH "")
    install(FILES ${PROJECT_SOURCE_DIR}/resources/${PLUHAR_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/${PLUHAR_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size IN LISTS PLUHAR_ICON_SIZES)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/icon-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${PLUHAR_ID}.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/icon.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${PLUHAR_ID}.svg)
endif()
