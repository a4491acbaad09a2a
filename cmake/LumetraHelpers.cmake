# lumetra_library(<target> <folder>...): one static library from every .cpp below the given folders.
# lumetra_path_definitions(<target> <NAME> <value> [<NAME> <value>]...): defines each NAME as the string
# <value> (a path; generator expressions allowed) in just those sources of the target that mention NAME.
# A path of this checkout on every compile command of a target would make them all differ between two
# clones, and the compiler cache could then give a clone nothing that another one compiled.
function(lumetra_path_definitions target)
    get_target_property(sources ${target} SOURCES)
    _lumetra_define_in_sources(${target} "${sources}" ${ARGN})
endfunction()

function(_lumetra_define_in_sources target sources)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(src ${sources})
        get_filename_component(file "${src}" ABSOLUTE BASE_DIR "${dir}")
        set(definitions)
        # The source and the headers it includes from beside it or below the root (a fixture's).
        set(texts "${file}")
        get_filename_component(source_dir "${file}" DIRECTORY)
        file(STRINGS "${file}" includes REGEX "^#include \"")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
            foreach(base "${source_dir}" "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
                if(EXISTS "${base}/${header}")
                    list(APPEND texts "${base}/${header}")
                    break()
                endif()
            endforeach()
        endforeach()
        set(pairs ${ARGN})
        while(pairs)
            list(POP_FRONT pairs name value)
            foreach(text ${texts})
                file(STRINGS "${text}" uses REGEX "${name}" LIMIT_COUNT 1)
                if(uses)
                    list(APPEND definitions "${name}=\"${value}\"")
                    break()
                endif()
            endforeach()
        endwhile()
        if(definitions)
            get_property(old SOURCE "${file}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_DEFINITIONS)
            list(APPEND old ${definitions})
            list(REMOVE_DUPLICATES old)
            set_property(SOURCE "${file}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_DEFINITIONS "${old}")
        endif()
    endforeach()
endfunction()

function(lumetra_library target)
    set(sources)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        # A folder whose first unit is still to come links like any other.
        set(sources "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp")
        file(WRITE "${sources}" "")
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY LUMETRA_UNITY_TARGETS ${target})
endfunction()

# With LUMETRA_UNITY the sources of each library and test program are compiled in batches: one unit
# includes several sources, so the standard library's headers, which make up most of what every source
# parses, are read once per batch instead of once per source. The batch files name their sources
# relative to the project root, so a clone in another folder still hits the compiler cache. A source
# with options of its own (a definition, an option) is compiled alone; so is one that names
# LUMETRA_UNITY_ALONE in a comment because it cannot share a unit (say why beside it).
option(LUMETRA_UNITY "Compile the sources of each library and test program in batches" ON)
set(LUMETRA_UNITY_BATCH 8 CACHE STRING "Sources in one batch of a unity build")
if(LUMETRA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc takes an included source for a header, where a class that holds a type of the anonymous
    # namespace would differ between units; a source is included by exactly one batch.
    add_compile_options(-Wno-subobject-linkage)
endif()

function(lumetra_unity_batches)
    if(NOT LUMETRA_UNITY)
        return()
    endif()
    get_property(targets GLOBAL PROPERTY LUMETRA_UNITY_TARGETS)
    list(REMOVE_DUPLICATES targets)
    foreach(target ${targets})
        _lumetra_unity_target(${target})
    endforeach()
endfunction()

function(_lumetra_unity_target target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(files)
    foreach(src ${sources})
        get_filename_component(file "${src}" ABSOLUTE BASE_DIR "${dir}")
        if(file MATCHES "\\.cpp$" AND file MATCHES "^${PROJECT_SOURCE_DIR}/")
            list(APPEND files "${file}")
        endif()
    endforeach()
    # Batches are cut from every source in order before those that stay alone leave them, so that
    # marking one source alone changes no other source's company.
    list(SORT files)
    set(index 0)
    while(files)
        set(batch)
        set(includes "")
        foreach(i RANGE 1 ${LUMETRA_UNITY_BATCH})
            if(NOT files)
                break()
            endif()
            list(POP_FRONT files file)
            _lumetra_unity_alone(${target} "${file}" alone)
            if(alone)
                continue()
            endif()
            list(APPEND batch "${file}")
            file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${file}")
            string(APPEND includes "#include \"${relative}\"\n")
        endforeach()
        list(LENGTH batch size)
        if(size LESS 2)
            continue() # a source alone in its batch keeps its own unit
        endif()
        set(unit "${binary_dir}/unity/${target}_${index}.cpp")
        file(CONFIGURE OUTPUT "${unit}" CONTENT "${includes}")
        set_property(SOURCE ${batch} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE "${unit}")
        math(EXPR index "${index} + 1")
    endwhile()
endfunction()

# Sets <result> to whether the source must have a unit of its own.
function(_lumetra_unity_alone target file result)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_property(value SOURCE "${file}" TARGET_DIRECTORY ${target} PROPERTY ${property})
        if(value)
            set(${result} ON PARENT_SCOPE)
            return()
        endif()
    endforeach()
    file(STRINGS "${file}" marked REGEX "LUMETRA_UNITY_ALONE" LIMIT_COUNT 1)
    if(marked)
        set(${result} ON PARENT_SCOPE)
    else()
        set(${result} OFF PARENT_SCOPE)
    endif()
endfunction()

# lumetra_test_program(<label> <target> <source> <libraries>...): a test file that needs a program to
# itself, because what it checks depends on what else the program links. Declare it before the
# lumetra_tests call of its folder, which then leaves the file out.
function(lumetra_test_program label target src)
    _lumetra_test_executable(${label} ${target} "${src}")
    _lumetra_test_data(${target} "${src}")
    target_link_libraries(${target} PRIVATE ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY LUMETRA_OWN_PROGRAM_SOURCES "${src}")
endfunction()

# lumetra_tests(<label> <folder> <libraries>...): every *_test.cpp of the folder goes into the area's one
# test program, <label>_tests (several folders may feed one area). Each test case is registered with CTest
# under the label, so one area can be run alone (ctest -L <label>). One program per area rather than per
# file: linking, not compiling, dominated the build when every file linked the libraries on its own.
function(lumetra_tests label dir)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    get_property(own DIRECTORY PROPERTY LUMETRA_OWN_PROGRAM_SOURCES)
    if(own)
        list(REMOVE_ITEM found ${own})
    endif()
    set(target "${label}_tests")
    if(NOT found AND NOT TARGET ${target})
        return()
    endif()
    if(TARGET ${target})
        target_sources(${target} PRIVATE ${found})
    else()
        _lumetra_test_executable(${label} ${target} ${found})
    endif()
    _lumetra_test_data(${target} ${found})
    target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# lumetra_machine_fonts_test_program(<label> <target> <source> <libraries>...): like lumetra_test_program,
# but its tests draw with the machine's own font configuration, so that a fault only a desktop's richer
# set of fonts shows is still caught where those fonts are installed.
function(lumetra_machine_fonts_test_program label target src)
    set(_lumetra_machine_fonts ON)
    lumetra_test_program(${label} ${target} "${src}" ${ARGN})
endfunction()

# Tests draw with the fonts scripts/install-deps.sh installs, named by the project's own font configuration:
# a machine's other fonts take part in fontconfig's choices and would change what a test sees.
get_filename_component(_lumetra_test_fonts_file "${CMAKE_CURRENT_LIST_DIR}/../tests/fonts/fonts.conf" ABSOLUTE)
set(LUMETRA_TEST_FONTS "FONTCONFIG_FILE=${_lumetra_test_fonts_file}")
# Every program takes the user's number and date formats at its start; tests run in the neutral locale,
# whatever the developer's own, and a test that needs another one sets it itself.
set(LUMETRA_TEST_LOCALE "C.UTF-8")

function(_lumetra_test_executable label target)
    add_executable(${target} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY LUMETRA_UNITY_TARGETS ${target})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    if(_lumetra_machine_fonts)
        set(fonts ENVIRONMENT_MODIFICATION "FONTCONFIG_FILE=unset:" ENVIRONMENT "LC_ALL=${LUMETRA_TEST_LOCALE}")
    else()
        # One value for each property: a list would fall apart on its way into the discovered tests.
        set(fonts ENVIRONMENT "${LUMETRA_TEST_FONTS}" ENVIRONMENT_MODIFICATION "LC_ALL=set:${LUMETRA_TEST_LOCALE}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${label}" ${fonts}
                         WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    # The folder's other tests (programs started by scripts) are only known at the end of its file.
    get_property(deferred DIRECTORY PROPERTY _LUMETRA_TEST_FONTS_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY _LUMETRA_TEST_FONTS_DEFERRED ON)
        cmake_language(DEFER CALL _lumetra_use_test_fonts)
    endif()
endfunction()

function(_lumetra_test_data target)
    _lumetra_define_in_sources(${target} "${ARGN}" LUMETRA_TEST_DATA "${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

function(_lumetra_use_test_fonts)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test ${tests})
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${LUMETRA_TEST_FONTS}")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LC_ALL=${LUMETRA_TEST_LOCALE}")
    endforeach()
endfunction()
