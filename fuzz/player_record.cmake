zerithol_fuzz_target(NAME player_record SOURCES ${CMAKE_SOURCE_DIR}/fuzz/player_record.cpp LIBS zerithol_game)
