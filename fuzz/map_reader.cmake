zerithol_fuzz_target(NAME map_reader SOURCES ${CMAKE_SOURCE_DIR}/fuzz/map_reader.cpp LIBS wyengine)
