// Over a real loopback connection the dev server plays the NPC scenarios: a dialogue with two links,
// a route across the portal to an NPC on a second map, the NPC directory, a monster near the hero and
// cut or out-of-range records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "MapTestSupport.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/AutoFindRoad.h"
#include "World/NPCDialog.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

namespace {

size_t received(const devserver::DevServer& server, int id) {
    size_t n = 0;
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "received" && ev.value("id", 0) == id && !ev.value("ignored", false)) ++n;
    return n;
}

bool mismatched(const devserver::DevServer& server) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") return true;
    return false;
}

// A node's centre on the screen.
scene2d::Point centre(scene2d::Node* node) {
    const scene2d::Size size = node->getContentSize();
    return node->toWorld(scene2d::Point(size.width / 2, size.height / 2));
}

// Taps an NPC of the map on the screen.
void tapNpc(MapLayer* layer, Npc* npc) {
    const scene2d::Rect frame = npc->getFrameRect();
    scene2d::test::TouchInjector touch;
    touch.tap(layer->toWorld(layer->mapToNode(scene2d::Point(frame.getMidX(), frame.getMidY()))));
}

void tap(scene2d::Node* node) {
    scene2d::test::tick(0);
    scene2d::test::TouchInjector touch;
    touch.tap(centre(node));
}

WyEngine::WyNode* uiChild(int tag) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? dynamic_cast<WyEngine::WyNode*>(scene->getUINode()->getChildByTag(tag)) : nullptr;
}

// The map of the scenario loaded with the NPC on it.
::testing::AssertionResult mapWithNpc(int npc) {
    const bool ok = scene2d::test::pumpUntil([npc] {
        MapLayer* layer = WyMsgRecive::getMapLayer();
        return layer && layer->isMapLoaded() && !layer->isLoading() && layer->getNpc(npc) && Hero::_singleton;
    });
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no NPC " << npc << " on the map";
}

// The dialogue window once the series has come, with its link count.
WyEngine::WyNode* dialogue(int links) {
    if (!scene2d::test::pumpUntil([links] {
            WyEngine::WyNode* w = uiChild(NPCDialog::kWindowTag);
            return w && w->getChildByTag(NPCDialog::kFirstLinkTag + links - 1);
        }))
        return nullptr;
    return uiChild(NPCDialog::kWindowTag);
}

struct Loopback {
    WorldFixture world;
    devserver::DevServer server;
    // The route follower hears 1145 and 1141 from the start, as the game singletons make it.
    explicit Loopback(bool drawing = false) : world(options(drawing)) { AutoFindRoad::getSingleton(); }
    ~Loopback() {
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    static scene2d::test::Harness::Options options(bool drawing) {
        scene2d::test::Harness::Options o = frame(640, 960);
        o.drawing = drawing;
        return o;
    }
};

}  // namespace

TEST(Map_NpcScenario, DialogueLinksSevenAndNineThenALinkWithIdZeroSendsNothing) {
    Loopback l(true);
    ASSERT_TRUE(maptest::playScenario(l.world, l.server, "npc_dialogue"));
    ASSERT_TRUE(mapWithNpc(20001));
    MapLayer* layer = WyMsgRecive::getMapLayer();
    tapNpc(layer, layer->getNpc(20001));
    WyEngine::WyNode* window = dialogue(2);
    ASSERT_NE(window, nullptr) << l.server.events().size();
    EXPECT_EQ(window->getChildByTag(7), nullptr);
    scene2d::test::tick(0);
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(std::string(ZERITHOL_BINARY_DIR) + "/npc-dialogue.png"));
    tap(window->getChildByTag(6));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(l.server, 2032) == 1; }));
    EXPECT_EQ(uiChild(NPCDialog::kWindowTag), nullptr);

    // Again: one link of id 0, which only closes.
    tapNpc(layer, layer->getNpc(20001));
    window = dialogue(1);
    ASSERT_NE(window, nullptr);
    tap(window->getChildByTag(5));
    EXPECT_EQ(uiChild(NPCDialog::kWindowTag), nullptr);
    tapNpc(layer, layer->getNpc(20001));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(l.server, 2405) == 3; }));
    EXPECT_EQ(received(l.server, 2032), 1u);
    EXPECT_FALSE(mismatched(l.server));
}

TEST(Map_NpcScenario, ARouteCrossesThePortalToAnNpcOnTheSecondMapThenAsksAgain) {
    Loopback l;
    ASSERT_TRUE(maptest::playScenario(l.world, l.server, "route_cross_map"));
    ASSERT_TRUE(mapWithNpc(20001));
    MapLayer* layer = WyMsgRecive::getMapLayer();
    tapNpc(layer, layer->getNpc(20001));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(l.server, 2405) == 1; }));

    // The dialogue: figure, name, text and two links.
    WyEngine::WyNode* window = dialogue(2);
    ASSERT_NE(window, nullptr);
    scene2d::Node* figure = window->getChildByTag(NPCDialog::kFigureNode);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getChildren()->count(), 1);
    auto* name = dynamic_cast<WyEngine::WyLabel*>(window->getChildByTag(NPCDialog::kNameLabel));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->getText()), "村长");
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(NPCDialog::kTextBox));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text->getText()), "");
    tap(window->getChildByTag(6));

    // The route: to the portal, through it (1010 130, then 1110), on to the keeper, who is clicked.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] {
            scene2d::test::tick(0.1f);
            return received(l.server, 2405) == 2;
        },
        20.0))
        << l.server.events().size();
    EXPECT_EQ(MapLayer::idMap, 1001u);
    // The keeper is clicked as the hero comes near; where the last step ends depends on when the
    // route's messages arrived between frames, so the hero is checked to be within a cell of it.
    const scene2d::Point at = Hero::_singleton->getPosition();
    EXPECT_LT(std::abs(at.x - 5 * 60), 60.0f) << at.x << "," << at.y;
    EXPECT_LT(std::abs(at.y - 5 * 60), 60.0f) << at.x << "," << at.y;
    // The ask-again point sends its 1145 for the last point, and the route is gone.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] {
            scene2d::test::tick(0.1f);
            return received(l.server, 1145) == 1;
        },
        20.0));
    EXPECT_TRUE(AutoFindRoad::getSingleton()->getRoute().empty());
    EXPECT_FALSE(mismatched(l.server));
}

TEST(Map_NpcScenario, TheDirectoryListsBothMessagesAndAChoiceOnAnotherMapAsksForItsRoute) {
    Loopback l;
    ASSERT_TRUE(maptest::playScenario(l.world, l.server, "npc_directory"));
    ASSERT_TRUE(mapWithNpc(20001));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return AutoFindRoad::getSingleton()->getDirectory().size() == 3; }));
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    ASSERT_EQ(lua->runFile(maptest::compiledResources() + "lua/createMap.lua"), 1);
    ASSERT_EQ(lua->runGlobal("createMap"), 1);
    WyEngine::WyNode* window = uiChild(AutoFindRoad::kDirectoryWindow);
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("10-108-6", window));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 3u);
    tap(list->itemAt(1));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(l.server, 1145) == 1; }));
    EXPECT_EQ(uiChild(AutoFindRoad::kDirectoryWindow), nullptr);
    EXPECT_FALSE(mismatched(l.server));
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST(Map_NpcScenario, AMonsterNearTheHeroAsksForOneBattle) {
    Loopback l;
    ASSERT_TRUE(maptest::playScenario(l.world, l.server, "monster_near"));
    ASSERT_TRUE(mapWithNpc(20003));
    // The half-second update finds it.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        scene2d::test::tick(0.1f);
        return received(l.server, 2405) == 1;
    }));
    // Staying near asks for no second one; a stray one would reach the server by now.
    for (int i = 0; i < 20; ++i) scene2d::test::tick(0.5f);
    EXPECT_FALSE(scene2d::test::pumpUntil([&] { return received(l.server, 2405) > 1; }, 0.5));
    EXPECT_EQ(received(l.server, 2405), 1u);
    EXPECT_FALSE(mismatched(l.server));
}

TEST(Map_NpcScenario, CutRecordsAndOutOfRangeRadiiChangeNothingAndTheLongestRouteIsFollowed) {
    Loopback l;
    ASSERT_TRUE(maptest::playScenario(l.world, l.server, "npc_malformed"));
    // The last step answers the route's first, ask-again point on the hero's own cell.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] {
            scene2d::test::tick(0.1f);
            return received(l.server, 1145) == 1;
        },
        20.0))
        << l.server.events().size();
    MapLayer* layer = WyMsgRecive::getMapLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getNpc(20001), nullptr);  // every 2030 was cut
    EXPECT_TRUE(NPCDialog::_singleton == nullptr || NPCDialog::_singleton->getEntries().empty());
    // Each 1141 cut after its first entry kept that entry.
    EXPECT_EQ(AutoFindRoad::getSingleton()->getDirectory().size(), 9u);
    Npc* still = layer->getNpc(20004);
    Npc* wide = layer->getNpc(20005);
    ASSERT_TRUE(still && wide);
    for (int i = 0; i < 20; ++i) scene2d::test::tick(0.5f);
    EXPECT_EQ(still->getPosition(), scene2d::Point(24 * 60, 14 * 60));
    EXPECT_FALSE(mismatched(l.server));
}
