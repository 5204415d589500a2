// The game's registration on a real Lua engine: the type names, the calling convention (checks,
// overloads, error texts, results, copies) and the two bridges as scripts use them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "../World/GameTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "Script/ScriptExport.h"
#include "World/ReturnMainMenu.h"
#include "World/ScriptDeferral.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyNetProbe.h"
#include "WyTesting.h"
#include "host/HostBridge.h"
#include "host/Testing.h"
#include "lua.hpp"
#include "scene2d/Director.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "tolua++.h"

namespace {

// The 70 class type names in registration order, then the 57 names used only as argument or
// result types.
const char* const kTypeNames[] = {
    "WyCheckBox", "WyMessageBox", "WyProgressBar", "TextParser", "WyFunction", "WyRadioButton", "WyRadioGroup",
    "UIEditorParser", "UIParser", "Hero", "LuaData", "LuaReCall", "TitleAttribute", "MapObject", "Player", "MAPPORTAL",
    "GameScene", "MapLayer", "stWeekDailyQuest", "stWeekDailyQuestList", "TaskEventSystem", "ItemCtrl", "ProgressBarEx",
    "SetEquipmentCtrl", "FriendSystemDelegate", "FriendSystem", "TeamSystem", "WyDigitNode", "StoreCtrl", "RankSystem",
    "StringList", "StringListDelegate", "ConfirmationWindow", "PreLoadDat", "AroundPlayerList",
    "WyNavigationController", "WyBaseScene", "WyActivityIndicator", "WyAnimationNode", "WyListBox", "WyDragNode",
    "WyEdit", "WyRoleNode", "WyEngine::WyScrollTip", "WyTable", "WyTableCell", "WyTableBox", "WyTextAtlas",
    "WyTextParserDelegate", "WyTextBoxDelegate", "WyTextBox", "WyText", "WyTypeCast", "WyWindow", "WyWindowController",
    "WyMultiPage", "WySlider", "WyScrollBox", "WyButton", "WyLabel", "WyImage", "WyNode", "WyPageScrollBox", "WyString",
    "ControllerFactory", "ChatController", "ChatProcessor", "ChatView", "PetSystem", "Pet",
    // argument and result types
    "WyRole", "Npc", "ItemEx", "stFriend_info", "ChatType", "WyPageHint", "BattleLayer", "WyMainScene",
    "WySceneElement", "WyAnimation", "CountDownNode", "stringObj", "TeamMemberInfo", "equipPhoto", "HeroFaceBar",
    "MapInfoNode", "WyDataTransStream", "SvMSG", "InterFace", "BaseParser", "ParsedNode", "SRV_EUDEMON_INFO",
    "__SRV_PLAYER_INFO__", "LUA_FUNCTION", "WyEngine::WyWindow", "WyEngine::WyString", "WyEngine::WyLabel",
    "WyEngine::WyImage", "WyEngine::WyNode", "std::vector<int>", "std::vector<WyString>", "std::vector<MAPPORTAL>",
    "std::vector<stFriend_info>", "std::vector<stWeekDailyQuest>", "std::map<int,WyString>",
    // the engine's types under its own binding's spellings
    "Point", "Size", "Rect", "Color4B", "Ref", "Node", "Layer", "Scene", "Array", "FrameTime", "NodeCallback", "Zone",
    "NodeArray", "ControllerArray", "scene2d::Point", "scene2d::Size", "scene2d::Rect", "scene2d::Color4B",
    "scene2d::Ref", "scene2d::Node", "scene2d::Layer", "scene2d::Scene"};

// Type names registered on a state: tolua++ keeps registry[metatable] = name.
std::set<std::string> typeNames(lua_State* L) {
    // The set takes copies of the names, so the result stays usable after the state is closed.
    std::set<std::string> names;
    // A nil key asks lua_next for the first entry; from then on the key left on the stack says
    // where to continue.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        // At this point the key is at -2 and the value at -1. Only the value is read as a string:
        // calling lua_tostring on a number key would change it in place and confuse the next
        // lua_next.
        if (lua_istable(L, -2) && lua_type(L, -1) == LUA_TSTRING) names.insert(lua_tostring(L, -1));
        // Drops the value and leaves the key, which the next lua_next consumes.
        lua_pop(L, 1);
    }
    return names;
}

// Runs one registration function on a bare Lua state and returns the type names it brought. The
// names present after tolua_open alone are taken first and left out, so what tolua++ registers for
// itself does not count.
std::set<std::string> namesAddedBy(int (*open)(lua_State*)) {
    lua_State* L = luaL_newstate();
    tolua_open(L);
    std::set<std::string> before = typeNames(L);
    open(L);
    std::set<std::string> added;
    // Names beginning with "const " are dropped, so a type and its const twin count as one name.
    // The comparison also works for names shorter than six characters, because compare cuts its
    // range to the string's length.
    for (const std::string& name : typeNames(L))
        if (!before.count(name) && name.compare(0, 6, "const ") != 0) added.insert(name);
    lua_close(L);
    return added;
}

// Gives each test a fresh harness and a fresh Lua engine with the game's bindings. Globals set by
// one chunk stay visible to later chunks of the same test, which many tests use to look at a value
// again after a frame or a purge, but they do not reach the next test.
class ScriptInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { install(); }

    // The script-facing singletons are purged while the engine still exists, because LuaData and
    // LuaReCall hold references to Lua functions and give them back when they go. The engine is
    // removed after them.
    void TearDown() override {
        LuaData::purgeSingleton();
        LuaReCall::purgeSingleton();
        WyEngine::WyActivityIndicator::purgeSingleton();
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        // Gives up the reference held by the static pointer and then clears the pointer, so that
        // the next test starts without a parser and not with a dangling one.
        if (LanguageTextParser::_singleton) LanguageTextParser::_singleton->release();
        LanguageTextParser::_singleton = nullptr;
        resetShellHelperCaches();
        wytest::resetEngineLibrary();
        // Undoes the silence set by install(), which would otherwise last into tests outside this
        // fixture.
        scene2d::setLogToStderr(true);
    }

    // Also called from test bodies that need a second registration. The log is kept off stderr
    // because many tests provoke script errors on purpose and read them from the log's recent
    // lines. A failed ASSERT here returns from install() only, so a test body calling it would go
    // on.
    void install() {
        scene2d::setLogToStderr(false);
        resetShellHelperCaches();
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }

    ::testing::AssertionResult run(const std::string& chunk) {
        // Empties the log first, so the last line read below belongs to this chunk and not to an
        // earlier one.
        scene2d::clearLog();
        // runString reports success as 1. On any other result the last log line, which carries the
        // Lua error, becomes the assertion's message.
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    // Runs a chunk that must fail; the error's text.
    std::string failure(const std::string& chunk) {
        // The counterpart of run(): success is the unwanted case here. It is returned as the text
        // "(no error)", which holds none of the fragments the tests search for, so their find()
        // checks fail and print it.
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return "(no error)";
        const auto lines = scene2d::recentLogLines();
        return lines.empty() ? "(no log line)" : lines.back();
    }

    // A registry reference to the function the chunk returns.
    int handler(const std::string& chunk) {
        // The chunk is compiled and called for one result, which luaL_ref pops and stores under
        // the integer that is returned. The call is unprotected, so the chunk must not raise an
        // error.
        lua_State* L = m_lua->getLuaState();
        EXPECT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
        lua_call(L, 0, 1);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    // Builds an incoming message with id 1006 whose body is the given numbers, four bytes each:
    // {41, 42} makes eight bytes, and one readInt leaves four. The caller's RefPtr keeps the
    // stream alive while LuaData hands it to a handler.
    static scene2d::RefPtr<WyDataTransStream> stream(std::vector<int> values) {
        std::vector<WyField> fields;
        for (int v : values) fields.push_back({WyFieldType::i32, v, ""});
        return scene2d::RefPtr<WyDataTransStream>::adopt(WyDataTransStream::fromFields(1006, fields));
    }

    // Constructed before SetUp and destroyed after TearDown, so the engine and the singletons come
    // and go inside the harness's life.
    scene2d::test::Harness m_harness;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};

// Counts the engine objects destroyed while it lives.
size_t s_destroyed = 0;
// The hook is a plain function without a context argument, so the count has to live in a
// file-level variable.
void countDestroyed(scene2d::Ref*) { ++s_destroyed; }
// Tied to scope, so the hook is removed even when a failed ASSERT leaves the test early. Tests
// that expect an exact number take the count just before the step and compare the difference,
// since pooled objects destroyed earlier are counted too.
struct DestroyCounter {
    DestroyCounter() {
        s_destroyed = 0;
        scene2d::addRefDestroyHook(countDestroyed);
    }
    ~DestroyCounter() { scene2d::removeRefDestroyHook(countDestroyed); }
};

}  // namespace

// Compares both ways: a type missing from the registration and a type added without being listed
// each fail the test.
TEST(ScriptInterface, ScriptInterface_RegistersExactlyTheGoldenTypeNames) {
    std::set<std::string> golden(std::begin(kTypeNames), std::end(kTypeNames));
    // Proves that the list has no duplicates: 70 class names and 57 others make 127 only if the
    // set dropped none.
    ASSERT_EQ(golden.size(), 127u);
    EXPECT_EQ(namesAddedBy(tolua_scriptexport_open), golden);
    // The engine's types are spelled as its own binding registers them.
    std::set<std::string> engine = namesAddedBy(tolua_engine_open);
    // The last 22 entries, indices 105 to 126, run from "Point" to "scene2d::Scene". Only
    // inclusion is checked here, so the engine's binding may register more names than the game
    // uses.
    for (size_t i = 127 - 22; i < 127; ++i) EXPECT_TRUE(engine.count(kTypeNames[i])) << kTypeNames[i];
}

// The calls on the button and the indicator are ones they inherit. The factory's button starts
// with one reference, so retain makes two, and the release hands it back to the frame's pool.
// Types and methods that are not published must read as nil, which is different from failing when
// called.
TEST_F(ScriptInterfaceTest, ScriptInterface_ClassesAnswerTheirScriptBasesAndOnlyWhatIsPublished) {
    EXPECT_TRUE(run(R"(
        -- a class registered before its base passes the checks of every base up the chain
        local b = WyButton:button()
        b:retain()
        assert(b:getRefCount() == 2)
        b:release()
        local busy = WyActivityIndicator:getSingleton()
        busy:setTag(4)
        assert(busy:getTag() == 4)
        assert(WyEventFilterNode == nil and LanguageTextParser == nil)
        assert(WyNode.init == nil)
        assert(type(LuaData) == "table" and type(LuaReCall) == "table" and type(WyString) == "table")
        assert(WyEngine == nil or WyEngine.WyString == nil)
    )"));
}

// One name covers several argument lists, for example setTitle with three or four arguments and
// addChild with one. Each form has to reach its own overload whatever the order of registration.
TEST_F(ScriptInterfaceTest, ScriptInterface_OverloadsFallThroughAndOnlyTheFirstReports) {
    // The first overload's argument list is tried after every later one.
    EXPECT_TRUE(run(R"(
        local parent, child = WyNode:node(), WyNode:node()
        parent:addChild(child)
        assert(parent:getChildren():count() == 1)
        local b = WyButton:button()
        b:setTitle("OK", "Arial", 12)
        b:setTitle("OK", "Arial", 12, colorRed())
    )"));
    // No overload matches: the error is the first one's (its empty third position), not the last
    // one's (a number at the third position).
    std::string text = failure("local n = WyNode:node() n:addChild(WyNode:node(), 'x')");
    EXPECT_NE(text.find("error in function 'addChild'."), std::string::npos) << text;
    // Positions count the self value as 1 and the child as 2, so 'x' is argument 3, where the
    // one-child overload expects the list to end.
    EXPECT_NE(text.find("argument #3 is 'string'; '[no object]' expected."), std::string::npos) << text;
}

TEST_F(ScriptInterfaceTest, ScriptInterface_ASurplusArgumentFailsTheCheckOfTheEmptyPosition) {
    struct Case {
        const char* call;
        const char* function;
        int position;
    };
    // The value before the colon takes position 1. stringWithInt(1, 2) called on WyString
    // therefore has its surplus 2 at position 3, while the global function colorWhite(1) has its
    // surplus at position 1.
    const Case cases[] = {
        {"LuaData:getSingleton(1)", "getSingleton", 2},
        {"LuaData:getSingleton():getDataTransStream(5)", "getDataTransStream", 2},
        {"colorWhite(1)", "colorWhite", 1},
        {"WyString:stringWithInt(1, 2)", "stringWithInt", 3},
        {"LuaReCall:getSingleton():setText('a', 'b')", "setText", 3},
        {"convertInt(1, 2)", "convertInt", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string text = failure(c.call);
        EXPECT_NE(text.find(std::string("error in function '") + c.function + "'."), std::string::npos) << text;
        EXPECT_NE(text.find("argument #" + std::to_string(c.position) + " is"), std::string::npos) << text;
        EXPECT_NE(text.find("'[no object]' expected"), std::string::npos) << text;
    }
}

TEST_F(ScriptInterfaceTest, ScriptInterface_NullSelfAndNilResults) {
    // Both globals outlive the chunk. The table "gone" has weak keys, so it records a function
    // without keeping it alive, and "data" goes on naming the LuaData object after C++ has purged
    // it.
    EXPECT_TRUE(run(R"(
        assert(LuaData:getSingleton():getDataTransStream() == nil)
        assert(WyNode:node():getChildByTag(99) == nil)
        gone = setmetatable({}, {__mode = "k"})
        data = LuaData:getSingleton()
    )"));
    LuaData::purgeSingleton();
    // The script's value of the purged object is null now.
    std::string text = failure("data:getDataTransStream()");
    EXPECT_NE(text.find("invalid 'self' in function 'getDataTransStream'"), std::string::npos) << text;
    // A handler taken from an argument is not kept by a call that fails on its self.
    text = failure(R"(
        local f = function() end
        gone[f] = true
        data:luaSetSelectorOnRecvData(f, LuaData_QUERY_VIPINFO)
    )");
    EXPECT_NE(text.find("invalid 'self' in function 'luaSetSelectorOnRecvData'"), std::string::npos) << text;
    // The local f ended with its chunk, so a reference left in the registry would be the one thing
    // still holding the function. An empty table after the collection shows that the failed call
    // took none or gave it back.
    EXPECT_TRUE(run("collectgarbage('collect') assert(next(gone) == nil, 'the handler is still held')"));
}

TEST_F(ScriptInterfaceTest, ScriptInterface_CopiesOutliveTheirSourceAndAreCollected) {
    DestroyCounter counter;
    // The results are kept in globals so that the next chunk can read them after the frame has
    // ended. substr(1) skips one character and gives "ello"; the label and the position are taken
    // from objects that the pool is about to free.
    EXPECT_TRUE(run(R"(
        local s = WyString:stringWithString("hello")
        part = s:substr(1)
        assert(tolua.type(part) == "WyString")
        local node = WyNode:node()
        node:setPosition(7, 8)
        label = WyCheckBox:boxWithDescribe("tick", "Arial", 12):getDescribe()
        where = getNodePostion(node)
    )"));
    // The factories' objects go with the frame's pool; the copies stay.
    scene2d::test::tick(0);
    EXPECT_TRUE(run(R"(
        assert(part:getData() == "ello" and part:length() == 4)
        assert(WyString:stringWithWyString(label):getData() == "tick")
        assert(where.x == 7 and where.y == 8)
    )"));
    // Counted after the tick, so the pool's own destructions are already in the number and the
    // collection below adds just the one copy.
    size_t before = s_destroyed;
    EXPECT_TRUE(run("part = nil collectgarbage('collect')"));
    EXPECT_EQ(s_destroyed, before + 1);  // the WyString copy, through its collector

    // Every type this binding copies frees its copies the way they were made, under both names.
    lua_State* L = m_lua->getLuaState();
    for (const char* type :
         {"Color4B", "Point", "Rect", "Size", "WyString", "WyEngine::WyString", "std::map<int,WyString>"}) {
        // Seven types under two names each make fourteen metatables to check.
        for (std::string name : {std::string(type), std::string("const ") + type}) {
            SCOPED_TRACE(name);
            luaL_getmetatable(L, name.c_str());
            // Fatal on purpose: lua_rawget below needs a table at this place of the stack.
            ASSERT_TRUE(lua_istable(L, -1));
            lua_pushstring(L, ".collector");
            // A raw read looks at this metatable alone, so a collector that would only be found
            // through a base type does not satisfy the check.
            lua_rawget(L, -2);
            EXPECT_TRUE(lua_iscfunction(L, -1));
            // Removes the collector and the metatable, which keeps the stack level from one name
            // to the next.
            lua_pop(L, 2);
        }
    }
}

// The value that getText returns can be held, passed on and collected, but its type name offers
// scripts no methods.
TEST_F(ScriptInterfaceTest, ScriptInterface_ANamespacedTypeHasNoOperations) {
    LuaReCall::getSingleton()->setText("abc");
    DestroyCounter counter;
    EXPECT_TRUE(run(R"(
        text = LuaReCall:getSingleton():getText()
        assert(tolua.type(text) == "WyEngine::WyString")
        assert(text.getData == nil and text.length == nil)
    )"));
    // Only a check against the same namespaced name takes it.
    std::string err = failure("WyString:stringWithWyString(text)");
    // The class table is argument 1, so the refused value is argument 2. The check compares
    // registered names, and the namespaced name does not pass for the plain one.
    EXPECT_NE(err.find("argument #2 is 'WyEngine::WyString'; 'const WyString' expected."), std::string::npos) << err;
    size_t before = s_destroyed;
    EXPECT_TRUE(run("text = nil collectgarbage('collect')"));
    EXPECT_EQ(s_destroyed, before + 1);  // the copy, released by the collector made for it
    // The singleton's own text survives the collection, so the script held a copy and not the
    // member itself.
    EXPECT_STREQ(LuaReCall::getSingleton()->getszText(), "abc");
}

TEST_F(ScriptInterfaceTest, ScriptInterface_StringOperationsDefaultsAndOutParameters) {
    // In "a,b,,c" the commas are at 1, 3 and 4, counted from zero: find gives 1, findlast gives 4,
    // and substr(2) starts at the b. Indexing with a number gives a character code, 97 for a and
    // 44 for a comma. Arguments that C++ takes by reference come back as extra results, as the 6
    // from deepCopy does.
    EXPECT_TRUE(run(R"(
        local s = WyString:stringWithString("a,b,,c")
        assert(s:substr(2):getData() == "b,,c")
        assert(s:find(WyString:stringWithString(",")) == 1)
        assert(s:findlast(WyString:stringWithString(",")) == 4)
        assert(s[0] == 97 and s:getChar(1) == 44)
        assert(s[".int"] ~= nil)
        local text, n = s:deepCopy(s)
        assert(text == "a,b,,c" and n == 6)
        local made, std = WyString:stringWithSTDString("xy")
        assert(made:getData() == "xy" and std == "xy")
        assert(tolua.type(s:split(WyString:stringWithString(","))) == "std::map<int,WyString>")
        local r, sheet = getItemTypeImage(0, 0)
        assert(tolua.type(r) == "Rect" and type(sheet) == "number")
        assert(_LTParser("no such key") == "no such key")
        assert(getDefaultFontName() == "Arial")
        local y, o = colorYellow(), colorOrange()
        assert(y.r == 247 and o.r == 247 and o.g == 213 and o.b == 76)
        local black = colorBlack()
        assert(black.r == 30 and black.g == 43 and black.b == 55 and black.a == 255)
        assert(colorWndBg().a == 160 and colorTransparent().a == 0)
        assert(convertInt(5) == convertInt(5))
    )"));
}

// The keys are consecutive numbers from 0 to 32 in the order listed, so a key inserted in the
// middle would shift all those after it. Lua's list starts at 1, hence i - 1: QUERY_VIPINFO is the
// 22nd name and has the value 21.
TEST_F(ScriptInterfaceTest, ScriptInterface_EnumLuaDataKeysArePublishedInOrder) {
    EXPECT_TRUE(run(R"(
        local names = {"ACTQUEST_TREE_OF_LIFE_EXP_ONCE", "ACTQUEST_TREE_OF_LIFE_EXP_TOTAL",
            "ACTQUEST_WEEKDAILY_LIST", "ACTQUEST_QUEST_FINDROAD", "ITEMSHOW_STORAGE_ITEMS_BEGIN",
            "ITEMSHOW_STORAGE_ITEMS_END", "ITEMACT_STORAGE_BAG_NUM", "ITEMACT_TIDYUP_STORAGE",
            "ITEMSHOW_EUDEQUIP", "ITEMACT_DROP", "SCRIPT_ADVANCE_MAGIC_VIEW", "SCRIPT_ADVANCE_MAGIC_QUERY",
            "SCRIPT_ADVANCE_MAGIC_OK", "SCRIPT_ADVANCE_UPDATE_POINT", "ACTION_DIANJIN_QUERY",
            "EUDEMONSHOW_OTHERFIGHTEUD_QUERY", "ACTQUEST_SHOWTARGET", "MSG_OPERATE_CALENDAR",
            "MSG_OPERATE_CALENDAR_SELECT", "MSG_OPERATE_CALENDAR_DETAIL", "ACTQUEST_TREVI_FOUNTAIN_QUERY",
            "QUERY_VIPINFO", "ACTQUEST_TREVI_FOUNTAIN_FINDROAD", "SCRIPT_AMEND_EMBLEMS",
            "SCRIPT_AMEND_EMBLEMS_DETAIL", "ACTQUEST_ESCORT_QUERYLIST", "EUDEMON_ACT_CHANGE_INFO",
            "EUDEMON_ACT_CHANGE_DETAIL", "SCRIPT_AMEND_EMBLEMS_GET", "MSG_LOGINGIFT_QUERY",
            "ACTQUEST_ACTIVEQUERY", "MSG_SHOP_EUDSELL", "EUDEMON_ACT_EUDSELL"}
        assert(#names == 33)
        for i, name in ipairs(names) do
            assert(_G["LuaData_" .. name] == i - 1, name)
        end
    )"));
}

TEST_F(ScriptInterfaceTest, ScriptInterface_ValuesComputedAtRegistration) {
    struct Case {
        float width, height, contentScale;
        int fontSize;
    };
    // 320 x 480 pixels is the smallest class (15 whatever the scale); 640 x 960 doubles the size.
    const Case cases[] = {
        {320, 480, 1, 15}, {320, 480, 2, 15}, {640, 960, 2, 30}, {640, 960, 1, 30}, {720, 1280, 1, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The globals checked here are computed while the bindings register, so every case needs a
        // new engine made after its own window exists. The old engine goes first.
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        scene2d::test::Harness::Options o;
        o.frameWidth = c.width;
        o.frameHeight = c.height;
        o.contentScale = c.contentScale;
        scene2d::test::Harness harness(o);
        install();
        scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
        // Works the size out a second time from the scale functions, to check the table's number
        // before comparing the script's global with it. For device types other than 6, the cast
        // drops the fraction of the product.
        int expected = c.fontSize;
        if (currentDeviceType() != 6)
            expected =
                static_cast<int>(15.0f * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor());
        EXPECT_EQ(expected, c.fontSize) << "device type " << currentDeviceType();
        EXPECT_TRUE(run("assert(gDefaultFontSize == " + std::to_string(c.fontSize) + ", gDefaultFontSize)"));
        // to_string writes six decimals, so a width of 320 puts 160.000000 into the chunk, which
        // Lua reads as the same number as 160.
        EXPECT_TRUE(run("assert(HALF_WIN_WIDTH == " + std::to_string(win.width * 0.5f) + ")"));
        EXPECT_TRUE(run("assert(HALF_WIN_HEIGHT == " + std::to_string(win.height * 0.5f) + ")"));
    }
}

TEST_F(ScriptInterfaceTest, LuaData_ScriptHandlerReadsTheStreamOnlyDuringItsRun) {
    // Each handler is stored under its own key and appends to a shared list, so the list shows
    // which one ran and in what order. "kept" lets the stream's script value escape from the run
    // on purpose.
    EXPECT_TRUE(run(R"(
        got, order = {}, {}
        local data = LuaData:getSingleton()
        data:luaSetSelectorOnRecvData(function()
            local s = LuaData:getSingleton():getDataTransStream()
            got[#got + 1] = s:readInt()
            order[#order + 1] = "vip"
            kept = s
        end, LuaData_QUERY_VIPINFO)
        data:luaSetSelectorOnRecvData(function()
            order[#order + 1] = "dianjin " .. LuaData:getSingleton():getDataTransStream():readInt()
        end, LuaData_ACTION_DIANJIN_QUERY)
    )"));
    auto first = stream({41, 42});
    auto second = stream({7});
    // The handler runs inside this call, so its results can be checked as soon as the call
    // returns.
    LuaData::getSingleton()->setDataTransStream(LuaData_QUERY_VIPINFO, first.get());
    LuaData::getSingleton()->setDataTransStream(LuaData_ACTION_DIANJIN_QUERY, second.get());
    // Two numbers make eight bytes and the handler read one of them. It therefore worked on this
    // very stream and not on a copy.
    EXPECT_EQ(first->remaining(), 4u);  // the handler's read advanced the feeder's stream
    EXPECT_TRUE(run(R"(
        assert(got[1] == 41)
        assert(order[1] == "vip" and order[2] == "dianjin 7", table.concat(order, ","))
        assert(LuaData:getSingleton():getDataTransStream() == nil)
    )"));
    // The stream kept past its run is refused, though the feeder still holds it.
    std::string text = failure("kept:readInt()");
    EXPECT_NE(text.find("invalid 'self' in function 'readInt'"), std::string::npos) << text;
    // Still four: the refused read failed on its self before it moved the stream's position.
    EXPECT_EQ(first->remaining(), 4u);
}

TEST_F(ScriptInterfaceTest, LuaData_ReplacedHandlerIsReleasedAndAPurgeWaitsForTheRun) {
    // Setting a second handler for key 3 must free the first. With both locals cleared, only
    // LuaData's reference can keep a function in the weak table, so one name has to remain. The
    // second handler purges the object that is running it, reads through the old value, and then
    // asks for the singleton again.
    EXPECT_TRUE(run(R"(
        gone = setmetatable({}, {__mode = "k"})
        local first = function() end
        gone[first] = "first"
        LuaData:getSingleton():luaSetSelectorOnRecvData(first, 3)
        local second = function()
            LuaData:purgeSingleton()
            -- still alive: the stream is readable through the value taken before
            seen = data:getDataTransStream():readInt()
            fresh = LuaData:getSingleton()
        end
        gone[second] = "second"
        data = LuaData:getSingleton()
        data:luaSetSelectorOnRecvData(second, 3)
        first, second = nil, nil
        collectgarbage("collect")
        local names = {}
        for _, name in pairs(gone) do names[#names + 1] = name end
        assert(#names == 1 and names[1] == "second", "the replaced handler is still held")
    )"));
    // Taken before the run, because the handler replaces the singleton and the static pointer will
    // then lead to the new instance.
    LuaData* old = LuaData::getSingleton();
    auto s = stream({5});
    old->setDataTransStream(3, s.get());
    // Comparing addresses is meaningful because the old instance has not been freed yet, so the
    // new one cannot have been given its memory.
    EXPECT_NE(LuaData::_singleton, old);
    scene2d::test::tick(0);  // a purge made during a script run frees the instance at the next frame
    // The values were recorded during the run. With the old instance freed, its reference to the
    // second handler must be gone as well, which leaves the weak table empty.
    EXPECT_TRUE(run(R"(
        assert(seen == 5)
        assert(fresh ~= nil and fresh ~= data)
        collectgarbage("collect")
        assert(next(gone) == nil, "the purged object kept its handler")
    )"));
    // "data" still holds the old instance's value, so it is refused even though a new singleton
    // exists.
    std::string text = failure("data:getDataTransStream()");
    EXPECT_NE(text.find("invalid 'self'"), std::string::npos) << text;
}

TEST_F(ScriptInterfaceTest, LuaReCall_ScriptSideRunsOnceAndKeepsThePayload) {
    // The handler counts its calls and keeps its argument in globals, where the chunk below can
    // check them.
    int h = handler("return function(code) calls = (calls or 0) + 1 last = code end");
    LuaReCall::getSingleton()->luasetSelector(h);
    // The second reCall finds no handler, because the first one used it up, while the numbers and
    // the text stay readable. getuID gives 4294967295 back as -1, the same 32 bits read as signed.
    // A nil text and a missing one both store the empty string.
    EXPECT_TRUE(run(R"(
        local r = LuaReCall:getSingleton()
        r:setnID(-3)
        r:setuID(4294967295)
        r:setText("pet")
        r:reCall()
        r:reCall()
        assert(calls == 1 and last == 0)
        assert(r:getnID() == -3 and r:getuID() == -1 and r:getszText() == "pet")
        r:setText(nil)
        assert(r:getszText() == "")
        r:setText("x")
        r:setText()
        assert(r:getszText() == "")
    )"));
    // The field itself keeps the full unsigned value; only the script's getter shows it as
    // negative.
    EXPECT_EQ(LuaReCall::getSingleton()->uID, 0xFFFFFFFFu);
    // After its single run the function's registry reference has been released, so the engine no
    // longer knows the number as a handler.
    EXPECT_FALSE(m_lua->isFunctionHandler(h));
}

TEST_F(ScriptInterfaceTest, ScriptInterface_PurgingTheShownIndicatorTakesItOffTheScene) {
    auto* scene = WyEngine::WyBaseScene::scene();
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    DestroyCounter counter;
    EXPECT_TRUE(run(R"(
        busy = WyActivityIndicator:getSingleton()
        busy:show()
    )"));
    // The raw pointer is taken before the purge and may be read until the tick below, since the
    // instance lives on until the next frame. The checks on it therefore have to come before that
    // tick.
    WyEngine::WyActivityIndicator* shown = WyEngine::WyActivityIndicator::_singleton;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isShown());
    EXPECT_TRUE(run("WyActivityIndicator:purgeSingleton()"));
    EXPECT_EQ(WyEngine::WyActivityIndicator::_singleton, nullptr);
    EXPECT_FALSE(shown->isShown());
    EXPECT_EQ(shown->getParent(), nullptr);
    scene2d::test::tick(0);  // a purge made during a script run frees the instance at the next frame
    // A lower bound, because the indicator may take other engine objects with it.
    EXPECT_GE(s_destroyed, 1u);
    std::string text = failure("busy:show()");
    EXPECT_NE(text.find("invalid 'self' in function 'show'"), std::string::npos) << text;
}

TEST_F(ScriptInterfaceTest, ScriptInterface_GlobalsReachTheShellNatives) {
    // Before the preload has ended, returning to the main menu finishes the update step instead.
    // The end of the update step shows as the host's update call.
    const auto updateCalls = [] {
        int n = 0;
        // Adds one for each recorded call that has both this name and this kind; the condition
        // counts as 0 or 1.
        for (const auto& call : host::HostBridge::instance().calls())
            n += call.name == "upDateApk" && call.kind == host::HostBridge::Call::CallVoid;
        return n;
    };
    // Selects the branch taken before the preload is over. The recorded calls are cleared next, so
    // the count starts from zero.
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(false);
    host::HostBridge::instance().clearCalls();
    EXPECT_TRUE(run("returnMainMenu(WyString:stringWithString('net disconnect'))"));
    EXPECT_EQ(updateCalls(), 0);  // called during a script run: at the next frame
    scene2d::test::tick(0);
    EXPECT_EQ(updateCalls(), 1);
    // Drops the instance whose preload flag was changed above, so later tests do not inherit it.
    UpdateProcessor::purgeInstance();
    // The function wants a WyString object; a plain Lua string is not converted to one and fails
    // the argument check.
    std::string text = failure("returnMainMenu('plain text')");
    EXPECT_NE(text.find("error in function 'returnMainMenu'."), std::string::npos) << text;

    // strIndexOf counts from zero, so "ca" is found in "abcabc" at 2, and an empty search text
    // gives -1, where Lua's own string.find would report a match. cutDownText(2, "hello") keeps
    // the first two characters. setPoint undoes getPoint, so the point comes back as 10, 20.
    EXPECT_TRUE(run(R"(
        assert(strIndexOf("abcabc", "ca") == 2 and strIndexOf("abc", "") == -1)
        local cut = cutDownText(2, "hello")
        assert(tolua.type(cut) == "WyString" and cut:getData() == "he")
        assert(tolua.type(getRaceStr(0)) == "WyString")
        local p = setPoint(getPoint(Point(10, 20)))
        assert(p.x == 10 and p.y == 20)
        local r = ImagePointer(30301010, 0)
        assert(tolua.type(r) == "Rect")
        assert(isAndroid() == true or isAndroid() == false)
    )"));

    // Has to exist before the call: it records the exit code, and the test goes on to check that
    // it is 0.
    host::test::ExitRecorder exits;
    EXPECT_TRUE(run("exitGame()"));
    EXPECT_EQ(exits.codes(), std::vector<int>{0});
}

TEST_F(ScriptInterfaceTest, ScriptInterface_AValueWhoseObjectIsGoneIsRefusedLikeNil) {
    // The factory's string goes with the frame's pool; the script's value of it is then empty.
    EXPECT_TRUE(run("stale = WyString:stringWithString('gone')"));
    scene2d::test::tick(0);
    // The same stale value is passed to a class function, a global function and a method of a live
    // object.
    for (const char* call : {"WyString:stringWithWyString(stale)", "returnMainMenu(stale)",
                             "WyString:stringWithString('x'):append(stale)"}) {
        SCOPED_TRACE(call);
        std::string text = failure(call);
        // The script's value still carries its type name although the object behind it is gone.
        // The text therefore names 'WyString' as what was given and asks for a 'value', unlike the
        // message for a wrong type.
        EXPECT_NE(text.find("is 'WyString'; 'value' expected."), std::string::npos) << text;
    }
}

TEST_F(ScriptInterfaceTest, ScriptInterface_ServerLineKeepsTheLowEightBits) {
    struct Case {
        const char* value;
        int stored;
    };
    // The fraction is dropped first and then the value is taken modulo 256: 300 - 256 = 44, -200 +
    // 256 = 56, -1 + 256 = 255, and 44.9 becomes 44.
    const Case cases[] = {{"7", 7}, {"255", 255}, {"300", 44}, {"256", 0}, {"-1", 255}, {"-200", 56}, {"44.9", 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(run(std::string("MapLayer.serverLine = ") + c.value));
        EXPECT_EQ(MapLayer::serverLine, c.stored);
        EXPECT_TRUE(run("assert(MapLayer.serverLine == " + std::to_string(c.stored) + ")"));
    }
    // Written from C++ to show that the script reads the static itself and not a value remembered
    // from its last assignment.
    MapLayer::serverLine = 9;
    EXPECT_TRUE(run("assert(MapLayer.serverLine == 9)"));
    std::string text = failure("MapLayer.serverLine = 'two'");
    EXPECT_NE(text.find("invalid type in variable assignment."), std::string::npos) << text;
    // A refused assignment leaves the previous value in place.
    EXPECT_EQ(MapLayer::serverLine, 9);
    // The field is static and outlives the fixture, so it is put back to zero for the tests that
    // follow.
    MapLayer::serverLine = 0;
}

TEST_F(ScriptInterfaceTest, ScriptInterface_InitializationAndFinalizationWaitForTheNextFrame) {
    gametest::resetGameSingletons();
    // Replaces the engine made by SetUp, so the script starts from a new state after the game's
    // singletons were reset.
    install();
    // finalization() calls the global Lua function defined here, so the list gets one entry each
    // time the deferred call really runs.
    EXPECT_TRUE(run(R"(
        order = {}
        function setMainInterfaceFindRoadFirst() order[#order + 1] = "finalization" end
        initialization()
    )"));
    // Called during a script run: nothing yet.
    EXPECT_EQ(WyMsgRecive::_singleton, nullptr);
    EXPECT_EQ(pendingDeferredCalls(), 1);
    scene2d::test::tick(0);
    EXPECT_EQ(pendingDeferredCalls(), 0);
    ASSERT_NE(WyMsgRecive::_singleton, nullptr);

    // Both in one run: once each, in call order (the receiver is made again after it went).
    EXPECT_TRUE(run("finalization() initialization()"));
    // Two separate entries: the second request neither replaces the first nor merges with it.
    EXPECT_EQ(pendingDeferredCalls(), 2);
    scene2d::test::tick(0);
    EXPECT_NE(WyMsgRecive::_singleton, nullptr);
    // One entry means that finalization ran once and that neither initialization called the
    // function.
    EXPECT_TRUE(run("assert(#order == 1 and order[1] == 'finalization')"));
    gametest::resetGameSingletons();
}

TEST_F(ScriptInterfaceTest, ScriptInterface_ShellHelpersReachTheRunningScene) {
    widgets_test::useResourceTree(m_harness.tempRoot());
    auto* scene = WyEngine::WyBaseScene::scene();
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    // Recording is switched on before the chunk, so the packets its last two calls send can be
    // inspected below.
    WyNetProbe::setRecording(true);
    // Tag 5 belongs to no window controller: looking it up gives nil, and removing it does nothing
    // and raises no error.
    EXPECT_TRUE(run(R"(
        local nav = getCurentSceneNavigationController()
        assert(nav ~= nil and nav == WyBaseScene:getRunningScene():getNavigationController())
        assert(getCurentSceneTopWindowController() == nil)
        assert(getCurentSceneWindowController(5) == nil)
        removeCurentSceneWindowController(5)
        showMessage("saved")
        showMessageAutoCloseAfterDelay("later", 1.5)
        sendActionPacket(137, 1001, 3, 4, 1, 99)
        fastGateFunction(321)
    )"));
    // One child for each of the two messages shown.
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), 2);
    std::vector<WySentMessage> sent = WyNetProbe::sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 1010);
    ASSERT_EQ(sent[0].fields.size(), 7u);
    // The script passes the action first, but in the message it is the last of the seven fields,
    // so 137 is found at index 6.
    EXPECT_EQ(sent[0].fields[6].number, 137);
    EXPECT_EQ(sent[1].id, 1183);
    std::string text = failure("removeCurentSceneWindowController('x')");
    EXPECT_NE(text.find("error in function 'removeCurentSceneWindowController'."), std::string::npos) << text;
    // The probe's switch and its list are static, so both are reset here to keep them out of later
    // tests.
    WyNetProbe::setRecording(false);
    WyNetProbe::clear();
}

TEST_F(ScriptInterfaceTest, ScriptInterface_LoginMessageIdsAreNumbers) {
    // Twelve names share ten numbers: 1052 and 1090 each stand under two. Lua's == does not
    // convert between strings and numbers, so an id published as a string would fail.
    EXPECT_TRUE(run(R"(
        local ids = {_MSG_REGISTER = 1001, _MSG_CONNECT = 1052, _MSG_LOGINBACK = 1052, _MSG_CONNECT_EX = 1055,
                     _MSG_FASTLOGIN = 1067, _MSG_FASTGAME = 1068, _MSG_SERVER_IIST = 1073, _MSG_ROLEINFO = 1080,
                     _MSG_LOGIN_GAME = 1081, _MSG_TEST_PLAY_RES = 1082, _MSG_ACCOUNTNEW = 1090, _MSG_LOGIN_NEW = 1090}
        for name, id in pairs(ids) do assert(_G[name] == id, name) end
    )"));
}

TEST_F(ScriptInterfaceTest, ScriptInterface_HeroAnswersScriptsWithItsPlayerBase) {
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::scene();
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    // Reads a hero that no server message has filled yet. 2097216 is 2097152 + 64, that is bits 21
    // and 6; with it set, the hero answers both as team leader and as team member, where the
    // initial 0 gave no membership. The guide is recognised by tag 8192 on the scene's UI node,
    // present after showGuide and absent after reGuideValue.
    EXPECT_TRUE(run(R"(
        local hero = Hero:getSingleton()
        assert(hero:getID() == -1 and hero:getLevel() == 255 and hero:getVipLevel() == -1)
        assert(hero:getMoney() == 4294967295 and hero:getHeroName() ~= nil)
        assert(hero:isInCopyMap() == false and hero:getGuideValue() == -1)
        assert(hero:isATeamMember() == false and hero:getKeepEfect() == 0)
        hero:setKeepEfect(2097216)
        assert(hero:iSATeamLeader() and hero:isATeamMember())
        -- without its text the guide shows the default one
        local target = WyNode:node()
        hero:showGuide(1, target)
        assert(WyBaseScene:getRunningScene():getUINode():getChildByTag(8192) ~= nil)
        hero:reGuideValue()
        assert(WyBaseScene:getRunningScene():getUINode():getChildByTag(8192) == nil)
        local p = hero:getPrePoint()
        assert(p.x == 0 and p.y == 0)
    )"));
    // TearDown does not touch the hero, so the instance changed here is removed by the test
    // itself.
    Hero::replaceSingleton(nullptr);
}
