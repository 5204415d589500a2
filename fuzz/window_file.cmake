zerithol_fuzz_target(NAME window_file SOURCES ${CMAKE_SOURCE_DIR}/fuzz/window_file.cpp LIBS zerithol_game)
