zerithol_fuzz_target(NAME frame_splitter SOURCES ${CMAKE_SOURCE_DIR}/fuzz/frame_splitter.cpp LIBS wyengine)
