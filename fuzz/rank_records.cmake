zerithol_fuzz_target(NAME rank_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/rank_records.cpp LIBS zerithol_game)
