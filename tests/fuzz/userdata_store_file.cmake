quoxle_fuzzer(fuzz_userdata_store_file ${CMAKE_CURRENT_LIST_DIR}/FuzzPreferenceStoreFile.cpp DEPS quoxle_userdata RUNS 5000)
