zerithol_fuzz_target(NAME battle_award SOURCES ${CMAKE_SOURCE_DIR}/fuzz/battle_award.cpp LIBS zerithol_game)
