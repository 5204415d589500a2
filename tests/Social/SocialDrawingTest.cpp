// The team window's team page with its bars and members' figures and the society window's friend
// list, drawn into the frame over loopback scenarios and written as PNGs under the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Game/src/WyLabel.h"
#include "ScriptSupport/UIEditorParser.h"
#include "SocialTestSupport.h"
#include "WidgetsTestSupport.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace socialtest;
using widgets_test::glPixel;
using widgets_test::pixelsNear;

namespace {

// Pumps the game until the map layer exists, has finished loading and the hero is set. The layer
// pointer is tested first, so it is not followed while still null, and the result is whatever
// pumpUntil reports.
bool onMap() {
    return scene2d::test::pumpUntil([] {
        MapLayer* layer = WyMsgRecive::getMapLayer();
        return layer && layer->isMapLoaded() && !layer->isLoading() && Hero::_singleton;
    });
}

// Pixels of the node's area that pass the test.
int pixelsWhere(const scene2d::Image& shot, scene2d::Node* node,
                const std::function<bool(const scene2d::Color4B&)>& test) {
    // The area runs from the node's origin in world space over its unscaled content size, so the
    // count fits a node drawn upright at scale 1.
    const scene2d::Point o = node->toWorld(scene2d::Point(0, 0));
    const scene2d::Size& s = node->getContentSize();
    int n = 0;
    for (int y = int(o.y); y < int(o.y + s.height); ++y)
        for (int x = int(o.x); x < int(o.x + s.width); ++x) n += test(glPixel(shot, x, y)) ? 1 : 0;
    return n;
}

class SocialDrawing : public ::testing::Test {
protected:
    // Both systems are fetched through getSingleton before a scenario starts, because the tests
    // then read them straight from _singleton.
    void SetUp() override {
        TeamSystem::getSingleton();
        FriendSystem::getSingleton()->init();
    }
    // The client's data thread stops before the server it talks to, and both stop while world
    // still exists, as fixture members are destroyed after TearDown.
    void TearDown() override {
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    WorldFixture world{drawnFrame()};
    devserver::DevServer server;
};

}  // namespace

TEST_F(SocialDrawing, TeamWindowTeamPageWithBarsAndFigures) {
    ASSERT_TRUE(maptest::playScenario(world, server, "team_window"));
    ASSERT_TRUE(onMap());
    TeamSystem* team = TeamSystem::_singleton;
    // The members arrive over the connection, possibly later than the map, and the loop below
    // reads rows 0 to 2, so the window is opened once three are known.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return team->getMemberCount() == 3; }));
    team->showTeamWindow(1);
    scene2d::test::advance(1.0f, 0.1f);
    auto* w = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(w, nullptr);

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Social", "team-window.png", shot));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        WyEngine::WyNode* r = w->teamRow(row);
        // The same two ids are looked up under row r each time, which ties the result to this
        // row's bars and not to those of another row.
        WyEngine::WyNode* hp = UIEditorParser::getSingleton()->getNodeByID("20-21", r);
        WyEngine::WyNode* mp = UIEditorParser::getSingleton()->getNodeByID("30-31", r);
        ASSERT_TRUE(hp && mp);
        // A pixel counts as red when red leads both other channels by more than 40: (200, 60, 50)
        // passes, while white or grey fails. The blue test below compares with red alone, so (0,
        // 200, 255) passes there.
        EXPECT_GT(pixelsWhere(shot, hp, [](const scene2d::Color4B& c) { return c.r > c.g + 40 && c.r > c.b + 40; }), 20)
            << "a red hit-point bar";
        EXPECT_GT(pixelsWhere(shot, mp, [](const scene2d::Color4B& c) { return c.b > c.r + 40; }), 20)
            << "a blue mana bar";
        WyEngine::WyNode* figure = r->getChildByTag(TeamWindow::kRoleNode);
        ASSERT_NE(figure, nullptr);
        // The corner pixel serves as the background colour. A figure pixel must differ from it by
        // more than 60 over the three channels together: 25 in each gives 75 and counts, 20 in
        // each gives 60 and does not.
        const scene2d::Color4B back = glPixel(shot, 1, 1);
        EXPECT_GT(pixelsWhere(shot, figure,
                              [&](const scene2d::Color4B& c) {
                                  return std::abs(c.r - back.r) + std::abs(c.g - back.g) + std::abs(c.b - back.b) > 60;
                              }),
                  50)
            << "the member's figure";
        EXPECT_GT(pixelsNear(shot, r->getChildByTag(TeamWindow::kNameLabel), scene2d::Color4B(255, 255, 255, 255), 60),
                  10)
            << "the name";
    }
}

TEST_F(SocialDrawing, FriendWindowFriendListInItsColours) {
    ASSERT_TRUE(maptest::playScenario(world, server, "friend_window"));
    ASSERT_TRUE(onMap());
    FriendSystem* friends = FriendSystem::_singleton;
    // The entry in the temp player list is the cue to open the window, so the two friends checked
    // below must have arrived by then.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return friends->getSizeVecTempPlayer() == 1; }));
    friends->show();
    scene2d::test::advance(1.0f, 0.1f);
    auto* w = dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag));
    ASSERT_NE(w, nullptr);
    w->selectPage(1);
    scene2d::test::advance(0.2f, 0.1f);

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Social", "friend-window.png", shot));
    WyEngine::WyListBox* list = w->listOf(FriendWindow::kListFriend);
    // Fatal on a wrong count, because itemAt(0) and itemAt(1) are followed without a null check.
    ASSERT_EQ(list->itemCount(), 2u);
    WyEngine::WyNode* online = list->itemAt(0)->getChildByTag(FriendWindow::kRowName);
    WyEngine::WyNode* offline = list->itemAt(1)->getChildByTag(FriendWindow::kRowName);
    EXPECT_GT(pixelsNear(shot, online, scene2d::Color4B(255, 255, 255, 255), 50), 10) << "online in white";
    // The yellow's blue channel is 76 against white's 255, a gap of 179, so white text cannot pass
    // for yellow at a tolerance of 50.
    EXPECT_GT(pixelsNear(shot, offline, scene2d::Color4B(247, 213, 76, 255), 50), 10) << "offline in yellow";
    // The reverse check: hardly any pixel of the offline name may be near white, with a tighter
    // tolerance of 20 so that light edge pixels are not counted.
    EXPECT_LT(pixelsNear(shot, offline, scene2d::Color4B(255, 255, 255, 255), 20), 5);
}
