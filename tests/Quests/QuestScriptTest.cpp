// The hub's bindings and the week-daily records driven from real Lua.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "QuestTestSupport.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "tolua++.h"

using namespace questtest;

namespace {

// Runs Lua chunks against the application's own bindings and checks their effect from C++, in the
// recorded messages and in the fields of structs lent to Lua. Setting up opens the quest window,
// creates an engine with those bindings and hands it to the engine manager before any chunk runs.
// A chunk counts as successful only when the engine returns 1, so a failed assert inside Lua fails
// the C++ test too.
class QuestScript : public ::testing::Test {
protected:
    void SetUp() override {
        m_fx = std::make_unique<QuestFixture>();
        // Also empties the record of sent messages, so the lists compared later hold the script's
        // requests and not the one that opened the window.
        m_fx->openQuestWindow();
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    // The engine goes first: the fixture is a member and is destroyed only with the test object,
    // after this has run.
    void TearDown() override { scene2d::ScriptEngineManager::getInstance()->removeScriptEngine(); }

    bool run(const std::string& chunk) { return m_lua->runString(chunk) == 1; }

    std::unique_ptr<QuestFixture> m_fx;
    scene2d::LuaEngine* m_lua = nullptr;
};

}  // namespace

TEST_F(QuestScript, EveryHubBindingSendsItsRequest) {
    lua_State* L = m_lua->getLuaState();
    SvMSG key;
    key.idActivity = 41;
    key.type = 2;
    // Lua receives the address of the local and not a copy, so the struct has to outlive each
    // chunk that uses the global.
    tolua_pushusertype(L, &key, "SvMSG");
    lua_setglobal(L, "key");
    ASSERT_TRUE(run(R"(
        local hub = TaskEventSystem:getSingleton()
        hub:requestEventData(1)
        hub:requestEventDetail(key)
        hub:queryQuestList(22, 1, 3)
        hub:giveUpTask(502, 0)
        hub:receiveTask(4, 5)
        hub:queryTaskDetail(501, 7)
        hub:retrocedeTask(1, 2, 3)
        hub:queryBountyMission()
        hub:questFindRoadByTaskId(9)
        hub:setDevilValue(-12)
        assert(hub:getDevilValue() == -12)
        assert(ACTQUEST_QUEST_FINDROAD == 27 and ACTQUEST_DIALOG_INFO == 30 and ACTQUEST_WEEKDAILY_LIST == 31)
        assert(MSG_CALENDAR_BOUNTY_MISSIONS == 2 and MSG_CALENDAR_LIST_GETONE == 1 and MSG_CALENDAR_BOUNTY_REFLASH == 7)
    )"));
    // Messages are picked by id, so each list keeps the order of its own calls. The bounty request
    // stands third here although several 1403 requests went out before it.
    EXPECT_EQ(sentNotations(2402), (std::vector<std::string>{"i16:0 u8:1", "i16:1 i32:41 u8:2", "i16:2"}));
    EXPECT_EQ(sentNotations(1403),
              (std::vector<std::string>{"i16:22 u8:1 u8:3 u8:13", "i16:7 u8:0 i32:502", "i16:8 i32:4 i32:5",
                                        "i16:15 i32:501 i32:7", "i16:9 i32:1 i32:2 i32:3", "i16:27 i32:9"}));
    EXPECT_EQ(TaskEventSystem::getSingleton()->getDevilValue(), -12);

    TaskEventSystem* before = TaskEventSystem::_singleton;
    ASSERT_TRUE(run("TaskEventSystem:purgeSingleton()"));
    EXPECT_EQ(TaskEventSystem::_singleton, nullptr);
    // The purge left no hub, so this call has to make one. Its value of 0 in place of -12 shows
    // that it is a new object.
    ASSERT_TRUE(run("assert(TaskEventSystem:getSingleton():getDevilValue() == 0)"));
    EXPECT_NE(TaskEventSystem::_singleton, nullptr);
    (void)before;
}

TEST_F(QuestScript, WeekDailyRecordsAreReadAndWrittenFromLua) {
    stWeekDailyQuest quest;
    quest.idQuest = 3001;
    quest.szQuestName = WyString("Gather herbs");
    quest.ucStatus = 1;
    quest.ucGrawState = 2;
    quest.idItemType = 51203;
    quest.usCostAmount = 5;
    quest.usMyAmount = 3;
    quest.szMaterialName = WyString("Herb");
    quest.idIcon = 77;
    stWeekDailyQuestList first, second;
    // The list takes two copies of the record as it is now. What the chunk later writes to the
    // single record does not reach them.
    second.vecWeekDailyQuest = {quest, quest};
    lua_State* L = m_lua->getLuaState();
    tolua_pushusertype(L, &quest, "stWeekDailyQuest");
    lua_setglobal(L, "quest");
    tolua_pushusertype(L, &first, "stWeekDailyQuestList");
    lua_setglobal(L, "first");
    tolua_pushusertype(L, &second, "stWeekDailyQuestList");
    lua_setglobal(L, "second");
    // Reads check each field against a different number, so two swapped bindings would be noticed.
    // The writes go through the lent addresses and must therefore appear in the C++ locals
    // afterwards, with the empty first list taking over both entries of the second.
    ASSERT_TRUE(run(R"(
        assert(quest.idQuest == 3001 and quest.ucStatus == 1 and quest.ucGrawState == 2)
        assert(quest.idItemType == 51203 and quest.usCostAmount == 5 and quest.usMyAmount == 3 and quest.idIcon == 77)
        assert(quest.szQuestName:getData() == "Gather herbs" and quest.szMaterialName:getData() == "Herb")
        quest.usMyAmount = 5
        quest.ucGrawState = 3
        quest.szQuestName = WyString:stringWithString("Herbs gathered")
        first.vecWeekDailyQuest = second.vecWeekDailyQuest
    )"));
    EXPECT_EQ(quest.usMyAmount, 5);
    EXPECT_EQ(quest.ucGrawState, 3);
    EXPECT_EQ(quest.szQuestName.str(), "Herbs gathered");
    ASSERT_EQ(first.vecWeekDailyQuest.size(), 2u);
    EXPECT_EQ(first.vecWeekDailyQuest[1].szMaterialName.str(), "Herb");
    EXPECT_EQ(first.vecWeekDailyQuest[0].idQuest, 3001u);
}
