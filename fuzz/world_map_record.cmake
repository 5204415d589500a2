zerithol_fuzz_target(NAME world_map_record SOURCES ${CMAKE_SOURCE_DIR}/fuzz/world_map_record.cpp LIBS zerithol_game)
