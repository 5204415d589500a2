// One call of a bound method (LuaData:getDataTransStream, with its argument checks, self check and
// nil result) against a plain Lua C function taking the same value, both called from a script loop
// of 1000 calls on the game's registration.
#include <benchmark/benchmark.h>

#include "AppDelegate.h"
#include "Script/LuaData.h"
#include "lua.hpp"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

namespace {

constexpr int kCallsPerRun = 1000;

int plainFunction(lua_State* L) {
    benchmark::DoNotOptimize(lua_touserdata(L, 1));
    lua_pushnil(L);
    return 1;
}

void runLoop(benchmark::State& state, const char* loop) {
    scene2d::test::Harness harness;
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    lua_State* L = engine->getLuaState();
    lua_register(L, "plain", plainFunction);
    engine->runString("data = LuaData:getSingleton() method = data.getDataTransStream");
    luaL_loadstring(L, loop);
    lua_call(L, 0, 1);
    int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) benchmark::DoNotOptimize(engine->runHandler(fn));
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    engine->releaseHandler(fn);
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    LuaData::purgeSingleton();
}

void BM_BoundMethodCall(benchmark::State& state) {
    runLoop(state, "return function() local d, m = data, method for i = 1, 1000 do m(d) end end");
}
BENCHMARK(BM_BoundMethodCall);

void BM_PlainCFunctionCall(benchmark::State& state) {
    runLoop(state, "return function() local d, m = data, plain for i = 1, 1000 do m(d) end end");
}
BENCHMARK(BM_PlainCFunctionCall);

}  // namespace
