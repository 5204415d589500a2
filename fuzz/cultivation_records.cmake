zerithol_fuzz_target(NAME cultivation_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/cultivation_records.cpp LIBS zerithol_game)
