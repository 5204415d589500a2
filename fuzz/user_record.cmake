zerithol_fuzz_target(NAME user_record SOURCES ${CMAKE_SOURCE_DIR}/fuzz/user_record.cpp LIBS zerithol_game)
