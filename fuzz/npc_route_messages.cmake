zerithol_fuzz_target(NAME npc_route_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/npc_route_messages.cpp LIBS zerithol_game)
