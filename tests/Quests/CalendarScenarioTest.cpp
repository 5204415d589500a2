// The calendar scenarios of the dev server over loopback: the real connection, message centre and
// windows, with the server checking every request the activity rows send.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "Quests/BountyMissionUI.h"
#include "Quests/EventDetailUI.h"
#include "Quests/EventUI.h"
#include "World/StringList.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"

using namespace questtest;

namespace {

using maptest::countReceived;

// Ends a scenario. Each pumpUntil wait in these tests also stops when the server reports a
// mismatch, so a wrong request gets past its ASSERT_TRUE and is caught by the check here. The
// client's network thread stops before the server, so it is not left running against a closed
// peer.
void finish(devserver::DevServer& server) {
    EXPECT_FALSE(has(server, "mismatch"));
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

// Null when no controller has the tag or the controller is of another class, so the waits can poll
// it before the window exists.
EventUI* eventWindow() { return dynamic_cast<EventUI*>(getCurentSceneWindowController(EventUI::kWindowTag)); }

EventDetailUI* detailWindow() {
    return dynamic_cast<EventDetailUI*>(getCurentSceneWindowController(EventDetailUI::kWindowTag));
}

// Makes a Lua engine the global script engine and loads the fixture script, whose functions note
// their names and arguments in the Lua table calls. The engine stays installed until finish()
// removes it.
scene2d::LuaEngine* calendarLua() {
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    lua->runFile(ZERITHOL_SOURCE_DIR "/tests/Quests/fixtures/calendar_functions.lua");
    return lua;
}

}  // namespace

TEST(Quests_CalendarScenario, EveryRowsClickReachesTheServerInOrder) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    scene2d::LuaEngine* lua = calendarLua();
    ASSERT_TRUE(maptest::playScenario(world, server, "calendar"));
    ASSERT_TRUE(onMap());
    fastGateFunction(10);
    // The clicks below address rows 0 to 8 by index, so all nine must be in the list first.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        EventUI* w = eventWindow();
        return (w && w->listBox(EventUI::kFirstList)->itemCount() == 9) || has(server, "mismatch");
    }));
    scene2d::test::advance(1.0f, 0.1f);
    EventUI* window = eventWindow();
    WyEngine::WyListBox* first = window->listBox(EventUI::kFirstList);
    WyEngine::WyListBox* second = window->listBox(EventUI::kSecondList);
    ASSERT_EQ(second->itemCount(), 1u);

    window->onEventClick(first->itemAt(0));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return detailWindow() != nullptr || has(server, "mismatch"); }));
    WyEngine::WyNode* root = detailWindow()->getWindow();
    auto node = [&](const char* path) { return UIEditorParser::getSingleton()->getNodeByID(path, root); };
    EXPECT_STREQ(dynamic_cast<WyEngine::WyTextBox*>(node("1"))->getText(),
                 "Hunt the *3boar king*0 in the south woods.");
    EXPECT_TRUE(node("6")->getIsVisible());
    int32_t drop = 0;
    // The last steps of the path lead to the second drop cell; its script content is the item
    // type, 4002.
    EXPECT_TRUE(getScriptContentInt(node("4-0-1-105"), drop));
    EXPECT_EQ(drop, 4002);
    // With this window gone, a later non-null detailWindow() can come only from a newer answer.
    // The null check after the boss and devil rows and the wait for the second list's detail both
    // rely on that.
    removeCurentSceneWindowController(EventDetailUI::kWindowTag);
    scene2d::test::advance(1.0f, 0.1f);

    // The PK game's detail answer sends its entry before the next click goes.
    for (unsigned row = 1; row < 8; ++row) window->onEventClick(first->itemAt(row));
    // 1518 goes out only once the PK detail has come back, after all seven clicks have sent their
    // requests. When the server has it, the counts below are settled.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return countReceived(server, 1518) == 1 || has(server, "mismatch"); }));
    // Five is the request that opened the list, row 0's detail and three of the seven rows just
    // clicked. Three more rows send 1148, 1350 and 1530, and the remaining one, the boss row,
    // calls Lua and sends nothing.
    EXPECT_EQ(countReceived(server, 2402), 5);
    EXPECT_EQ(countReceived(server, 1148), 1);
    EXPECT_EQ(countReceived(server, 1350), 1);
    EXPECT_EQ(countReceived(server, 1530), 1);
    window->onEventClick(first->itemAt(8));
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return TaskEventSystem::getSingleton()->getDevilValue() == 6 || has(server, "mismatch"); }));
    // The boss calls come from the earlier batch and createDevilWindow from row 8, with the devil
    // value 6 as its argument. runString gives 1 when the assert holds; the assert's second
    // argument prints the real call list when it does not.
    EXPECT_EQ(lua->runString("assert(table.concat(calls, ' ') == "
                             "'createBossWnd sendDefaultBOSSQuery createDevilWindow 6', table.concat(calls, ' '))"),
              1);
    // The PK and devil details were answered too, but neither may open the ordinary detail window.
    EXPECT_EQ(detailWindow(), nullptr);

    window->onEventClick(second->itemAt(0));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return detailWindow() != nullptr || has(server, "mismatch"); }));
    EXPECT_STREQ(dynamic_cast<WyEngine::WyTextBox*>(
                     UIEditorParser::getSingleton()->getNodeByID("1", detailWindow()->getWindow()))
                     ->getText(),
                 "Pray at the shrine.");
    // Row 0's detail showed this same button, so its visibility follows the answer and is not
    // fixed by the layout.
    EXPECT_FALSE(UIEditorParser::getSingleton()->getNodeByID("6", detailWindow()->getWindow())->getIsVisible());
    finish(server);
}

TEST(Quests_CalendarScenario, TheBountyBoardRefreshesTwiceShowsASheetAndSendsItsChoices) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "bounty"));
    ASSERT_TRUE(onMap());
    TaskEventSystem::getSingleton()->queryBountyMission();
    auto board = [] {
        return dynamic_cast<BountyMissionUI*>(getCurentSceneWindowController(BountyMissionUI::kWindowTag));
    };
    // Reads the board's label through board() with no null check, so call it only once the board
    // is open. A missing label or text gives an empty string, which matches neither expected
    // value.
    auto minutes = [&] {
        auto* label = dynamic_cast<WyEngine::WyLabel*>(
            UIEditorParser::getSingleton()->getNodeByID("10668-2", board()->getWindow()));
        return std::string(label && label->getText() ? label->getText() : "");
    };
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return (board() && board()->tasks().size() == 3) || has(server, "mismatch"); }));
    BountyMissionUI* window = board();
    WyEngine::WyNode* refresh = UIEditorParser::getSingleton()->getNodeByID("5", window->getWindow());
    // The two refresh answers carry different minutes, 44 and then 43, so each wait can tell its
    // own answer from the one before.
    window->onClickRefresh(refresh);  // free
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return minutes() == std::string("44") + text("minutes") || has(server, "mismatch"); }));
    // No dialog shows that the first refresh went out without asking.
    EXPECT_TRUE(window->openDialogs().empty());
    window->onClickRefresh(refresh);  // for points, after the confirmation
    ASSERT_EQ(window->openDialogs().size(), 1u);
    window->onConfirmOk(UIEditorParser::getSingleton()->getNodeByID("1", window->openDialogs()[0]));
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return minutes() == std::string("43") + text("minutes") || has(server, "mismatch"); }));

    // The handlers are called directly, with no menu passed. Selecting the row comes first because
    // the menu choice applies to the selected task. Choice 0 asks the server for the sheet, hence
    // the wait; choice 2 below opens its confirmation at once.
    window->onListBoxItemSelected(window->getList(), window->getList()->itemAt(0), 0);
    window->onStringListSelected(nullptr, 0, "");
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return window->openDialogs().size() == 1 || has(server, "mismatch"); }));
    WyEngine::WyNode* sheet = window->openDialogs()[0];
    scene2d::RefPtr<WyEngine::WyNode> hold(sheet);  // read after the accept takes it away
    window->onSheetAccept(UIEditorParser::getSingleton()->getNodeByID("12", sheet));
    // Accepting detaches the sheet from the scene; the reference held above keeps the pointer
    // valid for this check.
    EXPECT_EQ(sheet->getParent(), nullptr);
    window->onListBoxItemSelected(window->getList(), window->getList()->itemAt(1), 1);
    window->onStringListSelected(nullptr, 2, "");
    ASSERT_EQ(window->openDialogs().size(), 1u);
    window->onConfirmOk(UIEditorParser::getSingleton()->getNodeByID("1", window->openDialogs()[0]));
    // Six matches one request per step: the query, two refreshes, the sheet, its acceptance and
    // the confirmed choice.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return countReceived(server, 2402) == 6 || has(server, "mismatch"); }));
    EXPECT_FALSE(busyShown());
    for (scene2d::Node* child : *uiNode()->getChildren())
        if (auto* menu = dynamic_cast<StringList*>(child)) menu->removeFromParentAndCleanup(true);
    finish(server);
}

TEST(Quests_CalendarScenario, MalformedCalendarAndBountyAnswersAreDroppedAndTheConnectionStays) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "activities_malformed"));
    ASSERT_TRUE(onMap());
    // The last, whole list shows that every answer before it was read and the connection stayed.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        EventUI* w = eventWindow();
        return (w && w->listBox(EventUI::kFirstList)->itemCount() == 3) || has(server, "mismatch");
    }));
    WyEngine::WyListBox* box = eventWindow()->listBox(EventUI::kFirstList);
    auto third = [&](unsigned row) {
        WyEngine::WyNode* column = UIEditorParser::getSingleton()->getNodeByID("3", box->itemAt(row));
        auto* label = column && column->getChildrenCount()
                          ? dynamic_cast<WyEngine::WyLabel*>(column->getChildren()->at(0))
                          : nullptr;
        return std::string(label ? label->getText() : "<none>");
    };
    EXPECT_EQ(third(0), "00:00");
    EXPECT_EQ(third(1), text("what ever"));
    EXPECT_EQ(third(2), "23:59");
    // The broken detail and bounty answers must leave no half-filled window behind, nor a busy
    // indicator that nothing would close.
    EXPECT_EQ(detailWindow(), nullptr);
    EXPECT_EQ(getCurentSceneWindowController(BountyMissionUI::kWindowTag), nullptr);
    EXPECT_FALSE(busyShown());
    finish(server);
}
