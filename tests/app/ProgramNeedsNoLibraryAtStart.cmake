# Every library the program names as needed is mapped and relocated before its first line runs. Some
# are opened when their feature is first used instead: the print system's library (with the encryption,
# Kerberos and D-Bus libraries it brings) and the JPEG and GIF codecs. This fails when the program is
# linked against one of the LIBRARIES again.
# Usage: cmake -DPROGRAM=<lumetra> -DLIBRARIES=<name>[;<name>...] -P ProgramNeedsNoLibraryAtStart.cmake
execute_process(COMMAND readelf -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT dynamic MATCHES "NEEDED")
    message(FATAL_ERROR "Could not read the libraries ${PROGRAM} needs (readelf: ${code})")
endif()
foreach(library IN LISTS LIBRARIES)
    if(dynamic MATCHES "\\[${library}\\.so")
        message(FATAL_ERROR "${PROGRAM} needs ${library} at start:\n${dynamic}")
    endif()
endforeach()
