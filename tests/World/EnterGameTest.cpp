// From the login scene into play and back, over a real loopback connection to the dev server: the
// full user record builds the hero and the game scene, the client answers 1010/137, and the
// server's close returns it to the login scene with the "net disconnect" box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "World/GameSingletons.h"
#include "World/Hero.h"
#include "WorldTestSupport.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Director.h"

namespace {

struct Seen {
    scene2d::RefPtr<scene2d::Scene> gameScene;  // the game scene as the record made it
    bool mapLayerInIt = false;
    std::string heroName;
    int heroId = 0;
    int loginScenes = 0;
};
Seen* s_seen = nullptr;

}  // namespace

TEST(World, EnterGameOverLoopbackAndLoseTheConnection) {
    WorldFixture world;
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    Seen seen;
    s_seen = &seen;
    // The login scene stands in as a seam.
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
    MainMenuSeams& seams = mainMenuSeams();
    seams.createLoginScene = []() -> scene2d::Scene* {
        ++s_seen->loginScenes;
        return gametest::newLoginScene();
    };
    initialization();
    NetException* net = NetException::_singleton;
    WyMsgRecive* receiver = WyMsgRecive::_singleton;
    receiver->retain();

    WyEngine::WyBaseScene* login = gametest::newLoginScene();
    scene2d::Director::getInstance()->runScene(login);
    scene2d::test::tick(0);

    // What the user record left, looked at in the frame it arrived.
    world.harness().addFrameHook([](float) {
        scene2d::Director* d = scene2d::Director::getInstance();
        scene2d::Scene* next = d->getNextScene() ? d->getNextScene() : d->getRunningScene();
        auto* game = dynamic_cast<GameScene*>(next);
        if (s_seen->gameScene || !game || game->getTag() != kGameSceneTag) return;
        s_seen->gameScene.reset(game);
        s_seen->mapLayerInIt = dynamic_cast<MapLayer*>(game->getChildByTag(MapLayer::ChildTagMapLayer)) != nullptr;
        const __SRV_USER_INFO__* info = Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr;
        s_seen->heroName = info ? info->strName.getData() : "";
        s_seen->heroId = Hero::_singleton ? Hero::_singleton->getID() : 0;
    });

    devserver::DevServer server;
    std::string error;
    ASSERT_TRUE(server.loadFile(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/enter_game.json", &error)) << error;
    ASSERT_TRUE(server.start(0, 0, &error)) << error;
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    conn->setParams("127.0.0.1", server.gamePort());
    conn->run();

    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return seen.loginScenes > 0; }));
    scene2d::test::tick(0);  // the login scene takes over

    ASSERT_NE(seen.gameScene, nullptr);
    EXPECT_TRUE(seen.mapLayerInIt);
    EXPECT_EQ(seen.heroName, "Hero");
    EXPECT_EQ(seen.heroId, 1001);

    // The server got the 1010/137 it expected, then closed.
    bool got137 = false, mismatch = false;
    for (const nlohmann::json& ev : server.events()) {
        if (ev.value("event", "") == "received" && ev.value("id", 0) == 1010) got137 = true;
        if (ev.value("event", "") == "mismatch") mismatch = true;
    }
    EXPECT_TRUE(got137);
    EXPECT_FALSE(mismatch);

    scene2d::Scene* shown = scene2d::Director::getInstance()->getRunningScene();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTag(), kLoginSceneTag);
    EXPECT_EQ(seen.loginScenes, 1);
    EXPECT_EQ(gametest::boxTexts(shown),
              std::vector<std::string>{LanguageTextParser::getSingleton()->valueOfKey("net disconnect")});
    // One set of singletons: the same network handler, a new receiver.
    EXPECT_EQ(NetException::_singleton, net);
    ASSERT_NE(WyMsgRecive::_singleton, nullptr);
    EXPECT_NE(WyMsgRecive::_singleton, receiver);
    EXPECT_EQ(receiver->getRefCount(), 1u);
    receiver->release();
    server.stop();
    seen.gameScene.reset();
    s_seen = nullptr;
}
