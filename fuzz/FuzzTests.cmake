# Included by the main build with the tests: builds the fuzz targets with clang (a build of
# their own, in fuzz/ of the build folder) and runs each for a bounded time under CTest.
option(VARNELA_FUZZ "Build the libFuzzer targets with clang and run them in the tests" ON)
set(VARNELA_FUZZ_SECONDS 25 CACHE STRING "Seconds each fuzz target runs in the tests")
find_program(VARNELA_CLANGXX NAMES clang++ clang++-14)

if(VARNELA_FUZZ AND VARNELA_CLANGXX)
  include(ExternalProject)
  ExternalProject_Add(varnela_fuzzers
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VARNELA_CLANGXX}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  # The script target also grows from the test programs that run to an end (never the
  # endless or runaway ones, which would only hit the timeout).
  set(seeds_script ${PROJECT_SOURCE_DIR}/tests/fpc/arithmetic.pas ${PROJECT_SOURCE_DIR}/tests/fpc/arrays.pas
      ${PROJECT_SOURCE_DIR}/tests/fpc/control.pas ${PROJECT_SOURCE_DIR}/tests/fpc/exceptions.pas
      ${PROJECT_SOURCE_DIR}/tests/fpc/reals.pas ${PROJECT_SOURCE_DIR}/tests/fpc/recursion.pas
      ${PROJECT_SOURCE_DIR}/tests/fpc/strings.pas ${PROJECT_SOURCE_DIR}/tests/scripts/compile_error.pas
      ${PROJECT_SOURCE_DIR}/tests/scripts/errors.pas ${PROJECT_SOURCE_DIR}/tests/scripts/language.pas
      ${PROJECT_SOURCE_DIR}/tests/scripts/library.pas)
  # The import's seeds are the demonstration register's tables as varnela-paradox-folder writes
  # them; a table's file holds whole blocks of up to 16 KiB.
  set(max_len_import 20480)
  foreach(target helpers filter dialect script template ratepaste helpfile import)
    set(max_len 8192)
    if(max_len_${target})
      set(max_len ${max_len_${target}})
    endif()
    string(REPLACE ";" "," seeds "${seeds_${target}}")
    add_test(NAME fuzz_${target}
      COMMAND ${CMAKE_COMMAND}
        -DFUZZER=${CMAKE_BINARY_DIR}/fuzz/fuzz_${target}
        -DCORPUS=${PROJECT_SOURCE_DIR}/fuzz/corpus/${target}
        -DREGRESSIONS=${PROJECT_SOURCE_DIR}/fuzz/regressions/${target}
        -DWORK=${CMAKE_BINARY_DIR}/fuzz/run/${target}
        -DDICT=${PROJECT_SOURCE_DIR}/fuzz/${target}.dict
        -DSEEDS=${seeds}
        -DSECONDS=${VARNELA_FUZZ_SECONDS}
        -DMAX_LEN=${max_len}
        -P ${PROJECT_SOURCE_DIR}/fuzz/RunFuzzer.cmake)
    set_tests_properties(fuzz_${target} PROPERTIES
      TIMEOUT 600
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  endforeach()
elseif(VARNELA_FUZZ)
  message(WARNING "clang++ not found: the fuzz targets are not built (scripts/deps.sh installs it)")
endif()
