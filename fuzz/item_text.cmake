zerithol_fuzz_target(NAME item_text SOURCES ${CMAKE_SOURCE_DIR}/fuzz/item_text.cpp LIBS zerithol_game)
