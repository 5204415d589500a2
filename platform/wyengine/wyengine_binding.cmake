# The script binding of the engine library's classes, generated from platform/script/pkg/wyengine.pkg.
tolua_generate(TARGET wyengine PKG ${CMAKE_SOURCE_DIR}/platform/script/pkg/wyengine.pkg NAME wyengine)
# The Lua engine opens this binding through a weak reference; make every link that uses the
# library take the binding's object out of the archive.
target_link_options(wyengine INTERFACE "LINKER:--undefined=_Z19tolua_wyengine_openP9lua_State")
