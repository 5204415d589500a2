// A script over a real loopback game connection to the dev server playing script_interface.json:
// what the script sends is heard byte for byte, its data handler runs on the server's answer with
// the hero and the map statics of the messages before it, and its copies go back to the heap.
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../Map/MapTestSupport.h"
#include "AppDelegate.h"
#include "Pets/PetSystem.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

#if defined(__SANITIZE_ADDRESS__)
#define SCRIPT_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define SCRIPT_HEAP_COUNTED 0
#endif
#endif
#ifndef SCRIPT_HEAP_COUNTED
#define SCRIPT_HEAP_COUNTED 1
#endif

namespace {

size_t s_destroyed = 0;
void countDestroyed(scene2d::Ref*) { ++s_destroyed; }

class ScriptLoopbackTest : public ::testing::Test {
protected:
    ScriptLoopbackTest() : m_world(frame(640, 960)) {}
    ~ScriptLoopbackTest() override {
        scene2d::removeRefDestroyHook(countDestroyed);
        WyDataTransThread::resetForTest();
        m_server.stop();
        LuaData::purgeSingleton();
        LuaReCall::purgeSingleton();
        PetSystem::purgeSingleton();
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        scene2d::setLogToStderr(true);
    }

    void install() {
        scene2d::setLogToStderr(false);
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }

    ::testing::AssertionResult script(const std::string& chunk) {
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    ::testing::AssertionResult load(const std::string& name) {
        std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/tests/ScriptExport/lua/" + name);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().empty()) return ::testing::AssertionFailure() << name << " is missing or empty";
        return script(text.str());
    }

    bool mismatched() const {
        for (const nlohmann::json& ev : m_server.events())
            if (ev.value("event", "") == "mismatch") return true;
        return false;
    }

    // The payloads of the 1010 frames the server heard and did not skip, in hex.
    std::vector<std::string> actionsHeard() const {
        std::vector<std::string> payloads;
        for (const nlohmann::json& ev : m_server.events())
            if (ev.value("event", "") == "received" && ev.value("id", 0) == 1010 && !ev.value("ignored", false))
                payloads.push_back(ev.value("payload", std::string()));
        return payloads;
    }

    WorldFixture m_world;
    devserver::DevServer m_server;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};

}  // namespace

TEST_F(ScriptLoopbackTest, ScriptLoopback_ActionHeardThenHandlerReadsHeroAndMapAndCopiesAreCollected) {
    PetSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "script_interface"));
    install();
    ASSERT_TRUE(load("script_interface.lua"));
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    ASSERT_TRUE(scene2d::test::pumpUntil([conn] { return conn->getSocketConnection() != nullptr; }));

    ASSERT_TRUE(script("sendFirstAction()"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return actionsHeard().size() >= 4 || mismatched(); }));
    EXPECT_FALSE(mismatched());
    if (mismatched())
        for (const std::string& l : scene2d::recentLogLines()) ADD_FAILURE() << l;
    const std::vector<std::string> heard = actionsHeard();
    ASSERT_EQ(heard.size(), 4u);
    // id 0, role 1001, cell (30, 11), direction 4, data 70001, action 205; the handler's answer.
    EXPECT_EQ(heard[0],
              "00000000000003e9001e000b000400011171"
              "00cd");
    EXPECT_EQ(heard[3],
              "00000000000003e9000100020000"
              "00000321"
              "00ce");
    EXPECT_TRUE(script(R"(
        assert(seen, "the handler did not run")
        assert(seen.pet == 801 and seen.change == -5 and seen.name == "小白", seen.name)
        assert(seen.hero == 1001 and seen.heroName == "Hero" and seen.copy == false, seen.heroName)
        assert(seen.idMap == 2005 and seen.idMapDoc == 2001, seen.idMap)
        assert(seen.nType == 0 and seen.nVersion == 6 and seen.line == 3, seen.nVersion)
        assert(LuaData:getSingleton():getDataTransStream() == nil)
    )"));
    WyDataTransThread::resetForTest();
    m_server.stop();

    // Copies made by the script go back when it drops them: a first round of the same size settles
    // the caches and the tables' sizes.
    scene2d::addRefDestroyHook(countDestroyed);
    ASSERT_TRUE(script("makeCopies(500) copies = nil collect()"));
    scene2d::test::tick(0);
    ASSERT_TRUE(script("assert(countAlive() == 0, countAlive())"));
    scene2d::test::tick(0);
    const size_t heapBefore = mallinfo2().uordblks;
    s_destroyed = 0;
    ASSERT_TRUE(script("makeCopies(500) assert(countAlive() == 5000, countAlive())"));
    scene2d::test::tick(0);  // the factories' objects go with the frame's pool
    const size_t poolDestroyed = s_destroyed;
    ASSERT_TRUE(script("copies = nil collect() assert(countAlive() == 0, countAlive())"));
    scene2d::test::tick(0);
    // Five strings a round: the substring, the const describe, the namespaced text and the split's two.
    EXPECT_EQ(s_destroyed - poolDestroyed, 2500u);
    const size_t heapAfter = mallinfo2().uordblks;
#if SCRIPT_HEAP_COUNTED
    EXPECT_LE(heapAfter, heapBefore + 8192) << "before " << heapBefore << ", after " << heapAfter;
#else
    (void)heapBefore, (void)heapAfter;
#endif
}
