zerithol_fuzz_target(NAME item_record SOURCES ${CMAKE_SOURCE_DIR}/fuzz/item_record.cpp LIBS zerithol_game)
