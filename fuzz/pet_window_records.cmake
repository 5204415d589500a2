zerithol_fuzz_target(NAME pet_window_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/pet_window_records.cpp
                     LIBS zerithol_game)
