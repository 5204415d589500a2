zerithol_fuzz_target(NAME login_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/login_records.cpp LIBS zerithol_game)
