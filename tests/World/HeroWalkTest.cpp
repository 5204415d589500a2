// Over a real loopback connection the dev server plays hero_walk: the user record builds the hero
// and the game scene, the 1010 137/105 exchange places the hero before its map has loaded, and on
// map 1001 a walk sends the reports the server expects. The frame with the hero among other players
// is saved as hero-walk.png in the build folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyLabel.h"
#include "RoleTestSupport.h"
#include "Social/SystemSet.h"
#include "World/TitleAttribute.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace roletest;

namespace {

int received(const devserver::DevServer& server, int id) {
    int n = 0;
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "received" && ev.value("id", 0) == id) ++n;
    return n;
}

bool mismatched(const devserver::DevServer& server) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") return true;
    return false;
}

// A player of the crowd with name, syndicate, title and marks, standing at the point.
scene2d::RefPtr<Player> crowdPlayer(MapLayer* layer, uint32_t id, const scene2d::Point& at, uint32_t status,
                                    const char* title) {
    auto p = scene2d::RefPtr<Player>::adopt(new Player());
    __SRV_PLAYER_INFO__ info;
    info.id = id;
    info.idLookface = id % 2 ? 200213 : 100101;
    info.uStatus = status;
    info.strName = ("Player" + std::to_string(id)).c_str();
    info.ucProfession = id % 2 ? 23 : 11;
    info.ucSynRank = 6;
    info.idSyn = 5;
    info.strSynName = "Wolves";
    info.ucStrengthLevel = 5;
    info.strTitle = title;
    p->updateWithServerInfo(info);
    p->setFlag(MapLayer::kPlayerFlag);
    layer->addElement(p.get(), static_cast<int>(id));
    p->setPosition(at);
    p->setKeepEfect(status);
    p->setTitle();
    p->battleEffect();
    return p;
}

}  // namespace

TEST(HeroWalk, HeroWalk_OverLoopbackTheHeroStandsOnMap1001AndReportsItsWalk) {
    scene2d::test::Harness::Options options = bigWindow();
    options.drawing = true;
    WorldFixture world(options);
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    LanguageTextParser::getSingleton();
    m_vecName.clear();
    systemSet[kSystemSetShowTitles] = 1;
    WyMsgRecive::getSingleton()->init();
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);

    devserver::DevServer server;
    std::string error;
    ASSERT_TRUE(server.loadFile(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/hero_walk.json", &error)) << error;
    ASSERT_TRUE(server.start(0, 0, &error)) << error;
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    conn->setParams("127.0.0.1", server.gamePort());
    conn->run();

    // The record, the hero's enter-map request, the server's placement and the answer 105.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1010) >= 2; })) << server.events().size();
    scene2d::test::tick(0);
    Hero* hero = Hero::_singleton;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getID(), 1001);
    EXPECT_EQ(hero->getPosition(), scene2d::Point(180, 240));  // placed while no map is loaded
    MapLayer* layer = WyMsgRecive::getMapLayer();
    ASSERT_NE(layer, nullptr);

    // Map 1001, launched here: the map layer's own loading comes with its later work.
    ASSERT_TRUE(layer->launchMap("map_1001"));
    ASSERT_TRUE(scene2d::test::pumpUntil([layer] { return layer->isMapLoaded(); }));
    layer->addElement(hero, hero->getID());
    hero->setPosition(hero->getPosition());
    hero->keepPrePos(true);
    hero->setTitle();
    // The default body layers of sex 1, race 1 arrive on the engine thread.
    ASSERT_TRUE(scene2d::test::pumpUntil([hero] {
        for (int place = 0; place <= 4; ++place)
            if (!hero->getPlaceTexture(place)) return false;
        return true;
    }));
    TitleAttribute* title = hero->getTitleAttribute();
    EXPECT_STREQ(title->getName(), "Hero");
    ASSERT_NE(title->getFactionTitleLab(), nullptr);
    EXPECT_EQ(std::string(title->getFactionTitleLab()->getText()),
              std::string("Guild") + LanguageTextParser::getSingleton()->valueOfKey("[tuanzhang]"));
    EXPECT_EQ(hero->getAnimation()->getKey(), 10);

    // Other players around, every fourth with a pet.
    std::vector<scene2d::RefPtr<Player>> crowd;
    std::vector<scene2d::RefPtr<Pet>> pets;
    const uint32_t marks[] = {Player::kStatusTeamLeader, Player::kStatusPK, Player::kStatusEscort, 0x10};
    const char* titles[] = {"Knight", "", "Sage", "Warden"};
    for (uint32_t i = 0; i < 4; ++i) {
        scene2d::Point at(270 + 240 * (i % 2), 420 + 240 * (i / 2));
        crowd.push_back(crowdPlayer(layer, 3000 + i, at, marks[i], titles[i]));
        if (i == 0) pets.push_back(petOnMap(layer, 40, 3000, scene2d::Point(at.x - 40, at.y)));
    }

    // The walk: one report a second while it moves, the last at its end.
    hero->moveToPoint(scene2d::Point(450, 270));
    RoleFixture::run(3.0f);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1005) >= 2; }));
    EXPECT_FALSE(hero->isMoving());
    EXPECT_EQ(hero->getPosition(), scene2d::Point(450, 270));
    EXPECT_EQ(hero->getAnimation()->getKey(), 10);  // standing again
    EXPECT_EQ(received(server, 1005), 2);
    EXPECT_FALSE(mismatched(server));

    scene2d::test::tick(0);
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/hero-walk.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));

    conn->stop();
    server.stop();
    for (auto& p : crowd) layer->removeElement(p.get());
    for (auto& p : pets) layer->removeElement(p.get());
}
