quoxle_fuzzer(fuzz_server_request ${CMAKE_CURRENT_LIST_DIR}/FuzzServerRequest.cpp
  DEPS quoxle_server_lib RUNS 850000)
