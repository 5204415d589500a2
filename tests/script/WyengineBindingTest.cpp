// The engine library's classes seen from Lua: message streams made, written and read by scripts,
// and the class tables with their script bases.
#include <gtest/gtest.h>

#include <string>

#include "LuaTestSupport.h"
#include "WyDataTransStream.h"
#include "lua.hpp"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "tolua++.h"

using namespace scene2d;

namespace {

using WyBindingTest = script_test::LuaTest;

// Runs Lua chunks against the engine library's bound classes, with the checks split between
// asserts inside the scripts and C++ code that looks at the same Lua state. Streams are followed
// through writing, reading, deletion and collection, where the reference count decides whether the
// native object outlives the script's delete. The class tables are checked by name and by the base
// types that tolua++ accepts for them.
TEST_F(WyBindingTest, Script_StreamsWrittenAndReadByScripts) {
    // Values must be read in the order and with the types they were written. 300 does not fit a
    // byte and comes back as 300 - 256 = 44. The last readInt finds no bytes left, so it returns 0
    // and sets the failed flag.
    run("local s = WyDataTransStream:new_local(1052)\n"
        "assert(s:getMsgId() == 1052)\n"
        "s:writeByte(300) s:writeChar(-3) s:writeUShort(65535) s:writeShort(-2) s:writeUInt(4294967295)\n"
        "s:writeInt(-5) s:writeString('\xe4\xbd\xa0\xe5\xa5\xbd')\n"
        "assert(s:readByte() == 44) assert(s:readChar() == -3) assert(s:readUShort() == 65535)\n"
        "assert(s:readShort() == -2) assert(s:readUInt() == 4294967295) assert(s:readInt() == -5)\n"
        "assert(s:readString() == '\xe4\xbd\xa0\xe5\xa5\xbd') assert(not s:failed())\n"
        "assert(s:readInt() == 0 and s:failed())");
    // The stream was local to the chunk and is unreachable now; a full collection makes Lua give
    // it up inside this test.
    lua_gc(engine_->getLuaState(), LUA_GCCOLLECT, 0);
}

TEST_F(WyBindingTest, Script_DeletedStreamIsStale) {
    WyDataTransStream* kept = nullptr;
    run("t = WyDataTransStream:new(7)\n"
        "u = WyDataTransStream:new(8)");
    lua_State* L = engine_->getLuaState();
    lua_getglobal(L, "u");
    kept = static_cast<WyDataTransStream*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(kept, nullptr);
    kept->retain();  // native code holds it too: the script's delete only gives up its reference
    run("t:delete() u:delete()");
    clearLog();
    // t had only the script's reference, so its delete destroyed the stream and a later call must
    // fail on self.
    EXPECT_EQ(engine_->runString("t:getMsgId()"), 0);
    EXPECT_TRUE(logContains("invalid 'self' in function 'getMsgId'"));
    // u went from two references to one, so the object is still usable from C++ until the release
    // below.
    EXPECT_EQ(kept->getMsgId(), 8);
    EXPECT_EQ(kept->getRefCount(), 1u);
    kept->release();
}

TEST_F(WyBindingTest, Script_LibraryClassesHaveTheirBases) {
    // The class name is the assert message, so a failure tells which table is absent.
    run("for _, name in ipairs({'WySceneElement', 'WyAnimation', 'WyRole', 'WyMainScene', 'WyDataTransStream',\n"
        "    'WyDataTransThread', 'WyAnimationFactory', 'WyPreLoadImage'}) do assert(_G[name], name) end\n"
        "assert(WyAnimationFactory:getInstance() ~= nil) assert(WyPreLoadImage:getInstance() ~= nil)");
    lua_State* L = engine_->getLuaState();
    tolua_Error err;
    struct Case {
        const char* type;
        const char* base;
    };
    for (const Case& c : {Case{"WyRole", "WySceneElement"}, Case{"WyAnimation", "Ref"}, Case{"WyMainScene", "Layer"},
                          Case{"WyMainScene", "Node"}, Case{"WyDataTransStream", "Ref"}}) {
        luaL_getmetatable(L, c.type);
        ASSERT_TRUE(lua_istable(L, -1)) << c.type;
        lua_pop(L, 1);
        static char dummy[64];
        // Only the address matters here; the bytes are not a real object of the type.
        tolua_pushusertype(L, dummy, c.type);
        EXPECT_TRUE(tolua_isusertype(L, lua_gettop(L), c.base, 0, &err)) << c.type << " : " << c.base;
        lua_pop(L, 1);
        // tolua++ keeps one value per address, so the address must be forgotten before the next
        // case pushes it under another type.
        engine_->onObjectDestroyed(dummy);
    }
}

}  // namespace
