# tolua_generate(TARGET t PKG file NAME n): generates the Lua binding n from a tolua++ package
# and compiles it into target t. The generator runs in the package's directory, so $pfile/$cfile
# names are relative to it; every file the package reads is tracked through a dependency file.
# Call it in the directory that creates the target (the generated source belongs to that directory).
include_guard(GLOBAL)

find_program(TOLUA_EXECUTABLE tolua++5.1)
if(NOT TOLUA_EXECUTABLE)
  message(FATAL_ERROR "tolua++5.1 was not found (Debian package libtolua++5.1-dev)")
endif()
execute_process(COMMAND ${TOLUA_EXECUTABLE} -v OUTPUT_VARIABLE _tolua_out ERROR_VARIABLE _tolua_err)
string(REGEX MATCH "tolua\\+\\+-[0-9.]+" TOLUA_VERSION_STRING "${_tolua_out}${_tolua_err}")
if(NOT TOLUA_VERSION_STRING STREQUAL "tolua++-1.0.93")
  message(FATAL_ERROR "tolua++5.1 -v reports '${TOLUA_VERSION_STRING}'; the bindings need tolua++-1.0.93")
endif()

function(tolua_generate)
  cmake_parse_arguments(TG "" "TARGET;PKG;NAME" "" ${ARGN})
  if(NOT TG_TARGET OR NOT TG_PKG OR NOT TG_NAME)
    message(FATAL_ERROR "tolua_generate needs TARGET, PKG and NAME")
  endif()
  get_filename_component(plugin ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tolua/custom.lua ABSOLUTE)
  # Warnings the generated code cannot avoid; everything else stays on.
  set(generated_options -Wno-unused-function -Wno-unused-parameter -Wno-deprecated-copy)
  get_filename_component(pkg ${TG_PKG} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(pkg_dir ${pkg} DIRECTORY)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/tolua_${TG_NAME})
  set(out_cpp ${gen}/${TG_NAME}_bind.cpp)
  set(out_h ${gen}/${TG_NAME}_bind.h)
  set(depfile ${gen}/${TG_NAME}_bind.d)
  file(MAKE_DIRECTORY ${gen})

  add_custom_command(
    OUTPUT ${out_cpp} ${out_h}
    COMMAND ${TOLUA_EXECUTABLE} -L ${plugin}
            -E depfile=${depfile} -E deptarget=${out_cpp} -E srcdir=${pkg_dir}
            -n ${TG_NAME} -o ${out_cpp} -H ${out_h} ${pkg}
    # The generator reports some errors without failing; an incomplete output is an error.
    COMMAND ${CMAKE_COMMAND} -DFILE=${out_cpp} -DNAME=${TG_NAME} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ToluaCheckOutput.cmake
    WORKING_DIRECTORY ${pkg_dir}
    DEPENDS ${pkg} ${plugin} ${TOLUA_EXECUTABLE}
    DEPFILE ${depfile}
    COMMENT "tolua++: ${TG_NAME} binding from ${TG_PKG}"
    VERBATIM)

  target_sources(${TG_TARGET} PRIVATE ${out_cpp})
  set_source_files_properties(${out_cpp} PROPERTIES COMPILE_OPTIONS "${generated_options}")
  target_include_directories(${TG_TARGET} PRIVATE ${gen} ${pkg_dir})
endfunction()
