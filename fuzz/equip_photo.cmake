zerithol_fuzz_target(NAME equip_photo SOURCES ${CMAKE_SOURCE_DIR}/fuzz/equip_photo.cpp LIBS zerithol_game)
