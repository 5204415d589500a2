zerithol_fuzz_target(NAME legacy_window_file SOURCES ${CMAKE_SOURCE_DIR}/fuzz/legacy_window_file.cpp LIBS zerithol_game)
