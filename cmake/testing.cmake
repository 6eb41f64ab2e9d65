# SPDX-License-Identifier: MIT
# What the tests of every folder share: finding the programs a test runs, with the tests left out
# for want of one told once at the end of configuring, and the check of the sources' formatting.

# pluhar_leave_out(WHAT WHY): records that the tests WHAT are not added, because WHY; the tests
# left out for one reason are told together.
function(pluhar_leave_out what why)
    string(MD5 key "${why}")
    get_property(reasons GLOBAL PROPERTY PLUHAR_LEFT_OUT_REASONS)
    if(NOT key IN_LIST reasons)
        set_property(GLOBAL APPEND PROPERTY PLUHAR_LEFT_OUT_REASONS ${key})
        set_property(GLOBAL PROPERTY PLUHAR_LEFT_OUT_WHY_${key} "${why}")
    endif()
    set_property(GLOBAL APPEND PROPERTY PLUHAR_LEFT_OUT_${key} "${what}")
endfunction()

# pluhar_find_tools(FOUND WHAT PROGRAM...): finds each PROGRAM into the cache variable
# PLUHAR_<PROGRAM> (in capitals, with _ for - and .); FOUND is true when all are there, and
# otherwise the tests WHAT, unless it is empty, are recorded as left out for the programs missing.
function(pluhar_find_tools found what)
    set(missing)
    foreach(program IN LISTS ARGN)
        string(TOUPPER "PLUHAR_${program}" variable)
        string(REGEX REPLACE "[-.]" "_" variable "${variable}")
        find_program(${variable} ${program})
        if(NOT ${variable})
            list(APPEND missing ${program})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing)
        set(${found} FALSE PARENT_SCOPE)
        set(${found}_MISSING "no ${missing}" PARENT_SCOPE)
        if(NOT what STREQUAL "")
            pluhar_leave_out("${what}" "no ${missing}")
        endif()
    else()
        set(${found} TRUE PARENT_SCOPE)
    endif()
endfunction()

function(pluhar_report_left_out_tests)
    get_property(reasons GLOBAL PROPERTY PLUHAR_LEFT_OUT_REASONS)
    if(NOT reasons)
        return()
    endif()
    set(lines)
    foreach(key IN LISTS reasons)
        get_property(why GLOBAL PROPERTY PLUHAR_LEFT_OUT_WHY_${key})
        get_property(tests GLOBAL PROPERTY PLUHAR_LEFT_OUT_${key})
        list(JOIN tests ", " tests)
        list(APPEND lines "  ${why}: ${tests}")
    endforeach()
    list(JOIN lines "\n" lines)
    message(STATUS "Tests left out for want of a program they run "
                   "(scripts/install-deps --test installs them all):\n${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL pluhar_report_left_out_tests)

# The sources as clang-format 14 writes them with the project's .clang-format; other versions
# format some constructs differently, so only that one judges. Once per tree is enough: not with
# the engine alone.
if(BUILD_TESTING AND NOT PLUHAR_ENGINE_ONLY)
    find_program(PLUHAR_CLANG_FORMAT NAMES clang-format-14 clang-format)
    set(clang_format_version "")
    if(PLUHAR_CLANG_FORMAT)
        execute_process(COMMAND ${PLUHAR_CLANG_FORMAT} --version
                        OUTPUT_VARIABLE clang_format_version ERROR_QUIET)
        string(REGEX MATCH "version ([0-9]+)" clang_format_version "${clang_format_version}")
        set(clang_format_version "${CMAKE_MATCH_1}")
    endif()
    pluhar_find_tools(have_bash "format_test" bash)
    if(NOT PLUHAR_CLANG_FORMAT)
        pluhar_leave_out(format_test "no clang-format 14")
    elseif(NOT clang_format_version STREQUAL "14")
        pluhar_leave_out(format_test "clang-format is version ${clang_format_version}, not 14")
    elseif(have_bash)
        add_test(NAME format_test
                 COMMAND ${PLUHAR_BASH} ${PROJECT_SOURCE_DIR}/scripts/check-format)
        set_tests_properties(format_test PROPERTIES TIMEOUT 120
                             ENVIRONMENT "CLANG_FORMAT=${PLUHAR_CLANG_FORMAT}")
    endif()
endif()
