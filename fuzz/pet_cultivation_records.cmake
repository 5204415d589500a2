zerithol_fuzz_target(NAME pet_cultivation_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/pet_cultivation_records.cpp
                     LIBS zerithol_game)
