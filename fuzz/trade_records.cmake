zerithol_fuzz_target(NAME trade_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/trade_records.cpp LIBS zerithol_game)
