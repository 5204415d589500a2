zerithol_fuzz_target(NAME quest_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/quest_records.cpp LIBS zerithol_game)
