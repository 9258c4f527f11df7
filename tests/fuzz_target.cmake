# Bounded libFuzzer runs as CTest tests, labelled `fuzz` (`ctest -LE fuzz` runs
# the rest). libFuzzer needs clang++ and every layer instrumented, so the
# fuzzers and the layers they link are built in a tree of their own, <build>/fuzz,
# configured from this project with TAMSIL_FUZZ_BUILD; the main build may use
# g++. Fuzzers are skipped when clang++ is missing and left out of the
# sanitizer build so each run happens once per ./test.
set(TAMSIL_FUZZ_FOLDERS tests/netdb/fuzz tests/frontend/fuzz tests/sim/models/fuzz)

# tamsil_fuzz_test(<test name> <fuzzer source> <seed dir> <extra libFuzzer flags> <libraries...>)
function(tamsil_fuzz_test test_name fuzzer_source seeds extra_flags)
  get_filename_component(fuzzer_name ${fuzzer_source} NAME_WE)
  if(TAMSIL_FUZZ_BUILD)
    add_executable(${fuzzer_name} ${fuzzer_source})
    target_include_directories(${fuzzer_name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${fuzzer_name} PRIVATE ${ARGN})
    target_link_options(${fuzzer_name} PRIVATE -fsanitize=fuzzer)
    return()
  endif()

  file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set(fuzzer ${TAMSIL_FUZZ_BINARY_DIR}/${folder}/${fuzzer_name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${fuzzer_name})
  file(MAKE_DIRECTORY ${corpus})
  separate_arguments(flags UNIX_COMMAND "${extra_flags}")
  add_test(NAME ${test_name}
           COMMAND ${fuzzer} -max_total_time=30 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${flags}
                   ${corpus} ${seeds})
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# Adds the fuzzers: in the fuzzers' own tree, their programs; in the main build,
# that tree as one step of the build, and the tests that run its programs.
function(tamsil_add_fuzzers)
  if(NOT TAMSIL_FUZZ_BUILD)
    if(TAMSIL_SANITIZE)
      return()
    endif()
    find_program(TAMSIL_CLANGXX NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
    if(NOT TAMSIL_CLANGXX)
      message(STATUS "clang++ not found: the fuzzers are skipped")
      return()
    endif()
    set(TAMSIL_FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)
    include(ExternalProject)
    # Always stepped into: its own build decides what is out of date.
    ExternalProject_Add(tamsil_fuzzers
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${TAMSIL_FUZZ_BINARY_DIR}
      CMAKE_ARGS -DTAMSIL_FUZZ_BUILD=ON -DCMAKE_CXX_COMPILER=${TAMSIL_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
                 "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
      BUILD_ALWAYS ON
      INSTALL_COMMAND "")
  endif()
  foreach(folder ${TAMSIL_FUZZ_FOLDERS})
    add_subdirectory(${PROJECT_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder})
  endforeach()
endfunction()
