quoxle_fuzzer(fuzz_lenient_json ${CMAKE_CURRENT_LIST_DIR}/FuzzLenientJson.cpp DEPS quoxle_model RUNS 900000)
quoxle_fuzzer(fuzz_level ${CMAKE_CURRENT_LIST_DIR}/FuzzLevel.cpp DEPS quoxle_model RUNS 400000)
quoxle_fuzzer(fuzz_solution ${CMAKE_CURRENT_LIST_DIR}/FuzzSolution.cpp DEPS quoxle_model RUNS 2200000)
