zerithol_fuzz_target(NAME battle_round SOURCES ${CMAKE_SOURCE_DIR}/fuzz/battle_round.cpp LIBS zerithol_game)
