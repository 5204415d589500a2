zerithol_fuzz_target(NAME escort_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/escort_records.cpp LIBS zerithol_game)
