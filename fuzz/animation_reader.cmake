zerithol_fuzz_target(NAME animation_reader SOURCES ${CMAKE_SOURCE_DIR}/fuzz/animation_reader.cpp LIBS wyengine)
