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
    WyPath::getInstance()->setRoots(maptest::compiledResources().c_str(), (world.harness().tempRoot() + "upd/").c_str(),
                                    world.writable().c_str());
    LanguageTextParser::getSingleton();
    m_vecName.clear();
    maptest::MapFixture::resetStatics();
    WyMsgRecive::getSingleton()->init();
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);

    devserver::DevServer server;
    std::string error;
    ASSERT_TRUE(server.loadFile(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/map_malformed.json", &error)) << error;
    ASSERT_TRUE(server.start(0, 0, &error)) << error;
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    conn->setParams("127.0.0.1", server.gamePort());
    conn->run();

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
    conn->stop();
    server.stop();
}
