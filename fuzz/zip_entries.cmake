zerithol_fuzz_target(NAME zip_entries SOURCES ${CMAKE_SOURCE_DIR}/fuzz/zip_entries.cpp LIBS wyengine)
