// Cost of running a script handler with (int, string) through the Lua engine, against a plain C
// function called through the Lua C API, and a Lua function called by a bare lua_pcall.
#include <benchmark/benchmark.h>

#include "lua.hpp"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

namespace {

int plainFunction(lua_State* L) {
    benchmark::DoNotOptimize(lua_tointeger(L, 1) + lua_objlen(L, 2));
    return 0;
}

int makeHandler(scene2d::LuaEngine* engine) {
    lua_State* L = engine->getLuaState();
    luaL_loadstring(L, "return function(tag, text) local n = tag + #text end");
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void BM_LuaHandlerIntString(benchmark::State& state) {
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create({tolua_engine_open});
    int handler = makeHandler(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine->runHandler(handler, 7, "button text"));
    engine->releaseHandler(handler);
    delete engine;
}
BENCHMARK(BM_LuaHandlerIntString);

void BM_LuaFunctionBarePcall(benchmark::State& state) {
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create({tolua_engine_open});
    lua_State* L = engine->getLuaState();
    int handler = makeHandler(engine);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_pushinteger(L, 7);
        lua_pushstring(L, "button text");
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 0));
    }
    engine->releaseHandler(handler);
    delete engine;
}
BENCHMARK(BM_LuaFunctionBarePcall);

void BM_CFunctionThroughLuaApi(benchmark::State& state) {
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create({tolua_engine_open});
    lua_State* L = engine->getLuaState();
    for (auto _ : state) {
        lua_pushcfunction(L, plainFunction);
        lua_pushinteger(L, 7);
        lua_pushstring(L, "button text");
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 0));
    }
    delete engine;
}
BENCHMARK(BM_CFunctionThroughLuaApi);

}  // namespace
