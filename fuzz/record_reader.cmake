zerithol_fuzz_target(NAME record_reader SOURCES ${CMAKE_SOURCE_DIR}/fuzz/record_reader.cpp LIBS wyengine)
