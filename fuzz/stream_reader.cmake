zerithol_fuzz_target(NAME stream_reader SOURCES ${CMAKE_SOURCE_DIR}/fuzz/stream_reader.cpp LIBS wyengine)
