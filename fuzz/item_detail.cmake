zerithol_fuzz_target(NAME item_detail SOURCES ${CMAKE_SOURCE_DIR}/fuzz/item_detail.cpp LIBS zerithol_game)
