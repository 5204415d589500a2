zerithol_fuzz_target(NAME gem_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/gem_records.cpp LIBS zerithol_game)
