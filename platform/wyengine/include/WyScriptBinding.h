// The script binding of the engine library's classes, generated from its tolua++ package; the
// application hands it to the Lua engine with the other bindings.
#pragma once

struct lua_State;

int tolua_wyengine_open(lua_State* state);
