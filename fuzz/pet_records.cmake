zerithol_fuzz_target(NAME pet_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/pet_records.cpp LIBS zerithol_game)
