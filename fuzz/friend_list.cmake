zerithol_fuzz_target(NAME friend_list SOURCES ${CMAKE_SOURCE_DIR}/fuzz/friend_list.cpp LIBS zerithol_game)
