zerithol_fuzz_target(NAME chat_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/chat_records.cpp LIBS zerithol_game)
