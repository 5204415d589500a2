zerithol_fuzz_target(NAME map_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/map_messages.cpp LIBS zerithol_game)
