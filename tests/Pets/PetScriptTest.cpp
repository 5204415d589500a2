// The pet system's bindings, its script rows and the phantom entry from real Lua.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "PetsTestSupport.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

using namespace petstest;

namespace {

// Adds a Lua engine with the application's own bindings to the pet fixture, so the scripts below
// reach the same singletons as the C++ checks.
class PetScript : public ::testing::Test, public PetFixture {
protected:
    void SetUp() override {
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        // Registering the engine lets calls from C++ into script, such as the receive handlers,
        // find it.
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    // LuaData holds handlers that point into this engine's Lua state, so it is purged with the
    // engine and the next test starts without them.
    void TearDown() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        LuaData::purgeSingleton();
        LuaReCall::purgeSingleton();
    }
    // A failed Lua assert makes runString return something other than 1, so ASSERT_TRUE(run(...))
    // carries the checks written inside the chunk.
    bool run(const std::string& chunk) { return m_lua->runString(chunk) == 1; }

    scene2d::LuaEngine* m_lua = nullptr;
};

}  // namespace

TEST_F(PetScript, Pets_BindingsReachTheRoster) {
    givePet({11, kHeroId, "Pip"});
    givePet({12, kHeroId, "Rex"});
    // The last field, 1, makes this one a horse. It is therefore left out of the count of 2, and
    // both id 13 and position 2 give nil.
    givePet({13, kHeroId, "Horse", 0, 0, 1});
    ASSERT_TRUE(run(R"(
        local pets = PetSystem:getSingleton()
        assert(pets:getEudemonVecSize() == 2)
        assert(pets:getPetById(12):getID() == 12)
        assert(pets:getEudemonWithPos(0):_getName():getData() == "Pip")
        assert(pets:getPetById(13) == nil)
        assert(pets:getEudemonWithPos(2) == nil)
        pets:sendViewSetFlag(12, 1)
    )"));
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:48", "u32:12", "u8:1"}}));
    ASSERT_TRUE(run("PetSystem:purgeSingleton()"));
    EXPECT_EQ(PetSystem::_singleton, nullptr);
    ASSERT_TRUE(run("assert(PetSystem:getSingleton():getEudemonVecSize() == 0)"));
}

// Answer 100 reaches the key 26 handler and answer 102 the key 27 handler, which negates its value
// to tell them apart. The 5 is stored, the 6 is lost while no pet system exists, and the 7 arrives
// as -7 after a new instance is made.
TEST_F(PetScript, Pets_APurgeInsideTheKey26HandlerLeavesNothingDangling) {
    ASSERT_TRUE(run(R"(
        got = {}
        LuaData:getSingleton():luaSetSelectorOnRecvData(function()
            got[#got + 1] = LuaData:getSingleton():getDataTransStream():readInt()
            PetSystem:purgeSingleton()
        end, 26)
        LuaData:getSingleton():luaSetSelectorOnRecvData(function()
            got[#got + 1] = -LuaData:getSingleton():getDataTransStream():readInt()
        end, 27)
    )"));
    answer(100, {"i32:5"});
    EXPECT_EQ(PetSystem::_singleton, nullptr);
    scene2d::test::tick(0);  // a purge made during a script run frees the instance at the next frame
    answer(102, {"i32:6"});  // no pet system: no route
    PetSystem::getSingleton();
    answer(102, {"i32:7"});
    ASSERT_TRUE(run("assert(#got == 2 and got[1] == 5 and got[2] == -7, #got)"));
}

TEST_F(PetScript, Pets_ThePhantomScriptSeesThePetAlready) {
    givePet({11, kHeroId, "Pip"});
    ASSERT_TRUE(run(R"(
        function showPetPhantomWnd()
            seen = LuaReCall:getSingleton():getuID()
        end
    )"));
    // The script global stands in for the phantom window. It records the id at the moment of the
    // call, so 11 proves the id was set before the script ran.
    auto* attr = dynamic_cast<CurPetAttrController*>(ControllerFactory::getSingleton()->generateControllerByTag(1013));
    ASSERT_TRUE(attr->init(11));
    pushWindowControllerToCurentScene(attr);
    settle();
    tapNode(nodeAt(attr->getWindow(), "40"));
    ASSERT_TRUE(run("assert(seen == 11, tostring(seen))"));
}
