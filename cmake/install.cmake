# SPDX-License-Identifier: MIT
# What `cmake --install` adds beside the program: the Qt libraries where the system has none
# to share, the desktop integration (menu entry, metainfo, icons), and the licences, the history
# and the manual page.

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

    # What Debian asks of every package, and any other distribution can use: the licences in
    # its machine-readable copyright format, the history in its changelog format and the manual
    # page; the last two packed as it wants them, by gzip at its best, without a name or a time.
    set(debian ${PROJECT_SOURCE_DIR}/resources/debian)
    set(written ${PROJECT_BINARY_DIR}/resources)
    # pluhar_write_package_file(NAME [CONFIGURE]): resources/debian/NAME (NAME.in to configure)
    # less its opening comment lines, which the file's format has no room for, into `written`.
    function(pluhar_write_package_file name)
        set(source ${debian}/${name})
        if(ARGN STREQUAL "CONFIGURE")
            set(source ${source}.in)
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(READ ${source} text)
        string(REGEX REPLACE "^(#[^\n]*\n)+" "" text "${text}")
        if(ARGN STREQUAL "CONFIGURE")
            string(CONFIGURE "${text}" text @ONLY)
        endif()
        file(WRITE ${written}/${name} "${text}")
    endfunction()
    find_program(PLUHAR_GZIP gzip REQUIRED)
    function(pluhar_pack name)
        execute_process(COMMAND ${PLUHAR_GZIP} -9nc ${written}/${name}
                        OUTPUT_FILE ${written}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
    endfunction()

    # The fonts' paragraphs only where the program carries them; their licence goes with them.
    set(PLUHAR_FONTS_FILES "")
    set(PLUHAR_FONTS_LICENSE "")
    if(PLUHAR_CARRY_FONTS)
        set(fonts_licence ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fonts_licence})
        file(READ ${fonts_licence} ofl)
        string(FIND "${ofl}" "SIL OPEN FONT LICENSE" start)
        string(SUBSTRING "${ofl}" ${start} -1 ofl)
        # Each line of the text indented by one blank, an empty one written " .".
        string(REGEX REPLACE "\n+$" "" ofl "${ofl}")
        string(REPLACE "\n\n" "\n.\n" ofl "${ofl}")
        string(REPLACE "\n\n" "\n.\n" ofl "${ofl}")
        string(REPLACE "\n" "\n " ofl " ${ofl}")
        set(PLUHAR_FONTS_FILES [=[

Files: resources/fonts/*
Copyright: 2010 Google Corporation
           2012 Red Hat, Inc.
License: OFL-1.1
Comment: Liberation Sans 2.1.5, as Debian's fonts-liberation2 2.1.5-1 ships it,
 unchanged; compiled into the program.
]=])
        set(PLUHAR_FONTS_LICENSE "\nLicense: OFL-1.1\n${ofl}\n")
    endif()
    pluhar_write_package_file(copyright CONFIGURE)
    pluhar_write_package_file(changelog)
    pluhar_pack(changelog)
    pluhar_write_package_file(pluhar.1 CONFIGURE)
    pluhar_pack(pluhar.1)
    install(FILES ${written}/copyright ${written}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${written}/pluhar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
