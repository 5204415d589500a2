zerithol_fuzz_target(NAME storage_list SOURCES ${CMAKE_SOURCE_DIR}/fuzz/storage_list.cpp LIBS zerithol_game)
