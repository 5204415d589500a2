# Small helpers shared by the CMake files of the project.

# Adds each listed directory that has a CMakeLists.txt.
function(zerithol_add_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# Adds every child directory of `parent` that has a CMakeLists.txt (tests/<area>, bench/<name>).
function(zerithol_add_child_dirs parent)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${child})
      add_subdirectory(${child} ${CMAKE_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()

# Compiles and links every target that follows with ASan and UBSan (LeakSanitizer comes with ASan on
# Linux). A UBSan finding aborts instead of being reported and passed over, so any finding fails a test.
macro(zerithol_enable_sanitizers)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # GCC's maybe-uninitialized analysis misfires on the sanitizers' instrumentation (std::regex's
  # states, for one); the plain build keeps the warning.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  add_link_options(-fsanitize=address,undefined)
endmacro()

# zerithol_test(NAME area SOURCES ... LIBS ...): one GoogleTest executable per area.
function(zerithol_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME}_tests ${T_SOURCES})
  target_link_libraries(${T_NAME}_tests PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME}_tests PRIVATE
    ZERITHOL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZERITHOL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# Under ZERITHOL_FUZZ every library carries libFuzzer's coverage counters and AddressSanitizer, so the
# fuzzers see and check the code they drive; every program then links the sanitizer runtime.
if(ZERITHOL_FUZZ)
  add_link_options(-fsanitize=address)
endif()

# Called once at the end of the top-level file: instruments each library target defined so far.
function(zerithol_fuzz_instrument_libraries)
  if(NOT ZERITHOL_FUZZ)
    return()
  endif()
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address)
      endif()
    endforeach()
  endwhile()
endfunction()

# zerithol_fuzz_target(NAME n SOURCES ... LIBS ...): a libFuzzer target when ZERITHOL_FUZZ is on,
# and always a plain program replaying tests/fixtures/fuzz/<n>/ as a test.
function(zerithol_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${F_NAME}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(fuzz_${F_NAME}_replay PRIVATE ${F_LIBS})
  add_test(NAME Fuzz_${F_NAME}_Replay
           COMMAND fuzz_${F_NAME}_replay ${CMAKE_SOURCE_DIR}/tests/fixtures/fuzz/${F_NAME})
  set_tests_properties(Fuzz_${F_NAME}_Replay PROPERTIES TIMEOUT 120)
  if(ZERITHOL_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_compile_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
    set_property(GLOBAL APPEND PROPERTY ZERITHOL_FUZZ_TARGETS ${F_NAME})
  endif()
endfunction()
