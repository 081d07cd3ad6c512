quoxle_fuzzer(fuzz_userdata_records ${CMAKE_CURRENT_LIST_DIR}/FuzzUserDataRecords.cpp DEPS quoxle_userdata RUNS 8000)
