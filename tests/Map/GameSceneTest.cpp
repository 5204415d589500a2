// The game scene: its interface, the map message 1110, the end of a map load, battle, the copy-map
// controls and the find-road panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyLabel.h"
#include "MapTestSupport.h"
#include "Social/ChatText.h"
#include "Social/TeamWindow.h"
#include "World/HeroFaceBar.h"
#include "World/InterFace.h"
#include "World/LoadWin.h"
#include "World/MapInfoNode.h"
#include "scene2d/Scheduler.h"

using maptest::MapFixture;

namespace {

// Notes the map statics as the end of the load finds them.
class StaticsMapLayer : public MapLayer {
public:
    // Copies the statics first and only then lets the base class finish the load, so the copies
    // show what the end of the load finds and not what it leaves behind.
    void didFinishLaunching() override {
        seenDoc = idMapDoc;
        seenMap = idMap;
        MapLayer::didFinishLaunching();
    }
    // Zero until the load ends, so a load that does not finish cannot pass for one that saw map
    // 2001.
    uint32_t seenDoc = 0, seenMap = 0;
};

// Builds the fields of message 1110 in the order they are read: id, map document, type and name,
// then a fixed 3 and 7, which the test finds again in nVersion and idMapArea.
std::vector<std::string> mapInfo(uint32_t id, uint32_t doc, uint32_t type, const std::string& name) {
    return {"u32:" + std::to_string(id),
            "u32:" + std::to_string(doc),
            "u32:" + std::to_string(type),
            "str:" + name,
            "u32:3",
            "u8:7"};
}

// Counts a null node as hidden, since the panel and the button may not have been made yet.
bool visible(scene2d::Node* node) { return node && node->getIsVisible(); }

}  // namespace

TEST(Map_GameScene, InitBuildsTheBarsTheButtonsTheStripAndTheLoadWindow) {
    MapFixture f;
    f.runGameScene();
    GameScene* game = f.scene();
    ASSERT_NE(game->getHeroFaceBar(), nullptr);
    ASSERT_NE(game->getMapInfoNode(), nullptr);
    ASSERT_NE(game->getInterFace(), nullptr);
    EXPECT_EQ(game->getInterFace()->getButtonCount(), 6);  // five buttons and the switch
    EXPECT_NE(game->getChatText(), nullptr);
    EXPECT_EQ(game->getChatText()->getMaxShowLine(), systemSet[kSystemSetChatLines]);
    EXPECT_NE(game->getVipButton(), nullptr);
    EXPECT_NE(dynamic_cast<LoadWin*>(game->getUINode()->getChildByTag(GameScene::UITagLoadWin)), nullptr);
    ASSERT_NE(game->getCopyMapFindRoadButton(), nullptr);
    EXPECT_FALSE(game->getCopyMapFindRoadButton()->getIsVisible());
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    // The window's size less the bar's own size puts the bar in the top right corner; the strip
    // below uses the same sum for x only and stays at the bottom.
    EXPECT_EQ(game->getMapInfoNode()->getPosition(),
              scene2d::Point(win.width - game->getMapInfoNode()->getContentSize().width,
                             win.height - game->getMapInfoNode()->getContentSize().height));
    EXPECT_EQ(game->getInterFace()->getPosition(),
              scene2d::Point(win.width - game->getInterFace()->getContentSize().width, 0));
}

TEST(Map_GameScene, AMissingButtonPictureFailsInit) {
    MapFixture f;
    // Only the update directory, which holds nothing.
    const std::string empty = f.world().harness().tempRoot() + "empty/";
    std::filesystem::create_directories(empty);
    // Both picture roots point at the empty directory while the writable path stays as it was. A
    // missing picture makes node() return null and not a half-built scene, so callers have to
    // check the result.
    WyPath::getInstance()->setRoots(empty.c_str(), empty.c_str(), f.world().writable().c_str());
    EXPECT_EQ(GameScene::node(), nullptr);
}

TEST(Map_GameScene, MapMessageStartsTheMapBeforeTheStaticsWhichPrecedeTheEndOfTheLoad) {
    MapFixture f;
    auto* layer = f.runGameScene<StaticsMapLayer>();
    // Shown beforehand, since otherwise the check that the message hides it would hold without the
    // message doing anything.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    MapFixture::inject(1110, mapInfo(2001, 2001, 0, "Newbie Village"));
    EXPECT_FALSE(WyEngine::WyActivityIndicator::getSingleton()->isShown());
    // The load is still running when inject returns, and the statics are already set. That is the
    // order the layer relies on: its end comes in a later frame and reads them.
    EXPECT_TRUE(layer->isLoading());
    EXPECT_EQ(MapLayer::idMap, 2001u);
    EXPECT_EQ(MapLayer::idMapDoc, 2001u);
    EXPECT_EQ(MapLayer::nVersion, 3u);
    EXPECT_EQ(MapLayer::idMapArea, 7);
    EXPECT_STREQ(f.scene()->getMapInfoNode()->getNameLabel()->getText(), "Newbie Village");
    // The load finishes over several frames, so the test drives the frames until the layer is
    // loaded and no longer loading.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return layer->isMapLoaded() && !layer->isLoading(); }));
    EXPECT_EQ(layer->seenDoc, 2001u);
    EXPECT_EQ(layer->seenMap, 2001u);

    // A record cut short changes nothing; a missing map leaves the loading window.
    MapFixture::inject(1110, {"u32:9", "u32:9"});
    EXPECT_EQ(MapLayer::idMap, 2001u);
    // The load that succeeded has closed the window, so it is put back before the message for a
    // map document, 4040, that does not exist.
    f.scene()->showLoadWin();
    MapFixture::inject(1110, mapInfo(2002, 4040, 0, "Nowhere"));
    // Gives a load time to end, so that the window still being there means something.
    scene2d::test::advance(0.5f);
    EXPECT_NE(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin), nullptr);
}

TEST(Map_GameScene, TheEndOfALoadPutsTheHeroOnTheMapAndStartsTheUpdate) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    // The hero has to exist before the load, because the end of the load gives him the layer as
    // his main scene.
    Hero* hero = roletest::RoleFixture::installHero();
    // 10 * 60 + 30 is 630 and 12 * 60 + 30 is 750, the middle of a 60-unit cell in both
    // directions.
    hero->setPosition(scene2d::Point(10 * 60 + 30, 12 * 60 + 30));
    ASSERT_TRUE(f.loadMap());
    EXPECT_EQ(hero->getMainScene(), layer);
    EXPECT_EQ(hero->getPrePoint(), hero->getPosition());
    EXPECT_EQ(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin), nullptr);
    // The road object records the names of the calls made on it; last() with a name gives that
    // name back when the call was noted.
    EXPECT_EQ(f.road()->record().last("autoFindRoadCtrl"), "autoFindRoadCtrl");
    EXPECT_EQ(f.scene()->getChatText()->getRemoveBottomLineInterval(), 30.0f);
    EXPECT_TRUE(scene2d::Director::getInstance()->getScheduler()->isScheduled(
        static_cast<scene2d::ScheduleFn>(&ChatText::removeBottomLine), f.scene()->getChatText()));
    scene2d::Scheduler* scheduler = scene2d::Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled(static_cast<scene2d::ScheduleFn>(&MapLayer::upDate), layer));

    // Leaving a map undoes the end of a load: the update stops, the loading window returns and the
    // route to an NPC is dropped. With the update left running, it would go on working on a map
    // that is being replaced.
    layer->readySwitchMap();
    EXPECT_FALSE(scheduler->isScheduled(static_cast<scene2d::ScheduleFn>(&MapLayer::upDate), layer));
    EXPECT_NE(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin), nullptr);
    EXPECT_EQ(f.road()->record().last("clearNpcFindRoad"), "clearNpcFindRoad");
}

TEST(Map_GameScene, TheCopyMapButtonAndTheTaskPanelAreNeverShownTogether) {
    for (uint32_t type : {0u, uint32_t(MapLayer::MAPTYPE_COPYMAP)}) {
        SCOPED_TRACE(type);
        MapFixture f;
        f.runGameScene();
        GameScene* game = f.scene();
        // Makes the panel first, even with no rows. Without it the ordinary map would have nothing
        // to show, and the copy map would pass only because the panel is null.
        game->showTaskFindRoad({});
        // The type has to be set before the two calls below, which both ask for their control to
        // be shown; the map type decides which of them gets its way.
        MapLayer::nType = type;
        game->setTaskFindRoadVis(true);
        game->setCopyMapFindRoadFlag(true);
        const bool copy = type != 0;
        EXPECT_EQ(visible(game->getTaskFindRoadPanel()), !copy);
        EXPECT_EQ(visible(game->getCopyMapFindRoadButton()), copy);
    }
}

TEST(Map_GameScene, TheFindRoadPanelListsTwoRowsThatSendTheRouteRequest) {
    MapFixture f;
    f.runGameScene();
    GameScene* game = f.scene();
    // Three records go in and the list keeps the first two, so the third is dropped without a
    // message.
    game->showTaskFindRoad({{2001, 14, 10, "The Elder of the Village"}, {2002, 3, 4, "Smith"}, {2003, 5, 6, "Third"}});
    WyEngine::WyEventFilterNode* panel = game->getTaskFindRoadPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), GameScene::UITagTaskFindRoad);
    EXPECT_TRUE(panel->getIsVisible());
    auto* list = dynamic_cast<WyEngine::WyListBox*>(panel->getChildByTag(GameScene::kPanelListTag));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 2u);
    WyEngine::WyNode* row = list->itemAt(0);
    auto* label = dynamic_cast<WyEngine::WyLabel*>(row->getChildByTag(GameScene::kPanelRowLabel));
    ASSERT_NE(label, nullptr);
    // The name is cut after ten characters, counting the space after Elder, and two dots are
    // added.
    EXPECT_STREQ(label->getText(), "The Elder ..");

    // Emptied here so that only messages caused by the selection are counted.
    WyNetProbe::clear();
    game->onListBoxItemSelected(list, list->itemAt(1), 1);
    std::vector<WySentMessage> sent = MapFixture::sent(1145);
    ASSERT_EQ(sent.size(), 1u);
    // After a leading 0 come the map and cell of the second record, 2002, 3 and 4. They come from
    // the row itself, which is why a bare node sends nothing.
    EXPECT_EQ(roletest::numbers(sent[0]), (std::vector<int64_t>{0, 2002, 3, 4}));
    // A row without its record sends nothing.
    game->onListBoxItemSelected(list, WyEngine::WyNode::node(), 2);
    EXPECT_EQ(MapFixture::sent(1145).size(), 1u);

    // The window closing keeps the panel; an empty list leaves it empty but shown.
    game->clearWyWindow();
    EXPECT_EQ(panel->getParent(), game->getUINode());
    game->showTaskFindRoad({});
    // The panel and its list are reused, not rebuilt, so the pointer taken earlier still shows the
    // new contents.
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_TRUE(panel->getIsVisible());
}

TEST(Map_GameScene, ButtonsSendTheirRequests) {
    MapFixture f;
    f.runGameScene();
    GameScene* game = f.scene();
    WyNetProbe::clear();
    game->onVipInterFaceClicked(nullptr);
    game->onCopyMapBtnClick(nullptr);
    ASSERT_EQ(MapFixture::sent(1006).size(), 1u);
    EXPECT_EQ(roletest::numbers(MapFixture::sent(1006)[0]), (std::vector<int64_t>{12}));
    ASSERT_EQ(MapFixture::sent(1170).size(), 1u);
    EXPECT_EQ(roletest::numbers(MapFixture::sent(1170)[0]), (std::vector<int64_t>{6}));

    // The shortcut opens the team window on page 1, the main menu's team button on page 0.
    game->onTeamShortCutClick(nullptr);
    auto* team = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(team, nullptr);
    ASSERT_NE(team->pages(), nullptr);
    EXPECT_EQ(team->pages()->selectedPageIndex(), 1);
    removeCurentSceneWindowController(TeamWindow::kWindowTag);
    scene2d::test::advance(1.0f, 0.1f);  // a second team window waits until the first has left
    // The handler goes by the tag alone, so a loose node with tag 2 is enough and need not belong
    // to the strip.
    scene2d::Node* teamButton = scene2d::Node::create();
    teamButton->setTag(2);
    game->getInterFace()->onBtnClick(teamButton);
    team = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(team, nullptr);
    ASSERT_NE(team->pages(), nullptr);
    EXPECT_EQ(team->pages()->selectedPageIndex(), 0);
}

TEST(Map_GameScene, BattleHidesTheInterfaceAndTheMapTakesNoTouches) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    GameScene* game = f.scene();
    // isBattleing also looks at the hero's status, so a hero has to be in place before the first
    // question.
    Hero* hero = f.placeHero(600, 600);
    EXPECT_FALSE(game->isBattleing());
    game->setInBattleState(true);
    EXPECT_TRUE(game->isBattleing());
    EXPECT_TRUE(layer->getOnlyDrawMap());
    for (scene2d::Node* node :
         {static_cast<scene2d::Node*>(game->getInterFace()), static_cast<scene2d::Node*>(game->getHeroFaceBar()),
          static_cast<scene2d::Node*>(game->getMapInfoNode()), game->getVipButton()})
        EXPECT_FALSE(node->getIsVisible());
    // Battle interrupts the route and its end starts it again, so each call with true needs one
    // with false or the hero's walk stays broken off.
    EXPECT_EQ(f.road()->record().last("interruptFindRoad"), "interruptFindRoad");
    game->setInBattleState(false);
    EXPECT_FALSE(layer->getOnlyDrawMap());
    EXPECT_TRUE(game->getInterFace()->getIsVisible());
    EXPECT_TRUE(game->getVipButton()->getIsVisible());
    EXPECT_EQ(f.road()->record().last("reStartFindRoad"), "reStartFindRoad");
    // The hero's own battle bits count as a battle too.
    hero->setKeepEfect(Player::kStatusBattle);
    EXPECT_TRUE(game->isBattleing());
}

TEST(Map_GameScene, TheLeaveButtonShowsForALeaderOnACopyMapOrAnEscort) {
    MapFixture f;
    f.runGameScene();
    GameScene* game = f.scene();
    Hero* hero = f.placeHero(600, 600);
    // With an ordinary map and no status bits nothing is made, so the getter gives null until the
    // button is first needed.
    game->showCopyMapLeaveNode();
    EXPECT_EQ(game->getCopyMapLeaveButton(), nullptr);
    MapLayer::nType = MapLayer::MAPTYPE_COPYMAP;
    hero->setKeepEfect(Player::kStatusTeamLeader);
    game->showCopyMapLeaveNode();
    ASSERT_NE(game->getCopyMapLeaveButton(), nullptr);
    EXPECT_TRUE(game->getCopyMapLeaveButton()->getIsVisible());
    // The new status replaces the leader's. The button is then hidden and not removed, so it stays
    // available for the next time it is wanted.
    hero->setKeepEfect(Player::kStatusTeamMember);
    game->showCopyMapLeaveNode();
    EXPECT_FALSE(game->getCopyMapLeaveButton()->getIsVisible());
    // An escort needs neither the copy map nor the leader's bit: the type is back to 0 and the
    // button still returns.
    MapLayer::nType = 0;
    hero->setKeepEfect(Player::kStatusEscort);
    game->showCopyMapLeaveNode();
    EXPECT_TRUE(game->getCopyMapLeaveButton()->getIsVisible());
}
