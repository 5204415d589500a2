zerithol_fuzz_target(NAME compact_record SOURCES ${CMAKE_SOURCE_DIR}/fuzz/compact_record.cpp LIBS zerithol_game)
