// The copy scenarios of the dev server over loopback: the real connection, message centre and
// windows, with the server checking every box and leave request, driven by taps.
#include <gtest/gtest.h>

#include "CopyTestSupport.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTimerAnimation.h"
#include "scene2d/ScriptEngine.h"

using namespace copytest;

namespace {

using maptest::countReceived;

void finish(devserver::DevServer& server) {
    EXPECT_FALSE(questtest::has(server, "mismatch"));
    removeCurentSceneWindowController(HeroCopyAward::kWindowTag);
    removeCurentSceneWindowController(TeamCopyAward::kWindowTag);
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    WyDataTransThread::getInstance()->stop();
    server.stop();
    CopySystem::purgeSingleton();
}

// The copy-map button on the game scene: it asks for the copy.
void askForTheCopy() { questtest::gameScene()->onCopyMapBtnClick(nullptr); }

}  // namespace

TEST(Copy_Scenario, ATeamCopyShowsBothMembersRevealsTheBoxesAndLeaves) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    CopySystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "copy_team"));
    ASSERT_TRUE(questtest::onMap());
    askForTheCopy();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        HeroCopyAward* w = boxWindow();
        return (w && w->hasBoxItem() && teamWindow()) || questtest::has(server, "mismatch");
    }));
    scene2d::test::advance(1.0f, 0.1f);
    TeamCopyAward* team = teamWindow();
    HeroCopyAward* boxes = boxWindow();
    ASSERT_NE(team, nullptr);
    ASSERT_NE(boxes, nullptr);
    // Both members show.
    for (int i = 0; i < 2; ++i) {
        WyEngine::WyNode* cell = team->memberCell(i, TeamCopyAward::kFigureCell);
        ASSERT_EQ(cell->getChildrenCount(), 1) << i;
        EXPECT_NE(dynamic_cast<WyEngine::WyRoleNode*>(cell->getChildren()->at(0)), nullptr) << i;
    }
    EXPECT_NE(team->memberPanel(1)->getChildByTag(TeamCopyAward::kWaitingPart), nullptr);
    auto* sure =
        dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID("11", boxes->getWindow()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return std::string(sure->getText()).size() > 0; }));
    EXPECT_EQ(std::string(sure->getText()),
              std::string(text("huo de jingyan")) + "1200_" + text("huo de jinbi") + "300_");

    // The box window lies over the team window: the tap reaches the box.
    questtest::tapNode(boxes->box(4));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        return team->memberPanel(1)->getChildByTag(TeamCopyAward::kWaitingPart) == nullptr ||
               questtest::has(server, "mismatch");
    }));
    EXPECT_EQ(boxName(boxes, 4), "铁剑");
    EXPECT_EQ(boxName(boxes, 2), "金币");
    EXPECT_EQ(boxName(boxes, 3), "经验");
    EXPECT_EQ(boxName(boxes, 5), "魔晶");
    EXPECT_TRUE(hasArrow(boxes, 4));
    // The member's result fills his cell, the hero's his own.
    EXPECT_EQ(labelsUnder(team->memberCell(1, TeamCopyAward::kFreeCell)), std::string(text("sheng yi")) + "1");
    EXPECT_EQ(labelsUnder(team->memberCell(0, TeamCopyAward::kFreeCell)), std::string(text("sheng yi")) + "1");
    EXPECT_EQ(team->memberCell(1, TeamCopyAward::kPaidCell)->getChildrenCount(), 1);

    // The box window goes first, then the leave button.
    removeCurentSceneWindowController(boxes);
    scene2d::test::advance(1.0f, 0.1f);
    questtest::tapNode(UIEditorParser::getSingleton()->getNodeByID("6", team->getWindow()));
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return countReceived(server, 1170) == 3 || questtest::has(server, "mismatch"); }));
    EXPECT_EQ(teamWindow(), nullptr);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !questtest::busyShown(); }));
    finish(server);
}

TEST(Copy_Scenario, ACopyClearedAloneOpensAPaidBoxAndClosesWhenTheTimeIsUp) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    CopySystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "copy_solo"));
    ASSERT_TRUE(questtest::onMap());
    askForTheCopy();
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return (boxWindow() && boxWindow()->hasBoxItem()) || questtest::has(server, "mismatch"); }));
    HeroCopyAward* boxes = boxWindow();
    EXPECT_EQ(boxes->getCountDown()->getRemainingSeconds(), 10);
    EXPECT_EQ(teamWindow(), nullptr);
    scene2d::test::advance(1.0f, 0.1f);
    questtest::tapNode(boxes->box(6));
    std::vector<ConfirmationWindow*> open = confirmations();
    ASSERT_EQ(open.size(), 1u);
    questtest::tapNode(open[0]->getSureButton());
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return boxName(boxes, 6) == "铁盾" || questtest::has(server, "mismatch"); }));
    EXPECT_EQ(boxName(boxes, 2), "铁盾");  // the free group's no-match entry goes to box 2
    EXPECT_EQ(boxName(boxes, 7), "礼券");
    EXPECT_EQ(boxName(boxes, 8), "灵力");
    EXPECT_EQ(boxName(boxes, 9), "宝石精华");
    EXPECT_TRUE(boxes->box(6)->getIsTouchEnabled());  // an item: its details
    EXPECT_FALSE(boxes->box(7)->getIsTouchEnabled());
    scene2d::test::advance(12.0f, 0.5f);
    EXPECT_EQ(boxWindow(), nullptr);
    finish(server);
}

TEST(Copy_Scenario, MalformedCopyAnswersAreDroppedAndTheConnectionStays) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    CopySystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "activities_malformed"));
    ASSERT_TRUE(questtest::onMap());
    // The last, whole box window shows that every answer before it was read.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        HeroCopyAward* w = boxWindow();
        return (w && w->getCountDown() && w->getCountDown()->getRemainingSeconds() == 99) ||
               questtest::has(server, "mismatch");
    }));
    HeroCopyAward* boxes = boxWindow();
    EXPECT_EQ(teamWindow(), nullptr);
    EXPECT_EQ(boxes->getBoxItem().idRecord, 91);
    EXPECT_EQ(boxes->getBoxItem().freeDrops.size(), 9u);
    // The paid flag 7 is a free result: the free group shows, four of its nine, the paid one none.
    EXPECT_EQ(boxName(boxes, 2), "F5");
    EXPECT_EQ(boxName(boxes, 3), "F1");
    EXPECT_EQ(boxName(boxes, 4), "F2");
    EXPECT_EQ(boxName(boxes, 5), "F3");
    for (int box = 6; box <= 9; ++box) EXPECT_EQ(boxName(boxes, box), text("five yuan")) << box;
    EXPECT_FALSE(questtest::busyShown());
    finish(server);
}
