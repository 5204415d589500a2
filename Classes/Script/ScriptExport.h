// Registers the game's script interface (classes, functions, variables, constants) on a Lua state.
#pragma once

struct lua_State;

int tolua_scriptexport_open(lua_State* state);
