zerithol_fuzz_target(NAME shop_goods SOURCES ${CMAKE_SOURCE_DIR}/fuzz/shop_goods.cpp LIBS zerithol_game)
