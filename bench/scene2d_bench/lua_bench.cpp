// Cost of running a script handler with (int, string) through the Lua engine against a plain
// protected call of the same function, taken from the registry as a real handler is: a C function
// (the engine's own cost shows most) and a Lua function.
#include <benchmark/benchmark.h>

#include "lua.hpp"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

namespace {

int plainFunction(lua_State* L) {
    benchmark::DoNotOptimize(lua_tointeger(L, 1) + lua_objlen(L, 2));
    return 0;
}

int cHandler(scene2d::LuaEngine* engine) {
    lua_State* L = engine->getLuaState();
    lua_pushcfunction(L, plainFunction);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

int luaHandler(scene2d::LuaEngine* engine) {
    lua_State* L = engine->getLuaState();
    luaL_loadstring(L, "return function(tag, text) local n = tag + #text end");
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void runHandler(benchmark::State& state, int (*make)(scene2d::LuaEngine*)) {
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create({tolua_engine_open});
    int handler = make(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine->runHandler(handler, 7, "button text"));
    engine->releaseHandler(handler);
    delete engine;
}

void plainCall(benchmark::State& state, int (*make)(scene2d::LuaEngine*)) {
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create({tolua_engine_open});
    lua_State* L = engine->getLuaState();
    int handler = make(engine);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_pushinteger(L, 7);
        lua_pushstring(L, "button text");
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 0));
    }
    engine->releaseHandler(handler);
    delete engine;
}

void BM_RunHandlerCFunction(benchmark::State& state) { runHandler(state, cHandler); }
BENCHMARK(BM_RunHandlerCFunction);

void BM_PlainCallCFunction(benchmark::State& state) { plainCall(state, cHandler); }
BENCHMARK(BM_PlainCallCFunction);

void BM_RunHandlerLuaFunction(benchmark::State& state) { runHandler(state, luaHandler); }
BENCHMARK(BM_RunHandlerLuaFunction);

void BM_PlainCallLuaFunction(benchmark::State& state) { plainCall(state, luaHandler); }
BENCHMARK(BM_PlainCallLuaFunction);

}  // namespace
