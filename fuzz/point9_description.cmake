zerithol_fuzz_target(NAME point9_description SOURCES ${CMAKE_SOURCE_DIR}/fuzz/point9_description.cpp LIBS wyengine)
