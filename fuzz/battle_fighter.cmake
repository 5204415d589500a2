zerithol_fuzz_target(NAME battle_fighter SOURCES ${CMAKE_SOURCE_DIR}/fuzz/battle_fighter.cpp LIBS zerithol_game)
