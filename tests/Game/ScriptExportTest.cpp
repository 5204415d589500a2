/*
 * Runs Lua chunks against the bindings that AppDelegate supplies and checks which classes scripts
 * can reach and how a node behaves from there. The checks are Lua asserts inside the chunks, so a
 * failed one surfaces as a runString result other than 1. Both tests close the Lua engine before
 * they reset the engine library.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyNode.h"
#include "WyTesting.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/Testing.h"

TEST(Game, ScriptsReachTheNodeClass) {
    scene2d::test::Harness harness;
    std::unique_ptr<scene2d::LuaEngine> lua(scene2d::LuaEngine::create(AppDelegate::scriptBindings()));
    ASSERT_NE(lua, nullptr);

    // The script builds a node, sets it up, gives it a child and keeps it.
    const char* chunk = R"(
        local n = WyNode:node()
        assert(n ~= nil)
        n:setTag(5)
        assert(n:getTag() == 5)
        n:setPosition(3, 4)
        local p = n:getPosition()
        assert(p.x == 3 and p.y == 4)
        n:setIsVisible(false)
        assert(not n:getIsVisible())
        assert(n.init == nil)
        local c = n:getBackgroundColor()
        assert(c.a == 0)
        c.r = 9
        c.a = 200
        n:setBackgroundColor(c)
        assert(n:getBackgroundColor().r == 9)
        n:setIsTouchEnabled(true)
        assert(n:getIsTouchenabled())
        local child = WyNode:node()
        n:addChild(child, 2, 31)
        assert(n:getChildByTag(31) ~= nil)
        n:removeChildByTag(31, true)
        assert(n:getChildByTag(31) == nil)
        n:retain()
        keep = n
        assert(LanguageTextParser == nil)
        assert(_LTParser("no key") == "no key")
    )";
    // On failure the newest log line is added to the message, since the return value alone does
    // not say which assert stopped the chunk.
    EXPECT_EQ(lua->runString(chunk), 1) << (scene2d::recentLogLines().empty() ? "" : scene2d::recentLogLines().back());
    // A second chunk finds the node through the global `keep`, so it outlives the chunk that made
    // it. release pairs with the retain there.
    EXPECT_EQ(lua->runString("assert(keep:getTag() == 5) keep:release() keep = nil"), 1);
    lua->close();
    // The singleton may be null here, and it is released by hand because the harness is not the
    // one that holds it.
    if (LanguageTextParser::_singleton) LanguageTextParser::_singleton->release();
    wytest::resetEngineLibrary();
}

TEST(Game, ScriptBindingsOpenTheEngineTheEngineLibraryAndTheGame) {
    scene2d::test::Harness harness;
    std::unique_ptr<scene2d::LuaEngine> lua(scene2d::LuaEngine::create(AppDelegate::scriptBindings()));
    ASSERT_NE(lua, nullptr);
    for (const char* name : {"Node", "Layer", "Scene", "WyRole", "WyDataTransStream", "WyNode", "WyButton"}) {
        // A bound class appears to Lua as a global table; a missing one would have the type 'nil'.
        std::string chunk = std::string("assert(type(") + name + ") == 'table')";
        EXPECT_EQ(lua->runString(chunk), 1) << name;
    }
    lua->close();
    wytest::resetEngineLibrary();
}
