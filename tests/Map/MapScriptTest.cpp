// The script bindings of the game scene, the map layer with its statics and portal list, and the
// portal record, driven from Lua on a real scene.
#include <gtest/gtest.h>

#include <string>

#include "AppDelegate.h"
#include "MapTestSupport.h"
#include "World/HeroFaceBar.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "tolua++.h"

namespace {

// Runs Lua chunks against live game objects and then checks the same objects from C++. `SetUp`
// builds the scene first, since the layer and the scene are published to Lua as globals, and the
// engine must exist before `global` or `run` is used. A failed `assert` inside a chunk comes back
// from `run` as a test failure carrying the last log line. No map is launched here, so the tests
// inject the roles and portals they need as messages.
class MapScript : public ::testing::Test {
protected:
    void SetUp() override {
        layer = f.runGameScene();
        lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        global("layer", layer, "MapLayer");
        global("scene", f.scene(), "GameScene");
    }
    // The engine is removed while `f` still exists, because members are destroyed only after
    // `TearDown`.
    void TearDown() override { scene2d::ScriptEngineManager::getInstance()->removeScriptEngine(); }

    // Lua gets the bare pointer and does not own it, so the object must outlive its use in
    // scripts. As `object` is untyped, the type name alone decides which bound methods a script
    // finds on it.
    void global(const char* name, void* object, const char* type) {
        lua_State* L = lua->getLuaState();
        tolua_pushusertype(L, object, type);
        lua_setglobal(L, name);
    }
    ::testing::AssertionResult run(const std::string& chunk) {
        // Clearing the log first ensures that the line reported below comes from this chunk and
        // not from an earlier one.
        scene2d::clearLog();
        if (lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    maptest::MapFixture f;
    MapLayer* layer = nullptr;
    scene2d::LuaEngine* lua = nullptr;
};

}  // namespace

TEST_F(MapScript, ScriptsReadAndWriteTheMapStatics) {
    MapLayer::idMapDoc = 2001;
    EXPECT_TRUE(run("assert(MapLayer.idMapDoc == 2001)"));
    // The nType value 2097152 is 2 to the power 21, which must equal `MAPTYPE_COPYMAP` on the C++
    // side.
    EXPECT_TRUE(run("MapLayer.idMap = 7; MapLayer.nType = 2097152; MapLayer.nVersion = 3"));
    EXPECT_EQ(MapLayer::idMap, 7u);
    EXPECT_EQ(MapLayer::nType, uint32_t(MapLayer::MAPTYPE_COPYMAP));
    EXPECT_EQ(MapLayer::nVersion, 3u);
}

TEST_F(MapScript, ScriptsReachTheRolesOfTheMapAndClickAnNpc) {
    f.placeHero(300, 300);
    maptest::MapFixture::inject(2030, maptest::MapFixture::npcRecord(20001, 7, 8, 2, "Elder"));
    maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    // Forgets what was sent so far, so the single 2405 counted below can only come from
    // `clickNpc`.
    WyNetProbe::clear();
    // The NPC was put at cell (7, 8), so its position is (7 * 60, 8 * 60) = (420, 480). The lookup
    // matches that point, and one point further in y finds nothing.
    EXPECT_TRUE(run(R"(
        local npc = layer:getNpc(20001)
        assert(npc ~= nil and layer:getNpc(4) == nil)
        assert(layer:getNpcByPos(Point:new_local(420, 480)) ~= nil and layer:getNpcByPos(Point:new_local(420, 481)) == nil)
        assert(layer:getPlayer(5002) ~= nil)
        layer:clickNpc(npc)
        layer:shieldPlayer()
    )"));
    EXPECT_EQ(maptest::MapFixture::sent(2405).size(), 1u);
    // Shielding only hides the player; it stays on the layer and `getPlayer` still finds it.
    EXPECT_FALSE(layer->getPlayer(5002)->getIsVisibled());
    EXPECT_TRUE(run("layer:showPlayer(); layer:removeElementWithTag(5002)"));
    EXPECT_EQ(layer->getPlayer(5002), nullptr);
}

TEST_F(MapScript, ThePortalListAndItsRecordsAreSharedWithScripts) {
    maptest::MapFixture::inject(1126, {"u8:0", "u8:1", "u8:5", "u8:20", "u8:21", "str:East"});
    ASSERT_EQ(layer->switchPointsList.size(), 1u);
    // This points into the list itself, so the script's write to `ux` reaches the layer. The
    // pointer holds only as long as the list is not resized.
    global("portal", &layer->switchPointsList[0], "MAPPORTAL");
    EXPECT_TRUE(run(R"(assert(portal.chgIndex == 5 and portal.ux == 20 and portal.uy == 21)
                       portal.ux = 9)"));
    EXPECT_EQ(layer->switchPointsList[0].ux, 9);
    // This layer is never added to the scene, so the test's own reference keeps it alive until the
    // release at the end.
    auto* other = new MapLayer();
    other->init();
    global("other", other, "MapLayer");
    EXPECT_TRUE(run("other.switchPointsList = layer.switchPointsList"));
    ASSERT_EQ(other->switchPointsList.size(), 1u);
    EXPECT_STREQ(other->switchPointsList[0].chgMapName.getData(), "East");
    other->release();
}

TEST_F(MapScript, ScriptsDriveTheGameScene) {
    EXPECT_TRUE(run(R"(
        assert(scene:isBattleing() == false)
        assert(scene:getHeroFace() ~= nil and scene:getMapInfoNode() ~= nil and scene:getInterFace() ~= nil)
        scene:setInBattleState(true)
        assert(scene:isBattleing())
        scene:setInBattleState(false)
        scene:closeLoadWin()
    )"));
    EXPECT_FALSE(f.scene()->isBattleing());
    EXPECT_EQ(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin), nullptr);
    // This is a separate chunk because C++ has to see the window gone before the script brings it
    // back.
    EXPECT_TRUE(run("scene:showLoadWin()"));
    EXPECT_NE(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin), nullptr);
}
