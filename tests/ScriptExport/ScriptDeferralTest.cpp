// Calls that tear down what a script stands on, made from Lua inside a native handler: the game
// singletons' initialization, finalization and returnMainMenu wait for the next frame in call
// order, and a purged singleton is freed only then, so the native caller below the script resumes
// on live objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "../World/GameTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/ItemCtrl.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/PetSystem.h"
#include "Pets/RankSystem.h"
#include "Quests/TaskEventSystem.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "Social/FriendSystem.h"
#include "Social/TeamSystem.h"
#include "Update/UpdateProcessor.h"
#include "World/ControllerFactory.h"
#include "World/GameSingletons.h"
#include "World/Hero.h"
#include "World/PreLoadDat.h"
#include "World/ReturnMainMenu.h"
#include "World/ScriptDeferral.h"
#include "World/WyMsgRecive.h"
#include "WyMessageCenter.h"
#include "tolua++.h"

using scene2d::Point;

namespace {

std::vector<std::string>* s_journal = nullptr;

int luaNote(lua_State* L) {
    if (s_journal && lua_isstring(L, 1)) s_journal->push_back(lua_tostring(L, 1));
    return 0;
}

class ScriptDeferral : public widgets_test::WidgetsScriptTest {
protected:
    void SetUp() override {
        WidgetsScriptTest::SetUp();
        s_journal = &m_journal;
        UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
        // The return notes whether the receiver of one login exists when its message box would be
        // made; no box is made, so none covers the next case's touches.
        mainMenuSeams().createMessageBox = [](const char*, float) -> WyEngine::WyNode* {
            s_journal->push_back(WyMsgRecive::_singleton ? "return, receiver made" : "return, no receiver");
            return nullptr;
        };
        lua_register(m_lua->getLuaState(), "note", luaNote);
        ASSERT_TRUE(script(R"(
            function setMainInterfaceFindRoadFirst() note("finalized") end
            function leave()
                finalization() returnMainMenu(WyString:stringWithString("bye")) initialization()
                note("handler ended")
            end
        )"));
        initialization();  // no script runs: at once
    }
    void TearDown() override {
        mainMenuSeams() = defaultMainMenuSeams();
        UpdateProcessor::getInstance()->setPreLoadingOverForTest(false);
        gametest::resetGameSingletons();
        LuaReCall::purgeSingleton();
        s_journal = nullptr;
        WidgetsScriptTest::TearDown();
    }

    // Publishes a native object to the scripts under `name`.
    void publish(const char* name, void* object, const char* type) {
        lua_State* L = m_lua->getLuaState();
        tolua_pushusertype(L, object, type);
        lua_setglobal(L, name);
    }

    std::vector<std::string> m_journal;
};

struct HandlerCase {
    const char* kind;
    // Arms the handler (which calls leave()) and fires its native caller; the caller has returned
    // when this does.
    std::function<void()> fire;
    // What the caller's objects show once it has resumed (a failure is added here).
    std::function<void()> resumed;
    const char* heard;  // what the handler noted before leave()
};

}  // namespace

TEST_F(ScriptDeferral, Deferral_CallsFromAHandlerOfEachKindRunAtTheNextFrameInCallOrder) {
    PetSystem* pets = PetSystem::getSingleton();
    scene2d::RefPtr<WyEngine::WyButton> button;
    scene2d::RefPtr<WyEngine::WyWindowController> controller;

    const HandlerCase cases[] = {
        {"a LuaData feeder (the pet system's 1130 answer 100)",
         [this] {
             ASSERT_TRUE(script(R"(
                 LuaData:getSingleton():luaSetSelectorOnRecvData(function()
                     note("read " .. LuaData:getSingleton():getDataTransStream():readInt())
                     leave()
                 end, LuaData_EUDEMON_ACT_CHANGE_INFO)
             )"));
             WyMessageCenter::getInstance()->inject(1130, {"i16:100", "i32:801"});
         },
         [&pets] {
             EXPECT_EQ(PetSystem::_singleton, pets) << "the feeder's system went inside its handler";
             EXPECT_EQ(LuaData::getSingleton()->getDataTransStream(), nullptr) << "the feed did not end";
             EXPECT_NE(LuaData::getSingleton()->getHandler(LuaData_EUDEMON_ACT_CHANGE_INFO), 0);
         },
         "read 801"},
        {"a click",
         [this, &button] {
             button = scene2d::RefPtr<WyEngine::WyButton>(WyEngine::WyButton::button());
             button->setBackgroundImage(widgets_test::res("img/btn_normal.png").c_str());  // 96 x 32
             button->setPosition(Point(100, 200));
             button->setTag(7);
             ui()->addChild(button.get());
             publish("BUTTON", button.get(), "WyButton");
             ASSERT_TRUE(script("BUTTON:luaSetSelectorOnClicked(function(tag) note('click ' .. tag) leave() end)"));
             frame();
             m_touch.tap(Point(148, 216));
         },
         [this, &button] {
             EXPECT_EQ(button->getParent(), ui());
             EXPECT_TRUE(button->getIsTouchEnabled());
         },
         "click 7"},
        {"a window event (push ended)",
         [this, &controller] {
             controller = scene2d::RefPtr<WyEngine::WyWindowController>(
                 WyEngine::WyWindowController::controllerWithWindow(WyEngine::WyWindow::window()));
             publish("CONTROLLER", controller.get(), "WyWindowController");
             ASSERT_TRUE(
                 script("CONTROLLER:luaSetSelectorOnEvent(function(tag, e) note('event ' .. e) if e == 0 then leave() "
                        "end end)"));
             m_scene->getNavigationController()->pushWindowController(controller.get());
             // Frame by frame until the push has ended: the handler runs inside that frame.
             for (int i = 0;
                  i < 240 && std::find(m_journal.begin(), m_journal.end(), "handler ended") == m_journal.end(); ++i)
                 scene2d::test::tick(1.0f / 60);
         },
         [this, &controller] {
             EXPECT_EQ(m_scene->getNavigationController()->topWindowController(), controller.get());
             EXPECT_NE(controller->getWindow()->getParent(), nullptr);
         },
         "event 0"},
        {"reCall",
         [this] {
             ASSERT_TRUE(script("LuaReCall:getSingleton():setText('pet')"));
             lua_State* L = m_lua->getLuaState();
             ASSERT_EQ(luaL_loadstring(L, "return function(n) note('recall ' .. n) leave() end"), 0);
             lua_call(L, 0, 1);
             LuaReCall::getSingleton()->luasetSelector(luaL_ref(L, LUA_REGISTRYINDEX));
             LuaReCall::getSingleton()->reCall();
         },
         [] {
             EXPECT_STREQ(LuaReCall::getSingleton()->getszText(), "pet");
             EXPECT_EQ(LuaReCall::getSingleton()->getScriptHandler(), 0);
         },
         "recall 0"},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.kind);
        m_journal.clear();
        WyMsgRecive* receiver = WyMsgRecive::_singleton;
        ASSERT_NE(receiver, nullptr);
        receiver->retain();
        pets = PetSystem::getSingleton();

        c.fire();
        // Nothing of the three ran inside the handler; the caller went on over the same objects.
        EXPECT_EQ(m_journal, (std::vector<std::string>{c.heard, "handler ended"}));
        EXPECT_EQ(pendingDeferredCalls(), 3);
        EXPECT_EQ(WyMsgRecive::_singleton, receiver);
        c.resumed();

        // The next frame runs them in call order: finalization, the return (the receiver is gone
        // until its own initialization), then initialization.
        scene2d::test::tick(0);
        EXPECT_EQ(m_journal, (std::vector<std::string>{c.heard, "handler ended", "finalized", "return, no receiver",
                                                       "finalized"}));
        EXPECT_EQ(pendingDeferredCalls(), 0);
        EXPECT_NE(WyMsgRecive::_singleton, nullptr);
        EXPECT_NE(WyMsgRecive::_singleton, receiver);
        EXPECT_EQ(receiver->getRefCount(), 1u);  // purged once, by the first finalization
        receiver->release();
        // Each ran once.
        m_journal.clear();
        scene2d::test::tick(0);
        EXPECT_TRUE(m_journal.empty());
    }
}

TEST_F(ScriptDeferral, Deferral_AtTopLevelTheCallsStillWaitForTheNextFrame) {
    WyMsgRecive* receiver = WyMsgRecive::_singleton;
    ASSERT_TRUE(script("finalization() note('chunk ended')"));
    EXPECT_EQ(m_journal, std::vector<std::string>{"chunk ended"});
    EXPECT_EQ(WyMsgRecive::_singleton, receiver);
    scene2d::test::tick(0);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"chunk ended", "finalized"}));
    EXPECT_EQ(WyMsgRecive::_singleton, nullptr);
}

namespace {

scene2d::Ref* s_watched = nullptr;
int s_freed = 0;
void countFreed(scene2d::Ref* object) { s_freed += object == s_watched; }

// A published singleton: its script name, its native pointer and a native read of the instance
// (what a caller below the script does after the script returns).
struct PurgedClass {
    const char* name;
    std::function<scene2d::Ref*()> current;
};

template <class T>
PurgedClass purged(const char* name) {
    return {name, [] { return static_cast<scene2d::Ref*>(T::_singleton); }};
}

}  // namespace

TEST_F(ScriptDeferral, PurgeSingleton_ANativeCallerUsesTheInstanceAfterTheScriptReturns) {
    const PurgedClass classes[] = {
        purged<LuaData>("LuaData"),
        purged<LuaReCall>("LuaReCall"),
        purged<Hero>("Hero"),
        purged<PetSystem>("PetSystem"),
        purged<PreLoadDat>("PreLoadDat"),
        purged<WyEngine::WyActivityIndicator>("WyActivityIndicator"),
        purged<SetEquipmentCtrl>("SetEquipmentCtrl"),
        purged<ControllerFactory>("ControllerFactory"),
        purged<TaskEventSystem>("TaskEventSystem"),
        purged<ItemCtrl>("ItemCtrl"),
        purged<FriendSystem>("FriendSystem"),
        purged<TeamSystem>("TeamSystem"),
        purged<StoreCtrl>("StoreCtrl"),
        purged<RankSystem>("RankSystem"),
    };
    scene2d::addRefDestroyHook(countFreed);
    for (const PurgedClass& c : classes) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        ASSERT_TRUE(script(name + ":getSingleton()"));
        scene2d::Ref* instance = c.current();
        ASSERT_NE(instance, nullptr);
        s_watched = instance;
        s_freed = 0;
        // The native caller holds the instance as the game's code does (no reference of its own),
        // runs the script, and goes on with the instance when the script returns.
        ASSERT_TRUE(script(name + ":purgeSingleton() fresh = " + name + ":getSingleton()"));
        EXPECT_EQ(s_freed, 0);
        EXPECT_EQ(instance->getRefCount(), 1u);  // a read of freed memory here is the fault
        EXPECT_NE(c.current(), instance) << "the shared pointer went at once";
        EXPECT_NE(c.current(), nullptr) << "a later getSingleton makes a new instance";
        EXPECT_EQ(pendingDeferredCalls(), 1);
        scene2d::test::tick(0);
        EXPECT_EQ(s_freed, 1) << "freed at the next frame";
        EXPECT_EQ(pendingDeferredCalls(), 0);
        EXPECT_TRUE(script("assert(fresh == " + name + ":getSingleton())"));
        ASSERT_TRUE(script(name + ":purgeSingleton() fresh = nil"));
        scene2d::test::tick(0);
    }
    s_watched = nullptr;
    scene2d::removeRefDestroyHook(countFreed);
}
