zerithol_fuzz_target(NAME chat_message SOURCES ${CMAKE_SOURCE_DIR}/fuzz/chat_message.cpp LIBS zerithol_game)
