// The game's whole script registration (127 type names, 70 classes, 863 functions, 23 variables,
// 584 constants) on a fresh Lua state, as the launch runs it; the state's own opening is timed
// apart and left out.
#include <benchmark/benchmark.h>

#include "Script/ScriptExport.h"
#include "lua.hpp"
#include "scene2d/Testing.h"
#include "tolua++.h"

namespace {

void BM_ScriptRegistration(benchmark::State& state) {
    scene2d::test::Harness harness;
    for (auto _ : state) {
        state.PauseTiming();
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tolua_scriptexport_open(L));
        state.PauseTiming();
        lua_close(L);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptRegistration)->Unit(benchmark::kMicrosecond);

void BM_EmptyStateOpen(benchmark::State& state) {
    for (auto _ : state) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        benchmark::DoNotOptimize(L);
        lua_close(L);
    }
}
BENCHMARK(BM_EmptyStateOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
