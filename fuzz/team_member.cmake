zerithol_fuzz_target(NAME team_member SOURCES ${CMAKE_SOURCE_DIR}/fuzz/team_member.cpp LIBS zerithol_game)
