# Fails the build when tolua++ stopped early (it reports errors but exits with 0): a complete
# binding ends with its module opener. A broken output is removed so the next build retries.
if(EXISTS ${FILE})
  file(READ ${FILE} content)
endif()
if(NOT content MATCHES "TOLUA_API int luaopen_${NAME} \\(lua_State\\* tolua_S\\)")
  file(REMOVE ${FILE})
  message(FATAL_ERROR "tolua++ failed to generate ${FILE} (see the messages above)")
endif()
