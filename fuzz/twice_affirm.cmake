zerithol_fuzz_target(NAME twice_affirm SOURCES ${CMAKE_SOURCE_DIR}/fuzz/twice_affirm.cpp LIBS zerithol_game)
