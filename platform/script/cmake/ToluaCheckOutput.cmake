# Fails the build when tolua++ stopped early (it reports errors but exits with 0): a complete
# binding ends with its module opener. A broken output is removed so the next build retries.
if(EXISTS ${FILE})
  file(READ ${FILE} content)
endif()
if(NOT content MATCHES "TOLUA_API int luaopen_${NAME} \\(lua_State\\* tolua_S\\)")
  file(REMOVE ${FILE})
  message(FATAL_ERROR "tolua++ failed to generate ${FILE} (see the messages above)")
endif()
# Engine objects reach scripts through host_pushusertype (the plug-in rewrites every pointer push),
# or their destruction would not make the script's values stale.
if(content MATCHES "tolua_pushusertype\\(tolua_S,\\(void\\*\\)")
  file(REMOVE ${FILE})
  message(FATAL_ERROR "${FILE} pushes a pointer past host_pushusertype")
endif()
