zerithol_fuzz_target(NAME markup SOURCES ${CMAKE_SOURCE_DIR}/fuzz/markup.cpp LIBS zerithol_game)
