# LUMETRA_SANITIZE: everything built with AddressSanitizer and UndefinedBehaviorSanitizer; undefined
# behaviour aborts the program, so a test that meets it fails instead of printing a warning and passing.
# Built with clang, the code also carries libFuzzer's coverage hooks, so the fuzz targets (tests/fuzz)
# link against the same libraries and one build serves the tests and the fuzzing.
option(LUMETRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(LUMETRA_FUZZ OFF)
if(LUMETRA_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
    # Line tables are all a sanitizer's report needs; full debug information and -O2 would make the
    # build much slower on a small CI machine.
    add_compile_options(${sanitizers} -fno-omit-frame-pointer -O1)
    add_link_options(${sanitizers})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Every test program holds nearly all the code; compressed line tables keep the build over half a
        # gigabyte smaller, and the symbolizer reads them as they are.
        add_compile_options(-gline-tables-only -gz -fsanitize=fuzzer-no-link)
        add_link_options(-gz)
        set(LUMETRA_FUZZ ON)
        # The sanitized programs are large; LLVM's linker links them several times faster than ld.
        include(CheckLinkerFlag)
        check_linker_flag(CXX -fuse-ld=lld LUMETRA_HAS_LLD)
        if(LUMETRA_HAS_LLD)
            set(LUMETRA_LINKER_OPTION -fuse-ld=lld)
            add_link_options(${LUMETRA_LINKER_OPTION})
        endif()
        # Every test case is a process of its own, and a sanitized position-independent program spends
        # a third of its start relocating a million pointers; at a fixed address it relocates none.
        string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
    else()
        add_compile_options(-g1)
    endif()

    # CTest gives the tests the leak suppressions for system libraries (tests/sanitizers/lsan.supp), so
    # that running ctest by hand in this build reports what scripts/test.sh reports.
    set(suppressions "${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/SanitizerOptions.cmake" @ONLY CONTENT [[
if(NOT "$ENV{LSAN_OPTIONS}" MATCHES "suppressions=")
    set(ENV{LSAN_OPTIONS} "suppressions=@suppressions@:$ENV{LSAN_OPTIONS}")
endif()
if(NOT "$ENV{UBSAN_OPTIONS}" MATCHES "print_stacktrace=")
    set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
endif()
]])
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${PROJECT_BINARY_DIR}/SanitizerOptions.cmake")
endif()

# The own code of the programs that check or measure the libraries (the test programs, the benchmarks):
# in the sanitizer build it compiles without optimisation, which halves its compile time, and without
# libFuzzer's coverage hooks, which only the fuzz targets read; the libraries keep both.
set(LUMETRA_CHECKING_CODE_OPTIONS)
if(LUMETRA_SANITIZE)
    list(APPEND LUMETRA_CHECKING_CODE_OPTIONS -O0)
    if(LUMETRA_FUZZ)
        list(APPEND LUMETRA_CHECKING_CODE_OPTIONS -fno-sanitize=fuzzer-no-link)
    endif()
endif()
