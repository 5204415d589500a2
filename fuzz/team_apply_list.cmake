zerithol_fuzz_target(NAME team_apply_list SOURCES ${CMAKE_SOURCE_DIR}/fuzz/team_apply_list.cpp LIBS zerithol_game)
