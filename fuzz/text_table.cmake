zerithol_fuzz_target(NAME text_table SOURCES ${CMAKE_SOURCE_DIR}/fuzz/text_table.cpp LIBS zerithol_game)
