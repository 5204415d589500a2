zerithol_fuzz_target(NAME npc_record SOURCES ${CMAKE_SOURCE_DIR}/fuzz/npc_record.cpp LIBS zerithol_game)
