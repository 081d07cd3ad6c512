# quoxle_platform_sources(list_var): keeps the sources of this platform. A file named *Web.cpp is
# the browser's form of the file of the same name without "Web", which only the desktop builds.
function(quoxle_platform_sources list_var)
  set(kept)
  foreach(file IN LISTS ${list_var})
    if(file MATCHES "Web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept "${file}")
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "Web.cpp" web "${file}")
      if(NOT EMSCRIPTEN OR NOT EXISTS "${web}")
        list(APPEND kept "${file}")
      endif()
    endif()
  endforeach()
  set(${list_var} "${kept}" PARENT_SCOPE)
endfunction()

# quoxle_library(name SOURCES ... [DEPS ...]): one library per folder of src/.
function(quoxle_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  quoxle_platform_sources(Q_SOURCES)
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

# quoxle_fuzzer(name SOURCE [DEPS ...] [RUNS n]): a libFuzzer target. CTest runs its seed corpus,
# then n inputs mutated from the fixed seed QUOXLE_FUZZ_SEED, starting each time from an empty
# work folder: the same build gives the same result in every run. n is sized so that a target takes
# about half a minute on one core; QUOXLE_FUZZ_RUNS_PERCENT scales every n. Longer runs with random
# seeds are scripts/fuzz, outside CTest.
set(QUOXLE_FUZZ_SEED 1 CACHE STRING "libFuzzer seed of the fuzz targets under CTest")
set(QUOXLE_FUZZ_RUNS_PERCENT 100 CACHE STRING "Scales the number of inputs each fuzz target runs under CTest")
function(quoxle_fuzzer name source)
  cmake_parse_arguments(Q "" "RUNS" "DEPS" ${ARGN})
  if(NOT Q_RUNS)
    set(Q_RUNS 100000)
  endif()
  math(EXPR runs "${Q_RUNS} * ${QUOXLE_FUZZ_RUNS_PERCENT} / 100")
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Q_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/ctest-work/${name})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh ${PROJECT_SOURCE_DIR}/tests/fuzz/run-ci.sh $<TARGET_FILE:${name}> ${work} ${seeds}
            ${QUOXLE_FUZZ_SEED} ${runs})
  add_dependencies(fuzzers ${name})
endfunction()

# quoxle_bench(name SOURCES ... [DEPS ...]): a Google Benchmark program (not run by CTest).
function(quoxle_bench name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
