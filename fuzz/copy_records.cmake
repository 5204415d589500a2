zerithol_fuzz_target(NAME copy_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/copy_records.cpp LIBS zerithol_game)
