# SPDX-License-Identifier: MIT
# What `cmake --install` adds beside the program: the Qt libraries where the system has none
# to share, and the desktop integration (menu entry, metainfo, icons).

# Windows and macOS have no Qt of the system's: the program takes its own along, beside it or in
# the bundle (qt_generate_deploy_app_script, Qt 6.3+; it cannot deploy a cross build).
if(WIN32 OR APPLE)
    if(Qt6_VERSION VERSION_LESS 6.5)
        set(deploy_script_keyword FILENAME_VARIABLE)
    else()
        set(deploy_script_keyword OUTPUT_SCRIPT)
    endif()
    qt_generate_deploy_app_script(TARGET pluhar ${deploy_script_keyword} deploy_script
                                  NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${deploy_script})
endif()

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
