// Scripts reach window files and tag paths through WyFunction and window controllers through the
// factory, on a real Lua engine with the game's registration.
#include <gtest/gtest.h>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/WyNode.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"

using WyEngine::WyNode;

namespace {

class WyFunctionScriptTest : public widgets_test::WidgetsTest {
protected:
    // The base fixture is set up before the engine is created with the game's bindings and handed
    // to the manager. A failed ASSERT here keeps the test body from running, so tests can use
    // m_lua without checking it.
    void SetUp() override {
        WidgetsTest::SetUp();
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    // Undoes SetUp in reverse: the engine goes first, then the two singletons that scripts
    // reached, then the base fixture. m_lua must not be used once the manager has dropped the
    // engine.
    void TearDown() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        UIEditorParser::purgeSingleton();
        ControllerFactory::purgeSingleton();
        WidgetsTest::TearDown();
    }
    ::testing::AssertionResult run(const std::string& chunk) {
        // The log is emptied first so that its last line, used as the failure message below,
        // belongs to this chunk.
        scene2d::clearLog();
        // runString gives 1 when the chunk ran through. A failed Lua assert ends the chunk, so one
        // result covers all the asserts in it.
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }
    // Returns the new node so that calls can be nested: child(child(window, 12), 4) makes the path
    // 12-4 below the window.
    static WyNode* child(WyNode* parent, int tag) {
        WyNode* n = WyNode::node();
        n->setTag(tag);
        parent->addChild(n);
        return n;
    }

    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};

}  // namespace

TEST_F(WyFunctionScriptTest, ScriptsFollowTagPaths) {
    WyNode* window = child(ui(), 3000);
    // The position marks this very node, so the script can tell it from another one with tag 4.
    child(child(window, 12), 4)->setPosition(7, 9);
    // A path is the tags from the UI node down, joined by '-'; with a parent given, it starts at
    // the parent's children, so "12-4" from window 3000 is the same leaf as "3000-12-4".
    // getUiIdlist is the way back from node to path. A step that does not exist gives nil, not the
    // last node reached.
    EXPECT_TRUE(run(R"(
        local leaf = WyFunction:getUiNodeByIdlist("3000-12-4")
        assert(leaf ~= nil and leaf:getTag() == 4, "found by path")
        assert(leaf:getPosition().x == 7, "the node itself")
        local path = WyFunction:getUiIdlist(leaf)
        assert(path:getData() == "3000-12-4", "path " .. path:getData())
        local window = WyFunction:getUiNodeByIdlist("3000")
        assert(WyFunction:getUiNodeByIdlistAndParent("12-4", window):getTag() == 4, "from a parent")
        assert(WyFunction:getUiNodeByIdlistAndParent("12-5", window) == nil, "missing step")
        assert(WyFunction:getUiNodeByIdlist("3000-99") == nil, "missing child")
    )"));
}

TEST_F(WyFunctionScriptTest, MissingWindowFilesGiveNil) {
    // Number 0, unknown windows and files, and a name that leaves the writable directory must all
    // come back as nil. A script error would fail the run too, so scripts can rely on a plain nil
    // test.
    EXPECT_TRUE(run(R"(
        assert(WyFunction:getUiById(0) == nil)
        assert(WyFunction:getUiById(424242) == nil)
        assert(WyFunction:getUiByZipAndId(3000, 0) == nil)
        assert(WyFunction:getUiByZipAndId(424242, 1) == nil)
        assert(WyFunction:getUiByName("../ui/3000/3000.ui") == nil)
        assert(WyFunction:getUiByName("ui/none.ui") == nil)
    )"));
}

TEST_F(WyFunctionScriptTest, ScriptsAskTheFactoryForControllers) {
    // Tag 1047 yields a controller and 3001 yields nil, so callers must check the result. Purging
    // does not end the factory's use: the next getSingleton call makes a new instance, which can
    // generate controllers again.
    EXPECT_TRUE(run(R"(
        local factory = ControllerFactory:getSingleton()
        assert(factory == ControllerFactory:getSingleton(), "one instance")
        local c = factory:generateControllerByTag(1047)
        assert(c ~= nil, "a plain controller")
        assert(factory:generateControllerByTag(3001) == nil, "no class for the tag")
        ControllerFactory:purgeSingleton()
        assert(ControllerFactory:getSingleton():generateControllerByTag(4650) ~= nil, "a new instance")
    )"));
}

TEST_F(WyFunctionScriptTest, ScriptsBuildShippedWindowsThroughTheirOwnParser) {
    WyNode* window = child(ui(), 3000);
    // This hand-made branch gives "3000-12-4" something to find in the scene; the windows the
    // parser builds below are not added to it.
    child(child(window, 12), 4);
    // One number names both window and file, so 3600 means file 3600 of window 3600. The cell
    // numbers fit pages of 20 cells: 17 is on page 0, 20 is past the only page, and 41 is on page
    // 2 once the table has three pages. The purge must leave the parser held in shared usable. At
    // the end, a parser owned by Lua loses its last reference, and the forced collection destroys
    // it while the test is still running.
    EXPECT_TRUE(run(R"(
        local parser = UIEditorParser()
        local login = parser:getUIWithFile(3600)
        assert(login ~= nil and login:getTag() == 3600, "file 3600 of window 3600")
        assert(parser:getNodeByID("2", login):getTag() == 2, "a node from the built root")
        local item = parser:getUIWithFile(100, 101)
        assert(item ~= nil and item:getTag() == 101, "a sub-file by window and number")
        assert(parser:getUIWithFile(3000, 0) == nil, "file 0 names no file")
        assert(parser:getNodeByID("3000-12-4"):getTag() == 4, "from the scene's UI node")
        local shared = UIEditorParser:getSingleton()
        assert(shared == UIEditorParser:getSingleton(), "one shared parser")
        UIEditorParser:purgeSingleton()
        assert(shared:getUIWithFile(3600) ~= nil, "a purged parser a script holds still works")
        local grid = parser:getUIWithFile(100)
        local cells = tolua.cast(parser:getNodeByID("3", grid), "WyTableBox")
        local button = getTableBoxCellNode(cells, 17, "101")
        assert(button ~= nil and button:getTag() == 101, "the button of cell 17 on page 0")
        assert(getTableBoxCellNode(cells, 20, "101") == nil, "past the last page")
        resetTableBoxPageCount(cells, 3, "100-101")
        assert(getTableBoxCellNode(cells, 41, "101") ~= nil, "a page added from the file")
        local collected = UIEditorParser:new_local()
        assert(collected:getUIWithFile(3600) ~= nil)
        collected = nil
        collectgarbage("collect")
    )"));
}
