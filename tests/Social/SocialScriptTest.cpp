// The team and friend tables driven from real Lua on a running game scene.
#include <string>

#include "AppDelegate.h"
#include "SocialTestSupport.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "tolua++.h"

using namespace socialtest;

namespace {

// Stands in for a native friend picker and notes each pick as "name context", for example "Ann 6".
class PickRecorder : public FriendSystemDelegate {
public:
    // The friend system may still hold this pointer after showWithDelegate, and the recorder lives
    // on a test's stack, so it signs itself off before it goes.
    ~PickRecorder() override { FriendSystem::forgetDelegate(this); }
    void onSelectFirend(__Friend_info__* info, int context) override {
        // Needs a non-null info. The name is copied into the string, so the note outlives the list
        // entry.
        picks.push_back(info->name + " " + std::to_string(context));
    }
    std::vector<std::string> picks;
};

class SocialScript : public SocialTest {
protected:
    void SetUp() override {
        // The base comes first: the scripts expect the running scene, the hero and both systems to
        // be there.
        SocialTest::SetUp();
        lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(lua, nullptr);
        // From here the manager holds the engine, and TearDown removes it through the manager; lua
        // is just a borrowed pointer.
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    }
    void TearDown() override { scene2d::ScriptEngineManager::getInstance()->removeScriptEngine(); }

    ::testing::AssertionResult run(const std::string& chunk) {
        // Emptied first, so that the last log line belongs to this chunk and can serve as the
        // failure text.
        scene2d::clearLog();
        if (lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    scene2d::LuaEngine* lua = nullptr;
};

}  // namespace

TEST_F(SocialScript, SocialScript_RequestsAndQueriesFromLua) {
    // The hero in position 1 with flag 1, which the script sees as the leader, and Bo in position
    // 2.
    inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
    // A failing Lua assert raises an error, runString then does not return 1, and run() reports
    // the last log line.
    EXPECT_TRUE(run(R"(
        local team = TeamSystem:getSingleton()
        assert(team:getMemberCount() == 2)
        assert(team:getLeaderID() == 1001)
        assert(team:iSALeader(1001) and team:isATeamMember(3003) and not team:isTempLeave(3003))
        assert(team:getIDbyUIPos(1) == 3003)
        assert(team:getMemberByID(3003) ~= nil and team:getMemberByID(9) == nil)
        assert(team:getMemberInfo() ~= nil)
        team:setPlayerSlected(3003)
        assert(team:getIDOfPlayerSelected() == 3003)
        team:sendInviteJoinTeam(55)
        team:sendKickOutTeam(1)
        team:sendAcceptJoinTeam()
        team:sendChangePos(1, 0)
        team:sendDealTeamOnOtherUI(WyString:stringWithString("Bo"))
        team:setUserBlood(3003, 42)
        team:showTeamWindow()
        local friends = FriendSystem:getSingleton()
        friends:sendAddFriend(0, "Cy")
        friends:sendAddBlack(7)
        friends:sendAddBlack(WyString:stringWithString("Di"))
        assert(friends:getSizeVecFriend() == 0 and friends:getFriendInfoByPos(0) == nil)
        assert(not friends:isOtherAction())
    )"));
    // The messages in call order. The kick and the move take slot 1 from Lua but send Bo's id
    // 3003, and the move's target slot 0 goes out as position 1. Accepting with no invitation
    // pending sends id 0.
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:2", "i32:55"},
                                                                 {"i16:12", "u8:0", "i32:3003"},
                                                                 {"i16:7", "i32:0"},
                                                                 {"i16:19", "i32:3003", "u8:1"},
                                                                 {"i16:53", "i32:0", "str:Bo"}}));
    // Both fields travel in either case: a call by id sends an empty name, a call by name sends id
    // 0.
    EXPECT_EQ(sent(1019), (std::vector<std::vector<std::string>>{{"i16:1", "i32:0", "str:Cy"},
                                                                 {"i16:5", "u8:0", "i32:7", "str:"},
                                                                 {"i16:5", "u8:0", "i32:0", "str:Di"}}));
    // The blood set from Lua lands in Bo's slot and adds no message to the 1023 list above.
    EXPECT_EQ(team->members[1].hp, 42);
    auto* window = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->pages(), nullptr);
    // Called without an argument, showTeamWindow opens the page at index 0.
    EXPECT_EQ(window->pages()->selectedPageIndex(), 0);
}

TEST_F(SocialScript, SocialScript_APurgeUnderAnOpenDialogLeavesItsButtonsHarmless) {
    inject(1023, {"i16:2", "i32:3003", "str:Bo", "i16:5", "u8:0"});
    inject(1019, {"i16:1", "i32:4004", "str:Cy", "u16:1", "u32:2"});
    ASSERT_EQ(dialogs().size(), 2u);
    // Retained here, so the two windows outlive whatever the purge does to them and their buttons
    // can still be pressed.
    scene2d::RefPtr<ConfirmationWindow> invite(dialogs()[0]), request(dialogs()[1]);
    EXPECT_TRUE(run("TeamSystem:purgeSingleton() FriendSystem:purgeSingleton()"));
    EXPECT_EQ(TeamSystem::_singleton, nullptr);
    EXPECT_EQ(FriendSystem::_singleton, nullptr);
    scene2d::test::tick(0);  // a purge made during a script run frees the instances at the next frame
    // Both answers are given after their systems are gone. The probe was cleared in SetUp, so its
    // being empty shows that neither press sent anything.
    invite->onClickSure(invite->getSureButton());
    request->onClickReturn(request->getReturnButton());
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(SocialScript, SocialScript_TheDelegateOperationReachesTheNativePicker) {
    inject(1019, join({"i16:7", "u8:1"}, {entry(1, "Ann")}));
    PickRecorder picker;
    lua_State* L = lua->getLuaState();
    // tolua stores a bare address that the binding reads back as a FriendSystemDelegate, so the
    // cast to that base must happen before the pointer loses its type.
    tolua_pushusertype(L, static_cast<FriendSystemDelegate*>(&picker), "FriendSystemDelegate");
    lua_setglobal(L, "picker");
    // The picker is reached twice: directly from Lua with context 6, then through the friend
    // system, whose pick reports context 0. The other-action state lasts from showWithDelegate
    // until that pick.
    EXPECT_TRUE(run(R"(
        local friends = FriendSystem:getSingleton()
        picker:onSelectFirend(friends:getFriendInfo(1), 6)
        friends:showWithDelegate(picker)
        assert(friends:isOtherAction())
        friends:onSelectFirend(0, 1)
        assert(not friends:isOtherAction())
    )"));
    EXPECT_EQ(picker.picks, (std::vector<std::string>{"Ann 6", "Ann 0"}));
}
