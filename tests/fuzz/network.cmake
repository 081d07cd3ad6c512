quoxle_fuzzer(fuzz_network_decypher ${CMAKE_CURRENT_LIST_DIR}/FuzzNetworkDecypher.cpp
  DEPS quoxle_network quoxle_server_lib RUNS 250000)
quoxle_fuzzer(fuzz_network_config ${CMAKE_CURRENT_LIST_DIR}/FuzzNetworkConfig.cpp
  DEPS quoxle_network RUNS 350000)
