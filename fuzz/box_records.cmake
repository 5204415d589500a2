zerithol_fuzz_target(NAME box_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/box_records.cpp LIBS zerithol_game)
