zerithol_fuzz_target(NAME text_format SOURCES ${CMAKE_SOURCE_DIR}/fuzz/text_format.cpp LIBS zerithol_game)
