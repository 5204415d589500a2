zerithol_fuzz_target(NAME legacy_window_file SOURCES ${CMAKE_SOURCE_DIR}/fuzz/legacy_window_file.cpp LIBS zerithol_game)
# The harness copies the window pictures from the source tree.
foreach(t fuzz_legacy_window_file_replay fuzz_legacy_window_file)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE ZERITHOL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endforeach()
