zerithol_fuzz_target(NAME client_ui_message SOURCES ${CMAKE_SOURCE_DIR}/fuzz/client_ui_message.cpp LIBS zerithol_game)
