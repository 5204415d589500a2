// A fixture for tests that call the published interface from Lua: a base scene running and a Lua
// state holding every binding, made anew for each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/WyBaseScene.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

class ScriptStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene2d::setLogToStderr(false);
        widgets_test::useResourceTree(m_harness.tempRoot());
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    void TearDown() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        widgets_test::resetGame();
        scene2d::setLogToStderr(true);
    }

    // Runs a chunk in protected mode and gives the text it returns ("" for anything else); a chunk
    // that does not load or fails gives its error, marked as such.
    std::string runChunk(const std::string& chunk) {
        lua_State* L = m_lua->getLuaState();
        if (luaL_loadstring(L, chunk.c_str()) != 0) {
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "(chunk does not load) " + text;
        }
        if (lua_pcall(L, 0, 1, 0) != 0) {
            std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error)";
            lua_pop(L, 1);
            return "(chunk failed) " + text;
        }
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    scene2d::test::Harness m_harness;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};
