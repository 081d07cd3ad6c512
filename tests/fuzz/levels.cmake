quoxle_fuzzer(fuzz_level_file_validation ${CMAKE_CURRENT_LIST_DIR}/FuzzLevelFileValidation.cpp
  DEPS quoxle_levels_tool RUNS 250000)
