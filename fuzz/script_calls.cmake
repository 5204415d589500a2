zerithol_fuzz_target(NAME script_calls SOURCES ${CMAKE_SOURCE_DIR}/fuzz/script_calls.cpp LIBS zerithol_game)
foreach(t fuzz_script_calls_replay fuzz_script_calls)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE
      SCRIPT_INTERFACE_GOLDEN="${CMAKE_SOURCE_DIR}/tests/ScriptExport/interface.golden")
  endif()
endforeach()
