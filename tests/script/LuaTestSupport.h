// A Lua engine installed as the script engine for each test, with the director's test harness.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WyScriptBinding.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

namespace script_test {

// The platform's bindings: the engine's classes, then the engine library's.
inline std::vector<scene2d::LuaEngine::BindingOpener> platformBindings() {
    return {tolua_engine_open, tolua_wyengine_open};
}

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene2d::setLogToStderr(false);
        engine_ = scene2d::LuaEngine::create(platformBindings());
        ASSERT_NE(engine_, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(engine_);
    }
    void TearDown() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        scene2d::setLogToStderr(true);
    }
    // Runs a chunk that must succeed; a failure shows the chunk and the last log line.
    void run(const std::string& chunk) {
        EXPECT_EQ(engine_->runString(chunk), 1)
            << chunk << "\n"
            << (scene2d::recentLogLines().empty() ? "" : scene2d::recentLogLines().back());
    }

    scene2d::test::Harness harness_;
    scene2d::LuaEngine* engine_ = nullptr;
};

}  // namespace script_test
