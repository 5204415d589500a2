// The quest scenarios of the dev server over loopback: the game connection, the message centre
// and the windows are the real ones, and the server checks what the client sends.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "Script/LuaData.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

using namespace questtest;

namespace {

using maptest::countReceived;

// Plays dev server scenarios through the real connection and follows each exchange to its visible
// result. A test makes the hub before the scenario starts, waits for the map, then acts on the
// windows and pumps until the result is there. Many waits also end when the server logs a
// mismatch, so a wrong message does not cost the full waiting time. This helper is the last call
// of each test: it turns a logged mismatch into a failure, removes the script engine, and stops
// the client's data thread before the server it talks to.
void finish(devserver::DevServer& server) {
    EXPECT_FALSE(has(server, "mismatch"));
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

WyEngine::WyNode* childOf(WyEngine::WyNode* root, const char* path) {
    return UIEditorParser::getSingleton()->getNodeByID(path, root);
}

}  // namespace

TEST(Quests_Scenario, QuestListFillsThirtyRowsOverThreeRequests) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "quest_list"));
    ASSERT_TRUE(onMap());
    // Opens the quest window, whose first list request reaches the server without further help
    // from the test.
    fastGateFunction(23);
    scene2d::test::advance(1.0f, 0.1f);
    TaskUI* window = questWindow();
    ASSERT_NE(window, nullptr);
    WyEngine::WyListBox* box = window->listBox(102, 99);
    ASSERT_NE(box, nullptr);
    // The pages bring 13, 13 and 4 rows. The scroll at 13 asks for the second page, the one at 26
    // for the third, and the one at 30 has nothing left to ask for.
    for (unsigned expected : {13u, 26u, 30u}) {
        // A mismatch makes this wait succeed as well, which is why the row count is checked again
        // after the loop.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return box->itemCount() == expected || has(server, "mismatch"); }))
            << expected;
        window->onListBoxScrollToEnd(box);  // at 30 of 30 this asks for nothing
    }
    EXPECT_EQ(box->itemCount(), 30u);
    // One request from opening the window and two from scrolling. A fourth would mean that the
    // scroll at 30 of 30 had sent something.
    EXPECT_EQ(countReceived(server, 1403), 3);
    // The last of the 30 rows. The server must receive 2402 for it, the message that rows of kind
    // 400 send in place of a details request, so no popup may open.
    window->onListBoxItemSelected(box, box->itemAt(29), 29);
    EXPECT_TRUE(scene2d::test::pumpUntil([&] { return has(server, "received", 2402) || has(server, "mismatch"); }));
    EXPECT_EQ(window->getWindow()->getChildByTag(2710), nullptr);
    finish(server);
}

TEST(Quests_Scenario, QuestDetailShowsTheTextAndGiveUpRemovesTheRow) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "quest_detail"));
    ASSERT_TRUE(onMap());
    fastGateFunction(23);
    scene2d::test::advance(1.0f, 0.1f);
    TaskUI* window = questWindow();
    ASSERT_NE(window, nullptr);
    WyEngine::WyListBox* box = window->listBox(102, 99);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return box->itemCount() == 2 || has(server, "mismatch"); }));

    // Goes through the touch dispatcher, so the row becomes the selected one as well as being
    // reported to the window. The removal further down depends on that selection.
    tapNode(box->itemAt(0));
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return window->getWindow()->getChildByTag(2710) != nullptr || has(server, "mismatch"); }));
    WyEngine::WyNode* popup = window->getWindow()->getChildByTag(2710);
    ASSERT_NE(popup, nullptr);
    auto* textBox = dynamic_cast<WyEngine::WyTextBox*>(childOf(popup, "1"));
    ASSERT_NE(textBox, nullptr);
    const std::string shown = textBox->getText();
    // Each target is closed by an underscore after the heading, so the two names must follow it
    // directly and in the order sent.
    EXPECT_NE(shown.find(std::string(text("mubiao")) + "_Elder Wu_The old well_"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(text("yinliang2")) + "100_" + text("jingyan2") + "200_"), std::string::npos);
    EXPECT_NE(shown.find(std::string(text("wu pin")) + ": Herb x2_"), std::string::npos);
    auto* cont = dynamic_cast<WyEngine::WyButton*>(childOf(popup, "2"));
    auto* give = dynamic_cast<WyEngine::WyButton*>(childOf(popup, "3"));
    ASSERT_TRUE(cont && give);
    EXPECT_TRUE(cont->getIsVisible());
    EXPECT_TRUE(give->getIsVisible());
    EXPECT_FALSE(childOf(popup, "4")->getIsVisible());

    // The popup must be gone as soon as the tap is handled, before any answer. The wait below
    // counts three requests: the list, the details and this button.
    tapNode(cont);
    EXPECT_EQ(window->getWindow()->getChildByTag(2710), nullptr);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return countReceived(server, 1403) == 3 || has(server, "mismatch"); }));

    // The second row is now the selected one. Its popup's button 3 gives the quest up, and the row
    // leaves the list only when the server's answer arrives.
    tapNode(box->itemAt(1));
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return window->getWindow()->getChildByTag(2710) != nullptr || has(server, "mismatch"); }));
    tapNode(childOf(window->getWindow()->getChildByTag(2710), "3"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return box->itemCount() == 1 || has(server, "mismatch"); }));
    TaskRowContent left;
    void* data = nullptr;
    unsigned size = 0;
    // The row hands out a pointer to its bytes and their size. The size is asserted before the
    // copy, so that a block of another length is never read as a row.
    box->itemAt(0)->getScriptContent(&data, size);
    ASSERT_EQ(size, sizeof left);
    std::memcpy(&left, data, sizeof left);
    // The first row is the one that stays, so the row removed was the selected one and not simply
    // the first.
    EXPECT_EQ(left.idQuest, 501u);
    EXPECT_EQ(window->getWindow()->getChildByTag(2710), nullptr);
    finish(server);
}

TEST(Quests_Scenario, QuestFindRoadFillsThePanelAndAnEntrySendsItsRoute) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "quest_findroad"));
    ASSERT_TRUE(onMap());
    // Nothing is tapped or requested by the test here; the panel appears because the server sends
    // the list once the map is up.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return gameScene()->getTaskFindRoadPanel() != nullptr; }));
    auto* list = dynamic_cast<WyEngine::WyListBox*>(
        gameScene()->getTaskFindRoadPanel()->getChildByTag(GameScene::kPanelListTag));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 2u);
    EXPECT_TRUE(gameScene()->getUINode()->getChildByTag(GameScene::UITagTaskFindRoad) != nullptr);
    // Calls the scene's handler directly with the first entry instead of tapping it. The proof is
    // on the server's side, where 1145 has to arrive with the fields the scenario expects.
    gameScene()->onListBoxItemSelected(list, list->itemAt(0), 0);
    EXPECT_TRUE(scene2d::test::pumpUntil([&] { return has(server, "received", 1145) || has(server, "mismatch"); }));
    finish(server);
}

TEST(Quests_Scenario, StoryMissionShowsThreeLinesAndAcceptsOnTheThirdClick) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "story_mission"));
    ASSERT_TRUE(onMap());
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(2006) != nullptr; }));
    scene2d::test::advance(1.0f, 0.1f);
    WyEngine::WyWindow* window = getCurentSceneWindowController(2006)->getWindow();
    // Both helpers look the control up anew and copy its text, since each click changes what is
    // shown. Inside this test the name hides the language text helper of the same name.
    auto text = [&] { return std::string(dynamic_cast<WyEngine::WyTextBox*>(childOf(window, "4"))->getText()); };
    auto speaker = [&] { return std::string(dynamic_cast<WyEngine::WyLabel*>(childOf(window, "3"))->getText()); };
    auto* next = dynamic_cast<WyEngine::WyButton*>(childOf(window, "5"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(text(), "Elder, I am here.");
    EXPECT_EQ(speaker(), "Hero");
    tapNode(next);
    // The box returns its text with the colour marks still in it, so the expected string carries
    // them too.
    EXPECT_EQ(text(), "*3Thank you*0, the well needs you.");
    EXPECT_EQ(speaker(), "Elder");
    tapNode(next);
    EXPECT_EQ(text(), "Then I will go.");
    EXPECT_EQ(speaker(), "Hero");
    // Two clicks only turn the lines. The acceptance must not go out until the third line has been
    // shown and clicked away.
    EXPECT_FALSE(has(server, "received", 1403));
    tapNode(next);
    EXPECT_TRUE(scene2d::test::pumpUntil([&] { return has(server, "received", 1403) || has(server, "mismatch"); }));
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(getCurentSceneWindowController(2006), nullptr);
    finish(server);
}

TEST(Quests_Scenario, QuestScriptAnswersReachTheirLuaHandlers) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // Each turn of the loop has its own key, so every closure keeps the one it was registered for.
    // A handler reads one integer from the shared stream and adds an entry such as 3=11 to the
    // list.
    ASSERT_EQ(lua->runString(R"(
        heard = {}
        local keys = {3, 2, 0, 1, 20, 22, 25, 17, 18, 19}
        for _, key in ipairs(keys) do
            LuaData:getSingleton():luaSetSelectorOnRecvData(function()
                heard[#heard + 1] = key .. "=" .. LuaData:getSingleton():getDataTransStream():readInt()
            end, key)
        end
    )"),
              1);
    // Started after the handlers are registered, because the answers come without a request and
    // would otherwise find nobody listening.
    ASSERT_TRUE(maptest::playScenario(world, server, "quest_scripts"));
    ASSERT_TRUE(onMap());
    // While answers are still missing the assert fails and the chunk does not return 1, so this
    // serves as a poll for the tenth entry.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return lua->runString("assert(#heard == 10)") == 1; }));
    // The joined string checks three things at once: which handler was called, which integer it
    // read and the order of arrival. A handler that read a neighbour's data would show a wrong
    // number beside its key.
    EXPECT_EQ(lua->runString(R"(assert(table.concat(heard, " ") ==
        "3=11 2=12 0=13 1=14 20=15 22=16 25=17 17=21 18=22 19=23", table.concat(heard, " ")))"),
              1);
    finish(server);
}

TEST(Quests_Scenario, MalformedQuestAnswersChangeNothingAndKeepTheConnection) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    TaskEventSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "quest_malformed"));
    ASSERT_TRUE(onMap());
    // The window must be open while the broken answers arrive, since without it an empty list and
    // a missing popup would prove nothing.
    fastGateFunction(23);
    scene2d::test::advance(1.0f, 0.1f);
    TaskUI* window = questWindow();
    ASSERT_NE(window, nullptr);
    // The last, valid find-road list shows that every answer before it was read and the connection stayed.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return gameScene()->getTaskFindRoadPanel() != nullptr; }));
    auto* list = dynamic_cast<WyEngine::WyListBox*>(
        gameScene()->getTaskFindRoadPanel()->getChildByTag(GameScene::kPanelListTag));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemCount(), 1u);
    WyEngine::WyListBox* box = window->listBox(102, 99);
    ASSERT_EQ(box->itemCount(), 1u);  // only the page with a negative total was whole
    EXPECT_EQ(window->getWindow()->getChildByTag(2710), nullptr);
    EXPECT_EQ(getCurentSceneWindowController(2006), nullptr);
    EXPECT_FALSE(busyShown());
    // An empty record means something only while recording is on, and this test is not built on
    // the quest fixture, so it switches recording on itself.
    WyNetProbe::setRecording(true);
    WyNetProbe::clear();
    // The list holds one row and a negative total. One is not below that total, so no page counts
    // as missing and nothing is requested.
    window->onListBoxScrollToEnd(box);
    EXPECT_TRUE(sentNotations(1403).empty());
    finish(server);
}
