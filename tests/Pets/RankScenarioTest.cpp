// The ranking scenarios of the dev server over loopback: the real connection, message centre and
// window, with the server checking every byte the client sends.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "RankTestSupport.h"
#include "Scenes/GameScene.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "Social/TeamSystem.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "lua.hpp"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

using namespace petstest;
using namespace ranktest;

namespace {

// Counts over the server's whole event log, so the number grows through a test and does not
// restart between checks. An event lacking either key falls back to the default and adds 0.
int requestsHeard(const devserver::DevServer& server) {
    int n = 0;
    for (const nlohmann::json& ev : server.events())
        n += ev.value("event", "") == "received" && ev.value("id", 0) == RankSystem::_MSG_RANK;
    return n;
}

// Fixture that joins a running scene, a real Lua engine and a dev server playing a scenario file.
// A test calls play to connect, acts on the window, waits in heard for the server's side and then
// pumps again for the answer's effect on the client.
class RankScenario : public ::testing::Test, public PetFixture {
protected:
    // Purging before getSingleton gives the test a new ranking system, whatever an earlier test
    // left behind. The script run last supplies the viewPlayerCalls table that tests read back
    // through lua.
    RankScenario() {
        RankSystem::purgeSingleton();
        RankSystem::getSingleton();
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
        m_lua->runFile(ZERITHOL_SOURCE_DIR "/resources/lua/viewPlayer.lua");
    }
    // The client connection stops before the server it talks to. The engine is removed before the
    // script-side singletons and the ranking system are purged, and m_server and PetFixture are
    // destroyed after this body.
    ~RankScenario() override {
        WyDataTransThread::getInstance()->stop();
        m_server.stop();
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        LuaData::purgeSingleton();
        LuaReCall::purgeSingleton();
        RankSystem::purgeSingleton();
    }

    ::testing::AssertionResult play(const char* name) {
        std::string error;
        const std::string path = std::string(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/") + name + ".json";
        // The order matters: a scenario that fails to load is not started, and whichever step
        // fails leaves its reason in error.
        if (!m_server.loadFile(path, &error) || !m_server.start(0, 0, &error))
            return ::testing::AssertionFailure() << error;
        WyDataTransThread* conn = WyDataTransThread::getInstance();
        // The port is read back from the server, so this must follow a successful start.
        conn->setParams("127.0.0.1", m_server.gamePort());
        conn->run();
        // run() returning does not mean the socket is up; frames are pumped until the connection
        // object appears, or the wait gives up.
        if (!scene2d::test::pumpUntil([&] { return conn->getSocketConnection() != nullptr; }))
            return ::testing::AssertionFailure() << "no connection";
        return ::testing::AssertionSuccess();
    }
    // count is a total since the server started: after heard(1), heard(2) waits for one more
    // request. A mismatch ends the wait at once instead of running it out, and then makes the
    // result false.
    bool heard(int count) {
        return scene2d::test::pumpUntil(
                   [&] { return requestsHeard(m_server) >= count || serverHas(m_server, "mismatch"); }) &&
               !serverHas(m_server, "mismatch");
    }
    // Assigns the expression to a global, then reads it from the Lua stack. A failed run gives
    // "<error>" and a value that is neither string nor number gives "<nil>". The text is copied
    // before the pop, because Lua may free the string once it leaves the stack.
    std::string lua(const char* expression) {
        if (m_lua->runString(std::string("luaResult = ") + expression) != 1) return "<error>";
        lua_State* L = m_lua->getLuaState();
        lua_getglobal(L, "luaResult");
        const char* s = lua_tostring(L, -1);
        std::string out = s ? s : "<nil>";
        lua_pop(L, 1);
        return out;
    }

    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
    devserver::DevServer m_server;
};

}  // namespace

TEST_F(RankScenario, Rank_ScenarioPagesTheListsAndRunsTheViewScripts) {
    ASSERT_TRUE(play("rankings"));
    ASSERT_EQ(m_lua->runString("RankSystem:getSingleton():showRankWnd()"), 1);
    settle();
    RankUI* ui = rankWindow();
    ASSERT_NE(ui, nullptr);
    tapNode(tabButton(ui, 0));
    ASSERT_TRUE(heard(1));
    // The server hearing the request comes before its answer reaches the client, so the rows need
    // a wait of their own. The list box is null until a page arrives.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return ui->getListBox(0) && ui->getListBox(0)->itemCount() == 12; }));
    EXPECT_EQ(ownPlace(ui), RankUI::ownPlaceText(14));
    EXPECT_EQ(rowText(ui->getListBox(0), 5, RankUI::kRowName), "凤凰");

    // Scrolled to its end twice while page 2 is on its way: the server hears one request.
    ui->onListBoxScrollToEnd(ui->getListBox(0));
    ui->onListBoxScrollToEnd(ui->getListBox(0));
    ASSERT_TRUE(heard(2));
    // Page 2 is a short one: 12 rows plus 5 make 17, and index 16 shows place 17.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return ui->getListBox(0)->itemCount() == 17; }));
    EXPECT_EQ(rowText(ui->getListBox(0), 16, RankUI::kRowPlace), "17");
    // heard accepts more requests than asked for, so the exact total is checked here, once page 2
    // has arrived.
    EXPECT_EQ(requestsHeard(m_server), 2);

    // A player row opens that player's view through the scripts.
    tapNode(ui->getListBox(0)->itemAt(3));
    // Index 3 is the fourth row, whose player has id 5004; the same id must reach both scripts.
    EXPECT_EQ(TeamSystem::getSingleton()->selectedPlayerId, 5004);
    EXPECT_EQ(lua("table.concat(viewPlayerCalls, ',')"), "createViewPlayerWnd:5004,sendViewOtherPlayer:5004");

    tapNode(tabButton(ui, 3));
    ASSERT_TRUE(heard(3));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return ui->getListBox(3) && ui->getListBox(3)->itemCount() == 3; }));
    EXPECT_EQ(rowText(ui->getListBox(3), 0, RankUI::kRowOwner), "青龙");
    EXPECT_EQ(ownPlace(ui),
              std::string(text("str00009")) + "小白" + text("str00010") + text("str00013") + "2" + text("ming") + "_");

    // Closed, a script asks for a page: the action-3 page meets no window, the action-2 page opens one.
    removeCurentSceneWindowController(ui);
    settle();
    ASSERT_EQ(rankWindow(), nullptr);
    // The script reaches the ranking system directly, so this fourth request goes out with no
    // window open.
    ASSERT_EQ(m_lua->runString("RankSystem:getSingleton():queryRankList(1000, 1, 12)"), 1);
    ASSERT_TRUE(heard(4));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return rankWindow() != nullptr; }));
    settle();
    // The earlier pointer belonged to the closed window, so the window is looked up again before
    // use.
    ui = rankWindow();
    ASSERT_NE(ui->getListBox(0), nullptr);
    EXPECT_EQ(ui->getListBox(0)->itemCount(), 3u) << "only the action-2 page";
    EXPECT_EQ(rowText(ui->getListBox(0), 0, RankUI::kRowName), "Zed");
    EXPECT_EQ(ownPlace(ui), RankUI::ownPlaceText(0));
    tapNode(tabButton(ui, 0));
    ASSERT_TRUE(heard(5));
    EXPECT_FALSE(serverHas(m_server, "closed"));
}

// The game scene's assistant button runs the start-up script's showAssistant, which makes the
// ranking system on its first use and opens the ranking window; its level tab's page comes over
// loopback. Without the script the button opens nothing.
TEST_F(RankScenario, Rank_AssistantButtonOpensTheWindowThroughTheStartupScript) {
    // The fixture has already made a ranking system; it is purged so that the script has to make
    // its own.
    RankSystem::purgeSingleton();
    auto* game = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getAssistantButton(), nullptr);
    tapNode(game->getAssistantButton());
    settle();
    EXPECT_EQ(rankWindow(), nullptr) << "no showAssistant yet";

    ASSERT_EQ(m_lua->runFile(ZERITHOL_SOURCE_DIR "/resources/lua/startup.lua"), 1);
    ASSERT_TRUE(play("rankings"));
    tapNode(game->getAssistantButton());
    settle();
    RankUI* ui = rankWindow();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(requestsHeard(m_server), 0) << "the window asks once a tab is chosen";
    tapNode(tabButton(ui, 0));
    ASSERT_TRUE(heard(1));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return ui->getListBox(0) && ui->getListBox(0)->itemCount() == 12; }));
    EXPECT_EQ(rowText(ui->getListBox(0), 0, RankUI::kRowName), "青龙");
    EXPECT_EQ(ownPlace(ui), RankUI::ownPlaceText(14));
}

// The server sends these pages without being asked, so the window opens by itself. The checks wait
// for the last whole page, by which time the cut ones before it have been handled.
TEST_F(RankScenario, Rank_MalformedScenarioChangesNothingAndKeepsTheConnection) {
    ASSERT_TRUE(play("rankings_malformed"));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return rankWindow() != nullptr; }));
    settle();
    RankUI* ui = rankWindow();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return ownPlace(ui) == RankUI::ownPlaceText(7); }))
        << "the last whole player page arrives: the connection is open";
    ASSERT_NE(ui->getListBox(0), nullptr);
    EXPECT_EQ(ui->getListBox(0)->itemCount(), 2u) << "no cut page added a row";
    // The rows kept for taps must match the rows shown, or an index would pick the wrong player.
    EXPECT_EQ(ui->getPlayerRows().size(), 2u);
    EXPECT_EQ(rowText(ui->getListBox(0), 1, RankUI::kRowName), "白虎");

    tapNode(tabButton(ui, 3));
    ASSERT_TRUE(heard(1));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return ownPlace(ui).find("最后") != std::string::npos; }));
    ASSERT_NE(ui->getListBox(3), nullptr);
    ASSERT_EQ(ui->getListBox(3)->itemCount(), 1u) << "only the last whole pet page";
    EXPECT_EQ(rowText(ui->getListBox(3), 0, RankUI::kRowName), "最后");
    EXPECT_FALSE(serverHas(m_server, "mismatch"));
    EXPECT_FALSE(serverHas(m_server, "closed"));
}
