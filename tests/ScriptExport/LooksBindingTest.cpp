// Map objects and the equipment appearance control as scripts reach them, over the shipped look
// groups and appearance sheets.
#include <gtest/gtest.h>

#include <string>

#include "../World/GameTestSupport.h"
#include "AppDelegate.h"
#include "Items/SetEquipmentCtrl.h"
#include "World/MapObject.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyAsyncLoadImage.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "lua.hpp"
#include "scene2d/Array.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "tolua++.h"

namespace {

// Runs chunks against the application's real bindings and the resources under the build directory.
// The animation factory and the image loader are reset on both sides of a test, so looks loaded by
// one test do not carry over to the next.
class LooksBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene2d::setLogToStderr(false);
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
        WyAnimationFactory::getInstance()->resetForTest();
        WyAsyncLoadImage::resetForTest();
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    void TearDown() override {
        // The manager owns the engine, so m_lua must not be used after this call. Logging to
        // stderr comes back only at the end, which keeps the resets quiet too.
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        gametest::resetGameSingletons();
        WyAsyncLoadImage::resetForTest();
        WyAnimationFactory::getInstance()->resetForTest();
        wytest::resetEngineLibrary();
        scene2d::setLogToStderr(true);
    }

    ::testing::AssertionResult run(const std::string& chunk) {
        // Clearing first means the last log line, used as the failure message, comes from this
        // chunk and not from an earlier one.
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    scene2d::test::Harness m_harness;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};

}  // namespace

TEST_F(LooksBindingTest, SetEquipmentCtrl_ScriptBuildsRegistersAndDressesARole) {
    // role is deliberately global: the chunk that unregisters it later runs separately and would
    // not see a local. The object from getMapObject arrives with a count of 1, so the script
    // itself has to release it.
    ASSERT_TRUE(run(R"(
        local ctrl = SetEquipmentCtrl:getSingleton()
        role = ctrl:crete_SetEquipMentWyRole(100101, true)
        assert(role ~= nil)
        role:setTag(500)
        assert(role:getAnimation() ~= nil)
        ctrl:registSetEquipMent(role)
        ctrl:registSetEquipMent(WyString:stringWithString("ignored"))
        ctrl:setEquipsImg(4, 700205, role)
        ctrl:setDefRoleAni(2, 2, 2, role)
        ctrl:setroleIDView(500)
        ctrl:setMonsterModel(role)
        assert(ctrl:crete_SetEquipMentWyRole(300000, false) == nil)
        local raw = ctrl:getMapObject()
        assert(raw ~= nil and raw:getRefCount() == 1)
        raw:release()
    )"));
    // Reading the static pointer creates nothing, so a non-null value shows the instance the
    // script's own calls used.
    SetEquipmentCtrl* ctrl = SetEquipmentCtrl::_singleton;
    ASSERT_NE(ctrl, nullptr);
    // The chunk tried to register two objects; a count of 1 shows that the WyString was turned
    // away.
    ASSERT_EQ(ctrl->getArrayOfRegRole()->count(), 1);
    auto* role = dynamic_cast<MapObject*>(ctrl->getArrayOfRegRole()->at(0));
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->getEquipment(0), 700104);  // sex 2, race 2
    EXPECT_EQ(ctrl->getroleIDView(), 500u);

    // A whole equipment look handed to a script reaches the registered role.
    _equipPhoto_ record;
    // 500 is the number the first chunk gave both as the role's tag and as the role view id, which
    // ties the record to that role.
    record.idRole = 500;
    // The value differs from the 700205 set by the script earlier, so a record that was not
    // applied would show. Key 4 of the record is read back as equipment slot 5.
    record.mapEquip[4] = 700206;
    lua_State* L = m_lua->getLuaState();
    // Lua receives only the address of this local, so record has to outlive the chunk that uses
    // photo.
    tolua_pushusertype(L, &record, "equipPhoto");
    lua_setglobal(L, "photo");
    ASSERT_TRUE(run("SetEquipmentCtrl:getSingleton():processEquipPhoto(photo)"));
    EXPECT_EQ(role->getEquipment(5), 700206);

    // The second call runs after the only role has been removed, which covers clearing an empty
    // list.
    ASSERT_TRUE(run(R"(
        local ctrl = SetEquipmentCtrl:getSingleton()
        ctrl:unRegistSetEquipMent(role)
        ctrl:unAllRegistSetEquipMent()
        role = nil
    )"));
    EXPECT_EQ(ctrl->getArrayOfRegRole()->count(), 0);
}

TEST_F(LooksBindingTest, MapObject_ScriptRebuildsTheLookAndSetsPlaces) {
    // The cast makes the MapObject methods reachable on the created role. figure is global and
    // retained so that the C++ checks can still use the object after the chunk ends. The
    // setEquipment calls with 19 and 300 have no check of their own; they only have to run without
    // an error.
    ASSERT_TRUE(run(R"(
        local role = SetEquipmentCtrl:getSingleton():crete_SetEquipMentWyRole(100101, false)
        figure = tolua.cast(role, "MapObject")
        assert(figure:initWithLookfaceObject(200203, false))
        assert(figure:getTitleAttribute() ~= nil)
        figure:setEquipment(19, 0)
        figure:setEquipment(300, 5)
        figure:setAnimation(WyAnimationFactory:getInstance():generateAnimationById(101000, 40))
        figure:releaseStatic()
        figure:draw()
        figure:retain()
        SetEquipmentCtrl:getSingleton():setWeaponEffect(figure, 2)
    )"));
    lua_State* L = m_lua->getLuaState();
    lua_getglobal(L, "figure");
    // The stack slot can be popped straight after this because the script's retain, not the slot,
    // keeps the object alive.
    auto* figure = static_cast<MapObject*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getEquipment(0), 700106);
    EXPECT_EQ(figure->getEquipment(17), 2290002);  // profession 2
    ASSERT_NE(figure->getAnimation(), nullptr);
    // 40 is the second argument the script gave generateAnimationById, so this animation has
    // replaced the one from the lookface.
    EXPECT_EQ(figure->getAnimation()->getKey(), 40);
    EXPECT_EQ(figure->getCurAnimation(), figure->getAnimation());
    // Balances the retain made in the script. It stays last because figure may be gone afterwards.
    figure->release();
}
