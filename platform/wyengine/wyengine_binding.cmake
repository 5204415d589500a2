# The script binding of the engine library's classes, generated from platform/script/pkg/wyengine.pkg
# and declared in WyScriptBinding.h.
tolua_generate(TARGET wyengine PKG ${CMAKE_SOURCE_DIR}/platform/script/pkg/wyengine.pkg NAME wyengine)
