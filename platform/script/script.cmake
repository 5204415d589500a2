# The script host: the Lua engine, the tolua++ pipeline and the engine binding, compiled into scene2d.
include(${CMAKE_CURRENT_LIST_DIR}/cmake/ToluaGenerate.cmake)

set(TOLUA_LIBRARY /usr/lib/libtolua++5.1.a)
if(NOT EXISTS ${TOLUA_LIBRARY})
  message(FATAL_ERROR "${TOLUA_LIBRARY} is missing (Debian package libtolua++5.1-dev)")
endif()

file(GLOB script_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/src/*.cpp)
target_sources(scene2d PRIVATE ${script_sources})
target_include_directories(scene2d PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
# libtolua++ calls the Lua API by its C names, which the C++ build of Lua exports; Lua follows it.
target_link_libraries(scene2d PUBLIC ${TOLUA_LIBRARY} PkgConfig::LUA51)

tolua_generate(TARGET scene2d PKG ${CMAKE_CURRENT_LIST_DIR}/pkg/engine.pkg NAME engine)
