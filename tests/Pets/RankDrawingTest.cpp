// The ranking window on its level tab with a page of twelve rows and the hero's place, drawn into
// the frame on a game scene and written as rankings.png under the build tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../World/RoleTestSupport.h"
#include "RankTestSupport.h"
#include "WidgetsTestSupport.h"

using namespace ranktest;
using widgets_test::pixelsNear;

// Builds a game scene by hand, opens the ranking window in it, feeds it one page of players and
// checks the drawn frame by counting pixels near given colours. The order matters: paths and
// statics first, then the scene, the map layer and the hero, and the window last.
TEST(Rank_Drawing, TheLevelTabWithAPageAndTheOwnPlace) {
    WorldFixture world(drawnFrame());
    WyPath::getInstance()->setRoots(maptest::compiledResources().c_str(), (world.harness().tempRoot() + "upd/").c_str(),
                                    world.writable().c_str());
    LanguageTextParser::getSingleton();
    maptest::MapFixture::resetStatics();
    GameScene* scene = GameScene::node();
    ASSERT_NE(scene, nullptr);
    scene->setTag(GameScene::SceneTagGame);
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    auto* layer = new MapLayer();
    layer->init();
    scene->addChild(layer, 0, MapLayer::ChildTagMapLayer);
    // The scene holds the layer once it is added, so the reference from new is given up here.
    layer->release();
    roletest::RoleFixture::installHero();
    scene->getUINode()->removeChildByTag(1024, true);
    WyMsgRecive::guideValue = -1;
    RankSystem::purgeSingleton();

    RankSystem::getSingleton()->showRankWnd();
    petstest::settle();
    RankUI* ui = rankWindow();
    ASSERT_NE(ui, nullptr);
    petstest::tapNode(tabButton(ui, 0));
    const char* names[] = {"青龙", "白虎", "朱雀", "玄武", "麒麟", "凤凰", "Ann", "Bo", "Cy", "Di", "Ed", "Fi"};
    std::vector<RankedPlayer> rows = players(1, 12);
    // The first six names are Chinese, so the rows need glyphs beyond ASCII.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].name = names[i];
    rankAnswer(playerPage(3, 14, rows));
    scene2d::test::advance(0.5f, 0.1f);
    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Pets", "rankings.png", shot));
    const scene2d::Color4B white(255, 255, 255, 255);
    // Counts of pixels within a tolerance leave room for font smoothing, which an exact image
    // comparison would not.
    EXPECT_GT(pixelsNear(shot, ui->getWindow(), scene2d::Color4B(30, 43, 55, 255), 12), 1000) << "the background";
    EXPECT_GT(pixelsNear(shot, ui->getListBox(0)->itemAt(0), white, 60), 20) << "the first row";
    EXPECT_GT(pixelsNear(shot, ui->getOwnPlaceBox(), white, 60), 20) << "the own place";
    EXPECT_GT(pixelsNear(shot, tabButton(ui, 3), white, 60), 10) << "the pet tab's title";

    // The window goes before the rank system and the hero are purged.
    removeCurentSceneWindowController(ui);
    RankSystem::purgeSingleton();
    Hero::replaceSingleton(nullptr);
    maptest::MapFixture::resetStatics();
}
