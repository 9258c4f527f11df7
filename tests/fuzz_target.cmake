# Bounded libFuzzer runs as CTest tests. The main build may use g++, so each
# fuzzer is compiled by clang++ directly; fuzzers are skipped when clang++ is
# missing and left out of the sanitizer build so each run happens once per ./test.
find_program(TAMSIL_CLANGXX NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)

# tamsil_fuzz_test(<test name> <fuzzer source> <seed dir> <extra libFuzzer flags> <source folders...>)
function(tamsil_fuzz_test test_name fuzzer_source seeds extra_flags)
  if(TAMSIL_SANITIZE)
    return()
  endif()
  if(NOT TAMSIL_CLANGXX)
    message(STATUS "clang++ not found: ${test_name} is skipped")
    return()
  endif()
  set(src_root ${PROJECT_SOURCE_DIR}/src)
  set(sources)
  set(headers)
  foreach(dir ${ARGN})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${src_root}/${dir}/*.cpp)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${src_root}/${dir}/*.h)
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
  file(GLOB test_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*/*.h)
  get_filename_component(fuzzer_name ${fuzzer_source} NAME_WE)
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${fuzzer_name})
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${TAMSIL_CLANGXX} -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -I${src_root} -I${PROJECT_SOURCE_DIR}/tests
            ${fuzzer_source} ${sources} -o ${fuzzer}
    DEPENDS ${fuzzer_source} ${sources} ${headers} ${test_headers}
    COMMENT "Building ${fuzzer_name} with clang++"
    VERBATIM)
  add_custom_target(${fuzzer_name} ALL DEPENDS ${fuzzer})

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${fuzzer_name})
  file(MAKE_DIRECTORY ${corpus})
  separate_arguments(flags UNIX_COMMAND "${extra_flags}")
  add_test(NAME ${test_name}
           COMMAND ${fuzzer} -max_total_time=30 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${flags}
                   ${corpus} ${seeds})
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 300)
endfunction()
