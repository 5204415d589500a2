zerithol_fuzz_target(NAME chat_markup SOURCES ${CMAKE_SOURCE_DIR}/fuzz/chat_markup.cpp LIBS zerithol_game)
