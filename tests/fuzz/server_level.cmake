quoxle_fuzzer(fuzz_server_level ${CMAKE_CURRENT_LIST_DIR}/FuzzServerLevel.cpp
  DEPS quoxle_server_lib RUNS 275000)
