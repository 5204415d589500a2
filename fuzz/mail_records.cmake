zerithol_fuzz_target(NAME mail_records SOURCES ${CMAKE_SOURCE_DIR}/fuzz/mail_records.cpp LIBS zerithol_game)
