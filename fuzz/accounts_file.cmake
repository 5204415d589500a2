zerithol_fuzz_target(NAME accounts_file SOURCES ${CMAKE_SOURCE_DIR}/fuzz/accounts_file.cpp LIBS zerithol_game)
