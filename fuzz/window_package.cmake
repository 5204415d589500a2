zerithol_fuzz_target(NAME window_package SOURCES ${CMAKE_SOURCE_DIR}/fuzz/window_package.cpp LIBS zerithol_game)
