// The generator plug-in through a test-only binding: function arguments as references taken only
// after every check, integer conversion through 64 bits, out-parameters and extra type names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "ScriptProbe.h"
#include "lua.hpp"
#include "probe_bind.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "scene2d/Types.h"

using namespace scene2d;

namespace {

// Calls a native probe class from Lua through its generated binding and compares what the C++ side
// received with what the script passed. The fixture starts from a fresh Lua engine, opens the
// probe's binding on it and shares one probe object between the script, as the global p, and the
// test code, as probe_. Each test runs a chunk and then reads the fields the probe recorded.
// Functions reach the probe as integer registry references, which tests release after use.
class ToluaPluginTest : public script_test::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check a null engine_ would be dereferenced next.
        if (HasFatalFailure()) return;
        L_ = engine_->getLuaState();
        tolua_probe_open(L_);
        probe_ = ScriptProbe::instance();
        // The probe is a static object that outlives each engine, so values recorded by an earlier
        // test must be wiped here.
        probe_->reset();
        run("p = ScriptProbe:instance()");
    }
    // The next registry reference Lua would hand out (taken and given back at once).
    int nextRef() {
        // The value must not be nil: luaL_ref answers nil with the fixed LUA_REFNIL and takes no
        // slot.
        lua_pushboolean(L_, 1);
        int ref = luaL_ref(L_, LUA_REGISTRYINDEX);
        luaL_unref(L_, LUA_REGISTRYINDEX, ref);
        return ref;
    }

    lua_State* L_ = nullptr;
    ScriptProbe* probe_ = nullptr;
};

TEST_F(ToluaPluginTest, Script_IntegerArgumentsConvertThroughSixtyFourBits) {
    struct Case {
        const char* args;
        int i;
        unsigned u;
        short s;
        unsigned char b;
        long long w;
    };
    // Values are cut toward zero and clamped to 64 bits, then lose their high bits: 70000 as a
    // short is 70000 - 65536 = 4464, and 513 as a byte is 1. 1e300 becomes the largest 64-bit
    // value, whose low 32 bits are all ones, hence -1 as an int; -1e300 becomes the smallest,
    // whose low 16 bits are 0. NaN gives 0.
    const std::vector<Case> cases = {
        {"1, 2, 3, 4, 5", 1, 2, 3, 4, 5},
        {"-7.9, -1, 70000, 513, 2^40", -7, 4294967295u, 4464, 1, 1099511627776LL},
        {"1e300, 1e300, -1e300, -1, -1e300", -1, 4294967295u, 0, 255, -9223372036854775807LL - 1},
        {"0/0, 0/0, 0/0, 0/0, 0/0", 0, 0, 0, 0, 0},
        {"2^31, 2^32 + 3, 2^15, 256, -2^53", -2147483647 - 1, 3, -32768, 0, -9007199254740992LL},
    };
    for (const Case& c : cases) {
        run(std::string("p:takeInts(") + c.args + ")");
        EXPECT_EQ(probe_->lastInt, c.i) << c.args;
        EXPECT_EQ(probe_->lastUnsigned, c.u) << c.args;
        EXPECT_EQ(probe_->lastShort, c.s) << c.args;
        EXPECT_EQ(probe_->lastByte, c.b) << c.args;
        EXPECT_EQ(probe_->lastWide, c.w) << c.args;
    }
    // Assigning a bound field converts in the same way as passing an argument.
    run("p.counter = 1e300");
    EXPECT_EQ(probe_->counter, -1);
    run("p.counter = -12.5");
    EXPECT_EQ(probe_->counter, -12);
}

TEST_F(ToluaPluginTest, Script_FunctionArgumentsBecomeReferences) {
    run("p:setHandler(function(a) handled = a end)");
    ASSERT_GT(probe_->handler, 0);
    EXPECT_EQ(engine_->runHandler(probe_->handler, 9), 1);
    run("assert(handled == 9)");
    // Release before the next call: it overwrites the field that holds the reference number.
    engine_->releaseHandler(probe_->handler);

    run("p:setOptionalHandler(5)");
    EXPECT_EQ(probe_->lastInt, 5);
    // An omitted function arrives as 0, the C++ default, and not as a reference.
    EXPECT_EQ(probe_->handler, 0);
    run("p:setOptionalHandler(6, function() end)");
    EXPECT_TRUE(engine_->isFunctionHandler(probe_->handler));
    engine_->releaseHandler(probe_->handler);

    // A lua_State* argument takes no position: the function is still the first argument.
    run("p:withState(function() stateHandlerRan = true end)");
    EXPECT_EQ(probe_->state, L_);
    EXPECT_EQ(engine_->runHandler(probe_->handler), 1);
    run("assert(stateHandlerRan)");
    engine_->releaseHandler(probe_->handler);
}

TEST_F(ToluaPluginTest, Script_RefusedCallsTakeNoReference) {
    Point dummy;  // any address: the value is made stale before use
    tolua_pushusertype(L_, &dummy, "ScriptProbe");
    lua_setglobal(L_, "stale");
    // The Lua value stays in the global, but it no longer counts as a live ScriptProbe.
    engine_->onObjectDestroyed(&dummy);

    struct Case {
        const char* chunk;
        const char* message;
    };
    // In the third case the function itself is valid and only the extra argument is wrong, so a
    // reference taken before the last check would be left with no owner.
    const std::vector<Case> cases = {
        {"p:setHandler(nil)", "error in function 'setHandler'"},
        {"p:setHandler({})", "error in function 'setHandler'"},
        {"p:setHandler(function() end, 1)", "error in function 'setHandler'"},
        {"p:setOptionalHandler(1, 2)", "error in function 'setOptionalHandler'"},
        {"stale:setHandler(function() end)", "invalid 'self' in function 'setHandler'"},
    };
    for (const Case& c : cases) {
        // Lua hands out the most recently freed slot first, so the same number before and after
        // the call means that no reference was kept in between.
        const int before = nextRef();
        // Several cases expect the same message, so an old line must not satisfy a later case.
        clearLog();
        EXPECT_EQ(engine_->runString(c.chunk), 0) << c.chunk;
        EXPECT_TRUE(logContains(c.message)) << c.chunk;
        EXPECT_EQ(nextRef(), before) << c.chunk << " kept a reference";
    }
    EXPECT_EQ(probe_->handler, 0);
}

TEST_F(ToluaPluginTest, Script_OutParametersComeBackAfterTheResult) {
    // fill returns nothing, so its changed arguments are the first results: 1 + 1 = 2 and 1.5 * 2
    // = 3. ok is true even when the script leaves it out, which needs a real bool behind the
    // pointer, as fill skips a null one.
    run("a, f, ok = p:fill(1, 1.5)\n"
        "assert(a == 2 and f == 3 and ok == true)\n"
        "a, f, ok = p:fill(10, -1, false)\n"
        "assert(a == 11 and f == -2 and ok == true)");
}

TEST_F(ToluaPluginTest, Script_ExtraTypeNamesFromIncludedPackagesAreRegistered) {
    // For an unregistered name this pushes nil, so the table check tells the two cases apart.
    luaL_getmetatable(L_, "ProbeOnlyName");
    EXPECT_TRUE(lua_istable(L_, -1));
    luaL_getmetatable(L_, "LUA_FUNCTION");
    EXPECT_TRUE(lua_istable(L_, -1));
    lua_pop(L_, 2);
}

TEST(ToluaPluginLateTest, Script_BindingOpenedAfterTheEngineForgetsDestroyedObjects) {
    // This test does not use the fixture, so it sets up and removes the engine itself.
    test::Harness harness;
    setLogToStderr(false);
    LuaEngine* engine = LuaEngine::create(script_test::platformBindings());
    ASSERT_NE(engine, nullptr);
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    lua_State* L = engine->getLuaState();
    tolua_probe_open(L);  // after the engine's own bindings, before any script
    ScriptProbe doomed;
    tolua_pushusertype(L, &doomed, "ScriptProbe");
    lua_setglobal(L, "stale");
    engine->onObjectDestroyed(&doomed);
    clearLog();
    EXPECT_EQ(engine->runString("stale:setHandler(function() end)"), 0);
    EXPECT_TRUE(logContains("invalid 'self' in function 'setHandler'"));
    // The refused call never wrote to the object behind the stale value.
    EXPECT_EQ(doomed.handler, 0);
    ScriptEngineManager::getInstance()->removeScriptEngine();
    setLogToStderr(true);
}

}  // namespace
