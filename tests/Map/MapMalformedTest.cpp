// Over a real loopback connection the dev server plays map_malformed: a map that does not exist,
// every map record cut short and an attribute count of 2^31-1. Nothing half-read is applied and the
// connection carries on past a missing map to map 2001 and its NPC.
#include <gtest/gtest.h>

#include <string>

#include "MapTestSupport.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"

TEST(Map_Malformed, OverLoopbackCutRecordsAndAHugeCountChangeNothing) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    ASSERT_TRUE(maptest::playScenario(world, server, "map_malformed"));

    // The missing map's load fails (the unit tests show the loading window staying); map 2001 follows
    // with its one whole NPC.
    MapLayer* layer = nullptr;
    // Then map 2001 with its one whole NPC.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        layer = WyMsgRecive::getMapLayer();
        return layer && layer->isMapLoaded() && layer->getNpc(20001) != nullptr;
    }));
    EXPECT_EQ(MapLayer::idMapDoc, 2001u);
    EXPECT_EQ(layer->getArrayOfNpc()->count(), 1);
    EXPECT_EQ(layer->getArrayOfPlayer()->count(), 0);
    EXPECT_EQ(layer->getArrayOfPet()->count(), 0);
    EXPECT_TRUE(layer->getPortals().empty());
    EXPECT_EQ(layer->getNpc(20001)->getNpcInfo()->ucTaskStatus, 0);
    Hero* hero = Hero::_singleton;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getUserInfo()->nLife, 300);
    EXPECT_EQ(hero->getEquipment(SetEquipmentCtrl::placeOfSlot(4)), 0);
    for (const nlohmann::json& ev : server.events()) {
        EXPECT_NE(ev.value("event", ""), "mismatch") << ev.dump();
        EXPECT_NE(ev.value("event", ""), "closed") << ev.dump();
    }
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
