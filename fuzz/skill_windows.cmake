zerithol_fuzz_target(NAME skill_windows SOURCES ${CMAKE_SOURCE_DIR}/fuzz/skill_windows.cpp LIBS zerithol_game)
