// Over a real loopback connection the dev server plays map_walk: the user record builds the hero and
// the game scene, 1110 loads map 2001, and the portal, the NPCs, the players and a pet appear; a tap
// east of the northern wall walks the hero round it to the exact point with its reports, a player
// walks and another leaves, and a tap on an NPC sends 2405. The frame is saved as map-walk.png in the
// build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Testing.h"

namespace {

std::vector<nlohmann::json> received(const devserver::DevServer& server, int id) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "received" && ev.value("id", 0) == id) out.push_back(ev);
    return out;
}

bool mismatched(const devserver::DevServer& server) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") return true;
    return false;
}

// The GL point of a map point on the layer.
scene2d::Point onScreen(MapLayer* layer, const scene2d::Point& mapPoint) {
    return layer->toWorld(layer->mapToNode(mapPoint));
}

}  // namespace

TEST(Map_Walk, OverLoopbackTheHeroWalksRoundTheWallAmongThePlayersAndTalksToAnNpc) {
    scene2d::test::Harness::Options options = frame(640, 960);
    options.drawing = true;
    WorldFixture world(options);
    devserver::DevServer server;
    ASSERT_TRUE(maptest::playScenario(world, server, "map_walk"));

    // The record, the placement, then the map and the roles on it.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* layer = WyMsgRecive::getMapLayer();
        return layer && layer->isMapLoaded() && !layer->isLoading() && layer->getPlayer(5004);
    })) << server.events().size();
    MapLayer* layer = WyMsgRecive::getMapLayer();
    Hero* hero = Hero::_singleton;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(MapLayer::idMapDoc, 2001u);
    EXPECT_EQ(hero->getMainScene(), layer);
    EXPECT_EQ(hero->getPosition(), scene2d::Point(21 * 60, 12 * 60));
    EXPECT_EQ(layer->getPortals().size(), 1u);
    EXPECT_EQ(layer->getArrayOfNpc()->count(), 3);
    EXPECT_EQ(layer->getArrayOfPlayer()->count(), 3);
    ASSERT_NE(layer->getPet(5002), nullptr);
    EXPECT_EQ(layer->getPet(5002)->getPosition(), layer->getPlayer(5002)->getPosition());
    EXPECT_EQ(layer->getNpc(20002)->getAnimation() ? layer->getNpc(20002)->getAnimation()->isMirror() : false, true);

    // East of the wall, on screen: the hero goes round its northern end.
    const scene2d::Point target(25 * 60 + 30, 12 * 60 + 30);
    scene2d::test::TouchInjector touch;
    touch.tap(onScreen(layer, target));
    ASSERT_TRUE(hero->isMoving());
    float highest = hero->getPosition().y;
    for (int i = 0; i < 300 && hero->isMoving(); ++i) {
        scene2d::test::tick(0.1f);
        highest = std::min(highest, hero->getPosition().y);
    }
    EXPECT_FALSE(hero->isMoving());
    EXPECT_EQ(hero->getPosition(), target);
    EXPECT_LT(highest, 4 * 60);  // up to row 3, the way round
    scene2d::test::tick(1.0f);   // the last report
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        std::vector<nlohmann::json> reports = received(server, 1005);
        // id 1001, a direction, x 1530, y 750, walk code 0.
        const std::string last = reports.empty() ? "" : reports.back()["payload"].get<std::string>();
        return last.size() == 20 && last.substr(0, 8) == "000003e9" && last.substr(10) == "05fa02ee00";
    })) << received(server, 1005).size();
    EXPECT_GE(received(server, 1005).size(), 3u);

    // After the first report one player walks and another leaves.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return layer->getPlayer(5003) == nullptr; }));
    Player* aria = layer->getPlayer(5002);
    ASSERT_NE(aria, nullptr);
    for (int i = 0; i < 100 && aria->isMoving(); ++i) scene2d::test::tick(0.1f);
    EXPECT_EQ(aria->getPosition(), scene2d::Point(1020, 600));

    // A tap on the elder.
    Npc* elder = layer->getNpc(20001);
    ASSERT_NE(elder, nullptr);
    const scene2d::Rect frame = elder->getFrameRect();
    touch.tap(onScreen(layer, scene2d::Point(frame.getMidX(), frame.getMidY())));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 2405).size() == 1; }));
    EXPECT_FALSE(mismatched(server));

    scene2d::test::tick(0);
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(std::string(ZERITHOL_BINARY_DIR) + "/map-walk.png"));
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
