zerithol_fuzz_target(NAME node_script SOURCES ${CMAKE_SOURCE_DIR}/fuzz/node_script.cpp LIBS zerithol_game)
