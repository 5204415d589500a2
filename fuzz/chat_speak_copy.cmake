zerithol_fuzz_target(NAME chat_speak_copy SOURCES ${CMAKE_SOURCE_DIR}/fuzz/chat_speak_copy.cpp LIBS zerithol_game)
