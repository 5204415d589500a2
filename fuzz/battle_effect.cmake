zerithol_fuzz_target(NAME battle_effect SOURCES ${CMAKE_SOURCE_DIR}/fuzz/battle_effect.cpp LIBS zerithol_game)
