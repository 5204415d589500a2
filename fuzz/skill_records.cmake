zerithol_fuzz_target(NAME skill_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/skill_records.cpp LIBS zerithol_game)
