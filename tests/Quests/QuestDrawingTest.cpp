// The quest window with a quest's detail popup and the story window with its first line, drawn
// into the frame over loopback scenarios and written as PNGs under the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/WyLabel.h"
#include "QuestTestSupport.h"
#include "WidgetsTestSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace questtest;

using widgets_test::pixelsNear;

TEST(Quests_Drawing, QuestWindowWithItsDetailPopup) {
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "quest_detail"));
    ASSERT_TRUE(onMap());
    // Opens the quest window that is looked up just below; the second that follows gives it time
    // to appear.
    fastGateFunction(23);
    scene2d::test::advance(1.0f, 0.1f);
    TaskUI* window = questWindow();
    ASSERT_NE(window, nullptr);
    WyEngine::WyListBox* box = window->listBox(102, 99);
    // The window is there before its list is, so the test waits for both rows to arrive before it
    // taps the first. A mismatch on the server ends the wait early.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return box->itemCount() == 2 || has(server, "mismatch"); }));
    tapNode(box->itemAt(0));
    // The tap on the row leads to the detail popup, a child of the quest window with tag 2710, and
    // the half second after it lets the popup settle before the frame is taken.
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return window->getWindow()->getChildByTag(2710) || has(server, "mismatch"); }));
    scene2d::test::advance(0.5f, 0.1f);

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Quests", "quest-window.png", shot));
    WyEngine::WyNode* popup = window->getWindow()->getChildByTag(2710);
    const scene2d::Color4B white(255, 255, 255, 255);
    // The ids are searched from the popup as root, so that nodes of the window around it are not
    // measured instead.
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("1", popup), white, 60), 20)
        << "detail text";
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("2", popup), white, 60), 5) << "continue";
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

TEST(Quests_Drawing, StoryWindowWithItsFirstLine) {
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "story_mission"));
    ASSERT_TRUE(onMap());
    // No tap comes before this wait: the story window is opened by the scenario itself.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(2006) != nullptr; }));
    scene2d::test::advance(1.0f, 0.1f);
    WyEngine::WyWindow* window = getCurentSceneWindowController(2006)->getWindow();

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Quests", "story-window.png", shot));
    const scene2d::Color4B white(255, 255, 255, 255);
    // The long line must show more near-white pixels than the short reply below, hence 20 against
    // 5.
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("4", window), white, 60), 20) << "line text";
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("5", window), white, 60), 5) << "reply";
    // The client's transfer thread is stopped before the server at its other end.
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
