# Every library the program names as needed is mapped and relocated before its first line runs. The
# print system's library (with the encryption, Kerberos and D-Bus libraries it brings) is opened when
# printing is first used instead; this fails when the program is linked against it again.
# Usage: cmake -DPROGRAM=<lumetra> -P ProgramNeedsNoPrintLibraryAtStart.cmake
execute_process(COMMAND readelf -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT dynamic MATCHES "NEEDED")
    message(FATAL_ERROR "Could not read the libraries ${PROGRAM} needs (readelf: ${code})")
endif()
if(dynamic MATCHES "libcups")
    message(FATAL_ERROR "${PROGRAM} needs the CUPS library at start:\n${dynamic}")
endif()
