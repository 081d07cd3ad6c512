quoxle_fuzzer(fuzz_language_file ${CMAKE_CURRENT_LIST_DIR}/FuzzLanguageFile.cpp DEPS quoxle_content RUNS 225000)
