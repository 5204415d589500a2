// The game singletons across initialization and finalization, the deferral of those calls during
// a script run (real Lua), and network loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Scenes/GameScene.h"
#include "World/GameSingletons.h"
#include "World/PurgeSingleton.h"
#include "World/ReturnMainMenu.h"
#include "World/ScriptDeferral.h"
#include "WorldTestSupport.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "lua.hpp"
#include "scene2d/Director.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

namespace {

// Every pointer of the 23 rows, in order.
std::vector<const void*> rowPointers() {
    // The pointers are read straight from the statics, not through getSingleton(), so a missing
    // singleton shows as null instead of being made by the look. The order matters:
    // survivesFinalization() works on the index, and TaskEventSystem must stay at index 16, which
    // the failure messages print as row 17.
    return {NetException::_singleton,
            WyEngine::WyActivityIndicator::_singleton,
            FileTransport::_singleton,
            ChatProcessor::_singleton,
            ScriptRequest::_singleton,
            BattleMessageProcessor::_singleton,
            BattleAnimation::_singleton,
            StoreCtrl::_singleton,
            FriendSystem::_singleton,
            WyMsgRecive::_singleton,
            TeamSystem::_singleton,
            MailSystem::_singleton,
            Business::_singleton,
            CopySystem::_singleton,
            NoticeUpdate::_singleton,
            ItemCtrl::_singleton,
            TaskEventSystem::_singleton,
            SetEquipmentCtrl::_singleton,
            SkillSystem::_singleton,
            AutoFindRoad::_singleton,
            PetSystem::_singleton,
            EquipCultivationSystem::_singleton,
            EscortMessageProcessor::_singleton};
}

// Rows that finalization keeps: 1-7 and 17.
bool survivesFinalization(size_t row) { return row < 7 || row == 16; }

// Members are constructed before the constructor body runs, so the resource roots are set on a
// world that m_world has already put up. They are set in the body for that reason.
class GameSingletons : public ::testing::Test {
protected:
    GameSingletons() { WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", ""); }
    WorldFixture m_world;
};

}  // namespace

// Eight of the 23 rows survive finalization, so fifteen go. WyPay has no row and is the sixteenth,
// which is why the test makes it by hand and checks it apart from the table.
TEST_F(GameSingletons, Singletons_InitializationKeepsWhatExistsAndFinalizationDeletesSixteen) {
    auto* scripts = new scene2d::RecordingScriptEngine();
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(scripts);
    WyPay::getSingleton();
    initialization();
    std::vector<const void*> first = rowPointers();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_NE(first[i], nullptr) << "row " << i + 1;

    initialization();
    EXPECT_EQ(rowPointers(), first);
    // The receiver's init ran again and replaced its routes: a message runs its handler once.
    WyNetProbe::setRecording(true);
    // The handler answers with one message, so the number of sent messages counts its runs. A
    // route left over from the first initialization would make it 2.
    WyMessageCenter::getInstance()->inject(1012, {"u32:1", "u32:2", "u32:3"});
    EXPECT_EQ(WyNetProbe::sent().size(), 1u);

    // The test holds the survivors and one purged instance, so no address is reused.
    WyMsgRecive* receiver = WyMsgRecive::_singleton;
    receiver->retain();
    finalization();
    std::vector<const void*> after = rowPointers();
    for (size_t i = 0; i < after.size(); ++i) {
        if (survivesFinalization(i)) {
            EXPECT_EQ(after[i], first[i]) << "row " << i + 1;
        } else {
            EXPECT_EQ(after[i], nullptr) << "row " << i + 1;
        }
    }
    EXPECT_EQ(WyPay::_singleton, nullptr);
    // The retain taken before finalization is what remains, so finalization gave up the
    // singleton's own reference and no more. The object stays valid until the release at the end
    // of the test.
    EXPECT_EQ(receiver->getRefCount(), 1u);
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1010));
    // Two initializations and one finalization have run by now. The single recorded call therefore
    // also shows that initialization calls no script.
    ASSERT_EQ(scripts->calls().size(), 1u);
    EXPECT_EQ(scripts->calls()[0].kind, scene2d::RecordingScriptEngine::Call::Global);
    EXPECT_EQ(scripts->calls()[0].text, "setMainInterfaceFindRoadFirst");

    initialization();
    std::vector<const void*> again = rowPointers();
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_NE(again[i], nullptr) << "row " << i + 1;
        // Addresses are compared for the survivors alone. A purged row is just required to be
        // non-null, because the allocator may hand a new instance the address of the deleted one.
        if (survivesFinalization(i)) {
            EXPECT_EQ(again[i], first[i]) << "row " << i + 1;
        }
    }
    // This comparison means something because the old receiver is still held and its address
    // cannot be given out again. The release has to stay after it.
    EXPECT_NE(WyMsgRecive::_singleton, receiver);
    EXPECT_TRUE(WyMessageCenter::getInstance()->hasRoute(1010));
    receiver->release();
}

TEST_F(GameSingletons, Singletons_FinalizationWithoutAScriptEngineCallsNoScript) {
    initialization();
    finalization();
    // One row from each side of survivesFinalization(): StoreCtrl is row 8 and goes, NetException
    // is row 1 and stays. With no engine set, the purge must still run through.
    EXPECT_EQ(StoreCtrl::_singleton, nullptr);
    EXPECT_NE(NetException::_singleton, nullptr);
}

TEST_F(GameSingletons, Singletons_AReceiverMadeLazilyIsKeptAndInitialised) {
    WyMsgRecive* lazy = WyMsgRecive::getSingleton();
    // getSingleton() makes the receiver without registering routes. It is the later
    // initialization() that keeps this same instance and runs its init, so the route appears while
    // the pointer stays the same.
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1006));
    initialization();
    EXPECT_EQ(WyMsgRecive::_singleton, lazy);
    EXPECT_TRUE(WyMessageCenter::getInstance()->hasRoute(1006));
}

TEST_F(GameSingletons, Singletons_PurgingAReferenceCountedSingletonTakesItOffItsParentAndReleasesIt) {
    // A node singleton on a parent, held once more by someone else.
    auto parent = scene2d::adoptRef(new scene2d::Node());
    scene2d::Node* node = new scene2d::Node();
    parent->addChild(node);
    node->retain();
    // purgeRefSingleton() sets the pointer it is given to null, so it gets a separate variable.
    // The node variable keeps the address for the checks that follow.
    scene2d::Node* singleton = node;
    purgeRefSingleton(singleton);
    EXPECT_EQ(singleton, nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    // The reference from new went with the purge and the node is off its parent, so the test's own
    // retain is the one left. Without that retain, reading the node here would touch a deleted
    // object.
    EXPECT_EQ(node->getRefCount(), 1u);
    node->release();

    // A plain reference-counted one: the pointer is null before the instance goes.
    TeamSystem::getSingleton()->retain();
    TeamSystem* held = TeamSystem::_singleton;
    TeamSystem::purgeSingleton();
    EXPECT_EQ(TeamSystem::_singleton, nullptr);
    EXPECT_EQ(held->getRefCount(), 1u);
    held->release();
    TeamSystem::purgeSingleton();  // nothing left: harmless
}

namespace {

// The calls a script makes, and where they land.
std::vector<std::string>* s_journal = nullptr;

int luaInitialization(lua_State*) {
    initialization();
    return 0;
}
int luaFinalization(lua_State*) {
    finalization();
    return 0;
}
int luaReturnMainMenu(lua_State* L) {
    returnMainMenu(WyString(lua_tostring(L, 1)));
    return 0;
}
int luaNote(lua_State* L) {
    // Lua code can call this after a test has cleared the journal, hence the null check. The
    // argument must be a string or a number: for other values lua_tostring gives null, from which
    // no std::string can be built.
    if (s_journal) s_journal->push_back(lua_tostring(L, 1));
    return 0;
}
// Passed to LuaEngine::create() so that these globals exist before a script runs. The wrappers
// return 0 because they push no results for Lua.
int openShellFunctions(lua_State* L) {
    lua_register(L, "initialization", luaInitialization);
    lua_register(L, "finalization", luaFinalization);
    lua_register(L, "returnMainMenu", luaReturnMainMenu);
    lua_register(L, "note", luaNote);
    return 0;
}

}  // namespace

// A script asks for finalization, initialization and the return to the main menu, and the journal
// shows when each really happens. Finalization is seen through the Lua function it calls, the
// return through the message box seam, and initialization through whether a receiver exists when
// the box is made.
TEST_F(GameSingletons, Singletons_CallsDuringAScriptRunWaitForTheNextFrameInCallOrder) {
    std::vector<std::string> journal;
    s_journal = &journal;
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
    // The lambda captures nothing and reaches the journal through the file-level pointer. It notes
    // the state of the receiver first and then lets the default seam make the real box, so the
    // return runs on as usual.
    mainMenuSeams().createMessageBox = [](const char* text, float seconds) {
        s_journal->push_back(WyMsgRecive::_singleton ? "return, receiver made" : "return, no receiver");
        return defaultMainMenuSeams().createMessageBox(text, seconds);
    };
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create({openShellFunctions});
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // Finalization calls this global, as the recording engine showed above, so defining it here
    // leaves one "finalized" in the journal per finalization.
    ASSERT_EQ(lua->runString("function setMainInterfaceFindRoadFirst() note('finalized') end"), 1);

    initialization();  // no script runs: at once
    WyMsgRecive* receiver = WyMsgRecive::_singleton;
    ASSERT_NE(receiver, nullptr);
    receiver->retain();

    ASSERT_EQ(lua->runString("finalization() initialization() returnMainMenu('bye') note('script ended')"), 1);
    // Nothing ran inside the script.
    EXPECT_EQ(journal, std::vector<std::string>{"script ended"});
    EXPECT_EQ(WyMsgRecive::_singleton, receiver);
    // The three game calls are queued, while note() ran at once because it is not deferred. That
    // is why "script ended" stands alone in the journal.
    EXPECT_EQ(pendingDeferredCalls(), 3);

    scene2d::test::tick(0);
    // The deferred finalization writes the first "finalized". Initialization then makes a
    // receiver, which the box seam sees. The second "finalized" comes from the return itself,
    // which finalizes after making its box; a receiver exists again afterwards.
    EXPECT_EQ(journal, (std::vector<std::string>{"script ended", "finalized", "return, receiver made", "finalized"}));
    EXPECT_EQ(pendingDeferredCalls(), 0);
    EXPECT_NE(WyMsgRecive::_singleton, nullptr);
    EXPECT_NE(WyMsgRecive::_singleton, receiver);
    EXPECT_EQ(receiver->getRefCount(), 1u);  // purged once, by the deferred finalization
    receiver->release();

    // Each ran once: the next frame runs nothing more.
    journal.clear();
    scene2d::test::tick(0);
    EXPECT_TRUE(journal.empty());
    // The journal is a local of this test, so the pointer must not outlive it.
    s_journal = nullptr;
}

namespace {

struct NetStage {
    int loginScenes = 0;
};
// The login scene seam captures nothing and counts through this pointer. The fixture sets it
// before installing the seam and clears it in its destructor.
NetStage* s_net = nullptr;

// Network loss with the toolkit's box and stack and a login scene of the toolkit.
class NetworkLoss : public GameSingletons {
protected:
    // The base fixture is complete before this body runs. The probe goes offline before a
    // connection is started, so the tests decide by hand when a connect succeeds or drops.
    NetworkLoss() {
        s_net = &m_stage;
        MainMenuSeams& seams = mainMenuSeams();
        seams.createLoginScene = []() -> scene2d::Scene* {
            ++s_net->loginScenes;
            return gametest::newLoginScene();
        };
        LanguageTextParser::getSingleton();
        WyNetProbe::setOffline(true);
        initialization();
    }
    ~NetworkLoss() override { s_net = nullptr; }

    // The order is fixed: run() starts the attempt, completeConnect(true) makes it succeed, and
    // interrupt() then breaks an established connection. Offline, the address and port are
    // placeholders that let the attempt start.
    static void loseConnection() {
        WyDataTransThread* conn = WyDataTransThread::getInstance();
        conn->setParams("127.0.0.1", 1);
        conn->run();
        WyNetProbe::completeConnect(true);
        WyNetProbe::interrupt();
    }

    static std::string netDisconnectText() { return LanguageTextParser::getSingleton()->valueOfKey("net disconnect"); }

    NetStage m_stage;
};

}  // namespace

// The preload flag is deliberately not set here, unlike in the two tests below. With the game
// scene running, a loss must then leave scene, boxes and receiver as they were.
TEST_F(NetworkLoss, NetException_BeforeThePreloadChangesNothing) {
    scene2d::Scene* game = GameScene::node();
    game->setTag(kGameSceneTag);
    scene2d::Director::getInstance()->runScene(game);
    scene2d::test::tick(0);
    WyMsgRecive* receiver = WyMsgRecive::_singleton;
    loseConnection();
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), game);
    EXPECT_TRUE(gametest::boxTexts(game).empty());
    EXPECT_EQ(WyMsgRecive::_singleton, receiver);
    EXPECT_EQ(m_stage.loginScenes, 0);
}

TEST_F(NetworkLoss, NetException_OnTheGameSceneReturnsToTheLoginSceneWithTheText) {
    ASSERT_NE(netDisconnectText(), "net disconnect");  // the shipped table has the text
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
    scene2d::Scene* login = gametest::newLoginScene();
    scene2d::Director::getInstance()->runScene(login);
    scene2d::test::tick(0);
    // The user record makes the game scene, and the tick after it lets that scene take over. The
    // loss below thus starts from the real path into play.
    WyMessageCenter::getInstance()->inject(1006, gametest::userInfoMessage());
    scene2d::test::tick(0);
    ASSERT_EQ(scene2d::Director::getInstance()->getRunningScene()->getTag(), kGameSceneTag);
    NetException* net = NetException::_singleton;
    WyMsgRecive* receiver = WyMsgRecive::_singleton;
    receiver->retain();

    loseConnection();
    scene2d::test::tick(0);
    scene2d::Scene* shown = scene2d::Director::getInstance()->getRunningScene();
    EXPECT_EQ(shown->getTag(), kLoginSceneTag);
    // The first login scene was made directly and not through the seam, so 1 counts just the one
    // made by the return.
    EXPECT_EQ(m_stage.loginScenes, 1);
    EXPECT_EQ(gametest::boxTexts(shown), std::vector<std::string>{netDisconnectText()});
    // One set of singletons: the same network handler, a new receiver, every row made.
    EXPECT_EQ(NetException::_singleton, net);
    EXPECT_NE(WyMsgRecive::_singleton, receiver);
    EXPECT_EQ(receiver->getRefCount(), 1u);
    receiver->release();
    for (const void* p : rowPointers()) EXPECT_NE(p, nullptr);
}

TEST_F(NetworkLoss, NetException_OnTheLoginSceneUnwindsToTheLoginWindow) {
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
    WyEngine::WyBaseScene* login = gametest::newLoginScene();
    scene2d::Director::getInstance()->runScene(login);
    scene2d::test::tick(0);
    WyEngine::WyNavigationController* stack = login->getNavigationController();
    // 3600 goes in first and ends up at the bottom. The loss must take off 3700 and 3500, leaving
    // a count of 1 with 3600 on top.
    for (int tag : {3600, 3500, 3700}) {
        WyEngine::WyWindow* window = WyEngine::WyWindow::window();
        ASSERT_NE(window, nullptr) << "resource tree not built";
        window->setTag(tag);
        stack->addWindowController(WyEngine::WyWindowController::controllerWithWindow(window));
    }

    loseConnection();
    // No frame has run since the loss, so the unwinding happens inside the call. The running login
    // scene is reused: none is queued and the seam is not asked for one.
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(m_stage.loginScenes, 0);
    ASSERT_NE(stack->topWindowController(), nullptr);
    EXPECT_EQ(stack->topWindowController()->getTag(), 3600);
    EXPECT_EQ(stack->getWindowControllers()->count(), 1);
    EXPECT_EQ(gametest::boxTexts(login), std::vector<std::string>{netDisconnectText()});
}
