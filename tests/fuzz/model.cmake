quoxle_fuzzer(fuzz_lenient_json ${CMAKE_CURRENT_LIST_DIR}/FuzzLenientJson.cpp DEPS quoxle_model RUNS 450000)
quoxle_fuzzer(fuzz_level ${CMAKE_CURRENT_LIST_DIR}/FuzzLevel.cpp DEPS quoxle_model RUNS 200000)
quoxle_fuzzer(fuzz_solution ${CMAKE_CURRENT_LIST_DIR}/FuzzSolution.cpp DEPS quoxle_model RUNS 1100000)
