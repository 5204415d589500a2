// The escort scenarios of the dev server over loopback: the window opened, refreshed and accepted
// by taps with the server checking each request, the escort objects of another player and of the
// hero, and the hero's object walking with him; malformed escort answers that change nothing; and
// the window drawn, written as escort-window.png under the build tree.
#include <gtest/gtest.h>

#include "Game/src/WyLabel.h"
#include "Game/src/WyTableBox.h"
#include "QuestTestSupport.h"
#include "Quests/EscortMessageProcessor.h"
#include "Quests/EscortUiController.h"
#include "WidgetsTestSupport.h"
#include "scene2d/Image.h"

using namespace questtest;

namespace {

// Looks the window up afresh on each call and gives null when it is closed or the controller is of
// another type, so the tests use it to check both opening and closing.
EscortUiController* escortWindow() {
    return dynamic_cast<EscortUiController*>(getCurentSceneWindowController(EscortUiController::kWindowTag));
}

// Gives an empty string while the window, its label or the label's text is missing, so a wait can
// poll it before the window has opened.
std::string selectedName() {
    EscortUiController* window = escortWindow();
    auto* label = window ? dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(
                               std::to_string(EscortUiController::kNameLabel).c_str(), window->getWindow()))
                         : nullptr;
    return label && label->getText() ? label->getText() : "";
}

// Needs an open window, since the controller is used without a null check. Node ids are strings,
// so the numeric tag is turned into decimal text.
WyEngine::WyNode* button(int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), escortWindow()->getWindow());
}

// Takes two steps because touches are given in world coordinates: the map point first becomes a
// point in the layer, which then goes through the layer's own transform.
scene2d::Point onScreen(MapLayer* layer, const scene2d::Point& mapPoint) {
    return layer->toWorld(layer->mapToNode(mapPoint));
}

// The mismatch check is an EXPECT, so the shutdown below it still runs when it fails. The client's
// transfer thread stops before the server it talks to, and the processor created by the test is
// purged so that it does not reach the next one.
void finish(devserver::DevServer& server) {
    EXPECT_FALSE(has(server, "mismatch"));
    WyDataTransThread::getInstance()->stop();
    server.stop();
    EscortMessageProcessor::purgeSingleton();
}

}  // namespace

TEST(Quests_EscortScenario, OpenRefreshAndAcceptThenTheObjectWalksWithTheHero) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    // The result is discarded: the call is there so that the processor exists before the scenario
    // starts sending.
    EscortMessageProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "escort"));
    ASSERT_TRUE(onMap());
    MapLayer* layer = WyMsgRecive::getMapLayer();
    // The other player has to be on the map first, because an escort object whose escorter is
    // absent is dropped.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return layer->getPlayer(3004) != nullptr; }));
    gameScene()->closeLoadWin();

    gameScene()->showEscortObjUI(nullptr);  // the shell's escort button
    // A mismatch noted by the server also ends the wait, so a wrong request does not have to run
    // into the time limit.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return escortWindow() != nullptr || has(server, "mismatch"); }));
    EXPECT_EQ(selectedName(), "White");
    // A page holds three objects, so two pages stand for four to six of them.
    EXPECT_EQ(escortWindow()->getTableBox()->getPageCount(), 2);
    EXPECT_FALSE(busyShown());

    tapNode(button(EscortUiController::kRefreshButton));
    // Waits for the refresh answer and the other player's object together, so the test does not
    // depend on which is handled first.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return (selectedName() == "Green" && layer->getPrincess(3004)) || has(server, "mismatch"); }));
    // Another player's object leaves the window open.
    ASSERT_NE(escortWindow(), nullptr);
    EXPECT_EQ(escortWindow()->info().idCurQuest, 70122u);
    EXPECT_EQ(layer->getPrincess(3004)->getPosition(), layer->getPlayer(3004)->getPosition());

    scene2d::test::advance(3.5f, 0.1f);  // the refresh's notice closes itself
    tapNode(button(EscortUiController::kEscortButton));
    // No wait stands between the tap and this check: accepting closes the window by itself, before
    // the server's object arrives.
    ASSERT_EQ(escortWindow(), nullptr);
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return (layer->getPrincess(1001) && !layer->getPrincess(3004)) || has(server, "mismatch"); }));
    Hero* hero = Hero::_singleton;
    MapObject* object = layer->getPrincess(1001);
    // The object is found by its escorter's id, 1001, while its own id, 9001, is kept as the tag.
    EXPECT_EQ(object->getTag(), 9001);
    EXPECT_EQ(object->getEquipment(3), 502);
    EXPECT_EQ(object->getPosition(), hero->getPosition());
    EXPECT_FALSE(busyShown());

    scene2d::test::advance(1.0f, 0.1f);  // the window's way out
    // The controller has been gone since the tap. This checks the node, which may stay under the
    // UI node until the closing has played.
    EXPECT_EQ(uiNode()->getChildByTag(EscortUiController::kWindowTag), nullptr);
    // The middle of a 60-unit square: 18 * 60 + 30 = 1110 and 12 * 60 + 30 = 750.
    const scene2d::Point target(18 * 60 + 30, 12 * 60 + 30);  // west, clear of the wall
    scene2d::test::TouchInjector touch;
    touch.tap(onScreen(layer, target));
    ASSERT_TRUE(hero->isMoving());
    EXPECT_TRUE(object->isMoving());
    // Both loops are bounded, 30 seconds for the hero and 10 more for the object, so a walk that
    // never ends fails the position checks instead of hanging. The object has its own loop because
    // it may still be catching up when he stops.
    for (int i = 0; i < 300 && hero->isMoving(); ++i) scene2d::test::tick(0.1f);
    for (int i = 0; i < 100 && object->isMoving(); ++i) scene2d::test::tick(0.1f);
    EXPECT_EQ(hero->getPosition(), target);
    EXPECT_EQ(object->getPosition(), target + scene2d::Point(20, 0));  // behind him as he faces west
    EXPECT_EQ(escortWindow(), nullptr);
    finish(server);
}

TEST(Quests_EscortScenario, MalformedEscortAnswersAreDroppedAndTheConnectionStays) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    EscortMessageProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "activities_malformed"));
    ASSERT_TRUE(onMap());
    MapLayer* layer = WyMsgRecive::getMapLayer();
    // The last, whole object shows that every answer before it was read and the connection stayed.
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return layer->getPrincess(1001) != nullptr || has(server, "mismatch"); }));
    MapObject* object = layer->getPrincess(1001);
    EXPECT_EQ(object->getEquipment(3), 501);
    // The hero's object must be alone in the list: a dropped answer may not leave a half-built one
    // behind.
    EXPECT_EQ(layer->getArrayOfPrincess()->count(), 1);
    EXPECT_EQ(layer->getPrincess(9999), nullptr);
    EXPECT_EQ(escortWindow(), nullptr);  // the whole record's window went with the hero's object
    EXPECT_FALSE(busyShown());
    finish(server);
}

TEST(Quests_EscortScenario, TheWindowIsDrawnWithItsFiguresNamesAndText) {
    // Uses drawnFrame() where the tests above use frame(), because this one reads pixels back.
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    EscortMessageProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "escort"));
    ASSERT_TRUE(onMap());
    gameScene()->closeLoadWin();
    gameScene()->showEscortObjUI(nullptr);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return escortWindow() != nullptr || has(server, "mismatch"); }));
    tapNode(button(EscortUiController::kRefreshButton));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return selectedName() == "Green" || has(server, "mismatch"); }));
    scene2d::test::advance(3.5f, 0.1f);  // the refresh's notice closes itself

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Quests", "escort-window.png", shot));
    const scene2d::Color4B white(255, 255, 255, 255);
    WyEngine::WyWindow* root = escortWindow()->getWindow();
    auto node = [&](const char* path) { return UIEditorParser::getSingleton()->getNodeByID(path, root); };
    // The minimum counts ask whether text was drawn at all, not how its glyphs look. Each count is
    // taken over one node of the window, with 60 as the tolerance around white.
    EXPECT_GT(widgets_test::pixelsNear(shot, node("9"), white, 60), 20) << "text";
    EXPECT_GT(widgets_test::pixelsNear(shot, node("5"), white, 60), 5) << "selected name";
    EscortUiController* window = escortWindow();
    EXPECT_GT(widgets_test::pixelsNear(shot, getTableBoxCellNode(window->getTableBox(), 1, "100-2"), white, 60), 5)
        << "cell name";
    finish(server);
}
