zerithol_fuzz_target(NAME role_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/role_records.cpp LIBS zerithol_game)
