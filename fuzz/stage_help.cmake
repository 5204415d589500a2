zerithol_fuzz_target(NAME stage_help SOURCES ${CMAKE_SOURCE_DIR}/fuzz/stage_help.cpp LIBS zerithol_game)
