# quoxle_library(name SOURCES ... [DEPS ...]): one library per folder of src/.
function(quoxle_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${Q_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${Q_DEPS})
endfunction()

# quoxle_test(name SOURCES ... [DEPS ...]): a GoogleTest program registered with CTest.
function(quoxle_test name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUOXLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# quoxle_fuzzer(name SOURCE [DEPS ...]): a libFuzzer target, run by CTest for a fixed time.
set(QUOXLE_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs under CTest")
function(quoxle_fuzzer name source)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Q_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${QUOXLE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${corpus}' '${seeds}'"
            $<TARGET_FILE:${name}>)
  add_dependencies(fuzzers ${name})
endfunction()

# quoxle_bench(name SOURCES ... [DEPS ...]): a Google Benchmark program (not run by CTest).
function(quoxle_bench name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
