// What a script can do to the published operations that it should not be able to break: casts
// checked by run-time class, references into objects that go, deletes of objects the script does
// not own, link records, bytes of a string and the string helpers' bounds.
#include <gtest/gtest.h>

#include <string>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyText.h"
#include "Script/LuaReCall.h"
#include "ScriptStateTest.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "tolua++.h"

namespace {

// Both helpers run a chunk in the fixture's Lua state: run for chunks that must succeed, failure
// for chunks that must raise an error. Globals set by one chunk stay for the next within a test,
// which is how values are carried across a frame; locals end with their chunk.
class BindingSafety : public ScriptStateTest {
protected:
    ::testing::AssertionResult run(const std::string& chunk) {
        // Cleared first, so the last line in the log belongs to this chunk and can serve as the
        // failure text.
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    std::string failure(const std::string& chunk) {
        scene2d::clearLog();
        // A chunk that runs through gives a text without the expected error, so the caller's
        // search fails and prints it.
        if (m_lua->runString(chunk) == 1) return "(no error)";
        const auto lines = scene2d::recentLogLines();
        return lines.empty() ? "(no log line)" : lines.back();
    }
};

// Each row makes a node, marks it with tag 77 and casts it; the tag shows that the cast gives back
// the same object. A plain node and nil must both come back as nil.
TEST_F(BindingSafety, WyTypeCast_GivesTheNodeOnlyUnderAClassItHas) {
    struct Case {
        const char* cast;
        const char* make;  // a node of the target class (or of one derived from it)
        const char* type;  // what the cast result is typed
    };
    // The type need not match the cast's name: castNodeToWindow is tried with a WyMessageBox,
    // which must keep its own class.
    const Case cases[] = {
        {"castNodeToAnimationNode", "WyAnimationNode:node()", "WyAnimationNode"},
        {"castNodeToButton", "WyButton:button()", "WyButton"},
        {"castNodeToDragNode", "WyDragNode:node()", "WyDragNode"},
        {"castNodeToEdit", "WyEdit:edit()", "WyEdit"},
        {"castNodeToLabel", "WyLabel:labelWithStringFont('a', 'Arial', 12)", "WyLabel"},
        {"castNodeToListBox", "WyListBox:boxWithWidthHeight(40, 40)", "WyListBox"},
        {"castNodeToMultiPage", "WyMultiPage:pageWithType(0)", "WyMultiPage"},
        {"castNodeToPageScrollBox", "WyTableBox:boxWithWidthHeight(40, 40)", "WyTableBox"},
        {"castNodeToTable", "WyTable:table()", "WyTable"},
        {"castNodeToTableBox", "WyTableBox:boxWithWidthHeight(40, 40)", "WyTableBox"},
        {"castNodeToTextBox", "WyTextBox:boxWithWidthHeight(40, 40)", "WyTextBox"},
        {"castNodeToWindow", "WyMessageBox:boxWithContent('hi')", "WyMessageBox"},
        {"castNodeToCheckBox", "WyCheckBox:box()", "WyCheckBox"},
        {"castNodeToMessageBox", "WyMessageBox:boxWithContent('hi')", "WyMessageBox"},
        {"castNodeToProgressBar", "WyProgressBar:barWithType(0)", "WyProgressBar"},
        {"castNodeToRadioButton", "WyRadioButton:button()", "WyRadioButton"},
        {"castNodeToRadioGroup", "WyRadioGroup:group()", "WyRadioGroup"},
    };
    // "castNodeTo" has ten letters, so string.sub from 11 leaves the class part: castNodeToLabel
    // gives "Label" and then "WyLabel". The type check accepts that name or the row's type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cast);
        // Seen first as a plain node, the object keeps its own class when cast back.
        EXPECT_TRUE(run(std::string("local n = ") + c.make + R"(
            assert(n, 'made')
            n:setTag(77)
            local plain = WyNode:node()
            local got = WyTypeCast:)" +
                        c.cast + R"((n)
            assert(got and got:getTag() == 77, 'the node itself')
            local t = tolua.type(got)
            assert(t == ')" +
                        c.type + R"(' or 'Wy' .. string.sub(')" + c.cast + R"(', 11) == t, t)
            assert(WyTypeCast:)" +
                        c.cast + R"((plain) == nil, 'a plain node is none of them')
            assert(WyTypeCast:)" +
                        c.cast + R"((nil) == nil)
            assert(tolua.type(plain) == 'WyNode')
        )"));
    }
    // Another class is refused and the value keeps the type every reference to it shares.
    EXPECT_TRUE(run(R"(
        local b = WyButton:button()
        assert(WyTypeCast:castNodeToLabel(b) == nil and WyTypeCast:castNodeToImage(b) == nil)
        assert(WyTypeCast:castNodeToPageHint(b) == nil and WyTypeCast:castNodeToTable(b) == nil)
        assert(tolua.type(b) == 'WyButton')
        b:setUnderlineVisibled(true)
        -- a table is a node by its record, not a drag node; a scroll tip is no node to scripts
        assert(WyTypeCast:castNodeToDragNode(WyTable:table()) == nil)
        assert(not pcall(WyTypeCast.castNodeToLabel, WyTypeCast, WyEngine.WyScrollTip:new_local()))
    )"));
}

// The references are taken before setPosition, so reading 3 and 4 afterwards shows that they look
// into the node and hold no copy. They are globals because they must outlast both the chunk and
// the node.
TEST_F(BindingSafety, MemberReferences_FollowTheObjectAndGoWithIt) {
    EXPECT_TRUE(run(R"(
        node = WyNode:node()
        pos = node:getPosition()
        size = node:getContentSize()
        assert(tolua.type(pos) == 'const Point' and tolua.type(size) == 'const Size')
        node:setPosition(3, 4)
        assert(pos.x == 3 and pos.y == 4, 'the reference reads the member')
        colour = node:getBackgroundColor()
        assert(tolua.type(colour) == 'const Color4B')
        node = nil
    )"));
    scene2d::test::tick(0);  // the node was never kept: it goes with the frame's pool
    // pos is still a Lua value, but its node is gone; the read must end in a Lua error and not
    // touch freed memory.
    std::string text = failure("return pos.x");
    EXPECT_NE(text.find("invalid 'self'"), std::string::npos) << text;
    // A second member is read because each reference into the node has to become invalid, not just
    // the first.
    text = failure("return colour.r");
    EXPECT_NE(text.find("invalid 'self'"), std::string::npos) << text;
}

// Goes through the kinds of ownership. For the factory's node, retain makes the count 2, delete
// must leave it at 2, and release takes back the script's own retain. Objects from new_local
// belong to the collector, so an explicit delete must also cancel the later collection.
TEST_F(BindingSafety, Delete_GivesBackOnlyTheScriptsOwnReferenceAndOnce) {
    EXPECT_TRUE(run(R"(
        -- made by the script: given back once; the value is then empty
        local made = WyDigitNode:new()
        made:delete()
        local ok, err = pcall(made.delete, made)
        assert(not ok and string.find(err, "invalid 'self' in function 'delete'"), err)
        -- a factory's node and a native list are not the script's to give back
        factory = WyDigitNode:getDigitNode("12", colorRed())
        factory:retain()
        factory:delete()
        assert(factory:getRefCount() == 2, factory:getRefCount())
        factory:release()
        list = createStringList("a-b", 1, "title")
        assert(list)
        list:delete()
        list:retain()
        local owned = WyDigitNode:new_local()
        owned:delete()
        owned = nil
        local parser = UIEditorParser:new_local()
        parser = nil
    )"));
    scene2d::test::tick(0);
    // Lua runs a userdata's finalizer in one cycle and frees its memory in a later one, hence two
    // collections.
    EXPECT_TRUE(run("collectgarbage('collect') collectgarbage('collect')"));  // nothing freed twice
    // The list outlived the frame through the script's retain, since its delete had no effect;
    // this release balances that retain.
    EXPECT_TRUE(run("assert(list:getRefCount() >= 1) list:release() list = nil"));
}

// Out-of-range indexes read as 0, and lengths are cut to what the string holds: 10 for "abc" gives
// "abc", -3 gives an empty string.
TEST_F(BindingSafety, WyString_BytesBoundsAndCopies) {
    // "\200" is a decimal escape for byte 200, which a signed char would give as -56. Index
    // 4294967296 is 2^32; cut to 32 bits it would become 0 and wrongly read 200. deepCopy returns
    // all 11 bytes despite the length 2, and must not write into the literal, because Lua shares
    // equal short strings.
    EXPECT_TRUE(run(R"(
        local s = WyString:stringWithString("\200A")
        assert(s[0] == 200 and s[1] == 65, s[0])
        assert(s[2] == 0 and s[-1] == 0 and s[4294967296] == 0)
        assert(s:getChar(0) == 200 and s:getChar(9) == 0)
        assert(WyString:stringWithStringLength("abc", 10):getData() == "abc")
        assert(WyString:stringWithStringLength("abc", -3):getData() == "")
        assert(WyString:stringWithStringLength("abc", 2):getData() == "ab")
        assert(WyString:stringWithStringLength(nil, 4):getData() == "")
        local text, n = s:deepCopy(WyString:stringWithString("hi"))
        assert(text == "hi" and n == 2)
        local literal = "kept"
        text, n = s:deepCopy(WyString:stringWithString("longer text"), literal, 2)
        assert(text == "longer text" and n == 11 and literal == "kept")
        local made, std = WyString:stringWithSTDString("std")
        assert(made:getData() == "std" and std == "std")
    )"));
}

// Light user data is a bare pointer, so the length of 4096 that the script passes cannot be
// checked against anything; the buttons must then store no data.
TEST_F(BindingSafety, LinkButtons_ReadNoMoreThanTheUserDataHolds) {
    scene2d::RefPtr<WyEngine::WyText> text(WyEngine::WyText::textWithWidth(300));
    ASSERT_TRUE(text);
    lua_State* L = m_lua->getLuaState();
    // Hands the same native object to the script, so that the children added there can be
    // inspected from here.
    tolua_pushusertype(L, text.get(), "WyText");
    lua_setglobal(L, "text");
    // The buffer really has 4096 bytes, so even a copy of the claimed length would stay inside it,
    // and the test judges by the stored size.
    static char outside[4096];
    lua_pushlightuserdata(L, outside);
    lua_setglobal(L, "light");
    EXPECT_TRUE(run(R"(
        text:addTextButton("light", colorRed(), light, 4096)
        text:addImageButton("img/none.png", light, 4096)
    )"));
    scene2d::NodeArray* children = text->getChildren();
    ASSERT_TRUE(children);
    for (int i = 0; i < children->count(); ++i) {
        auto* child = dynamic_cast<WyEngine::WyNode*>(children->at(i));
        if (!child) continue;
        void* data = nullptr;
        unsigned size = 0;
        child->getScriptContent(&data, size);
        EXPECT_EQ(size, 0u) << "light user data has no length to copy within";
    }
}

scene2d::Ref* s_watched = nullptr;
size_t s_destroyed = 0;
// The hook is a plain function and cannot capture, so the watched object is kept at file level.
// The comparison adds 1 for that object and 0 for any other.
void countDestroyed(scene2d::Ref* object) { s_destroyed += object == s_watched; }

// The handler purges the singleton while reCall is still running on it, so the old object must
// live until the next frame although a new one has already taken its place.
TEST_F(BindingSafety, PurgeSingleton_InsideANativeCallersHandlerLeavesTheCallerOnALiveObject) {
    LuaReCall* recall = LuaReCall::getSingleton();
    lua_State* L = m_lua->getLuaState();
    // The chunk returns the handler: lua_call leaves it on the stack, and luaL_ref pops it into
    // the registry and gives the number that luasetSelector takes.
    ASSERT_EQ(luaL_loadstring(L, R"(return function()
        LuaReCall:purgeSingleton()
        fresh = LuaReCall:getSingleton()
    end)"),
              0);
    lua_call(L, 0, 1);
    recall->luasetSelector(luaL_ref(L, LUA_REGISTRYINDEX));
    s_watched = recall;
    s_destroyed = 0;
    scene2d::addRefDestroyHook(countDestroyed);
    // reCall goes on after the handler (it releases the handler on itself) on a live object; the
    // instance is freed at the next frame.
    recall->reCall();
    EXPECT_EQ(s_destroyed, 0u);
    // Reads the pointer directly, as getSingleton could create an instance. The old object is
    // still alive here, so a new one cannot have the same address.
    EXPECT_NE(LuaReCall::_singleton, recall) << "the shared pointer went at once";
    // From here on recall points to a freed object and may only be compared.
    scene2d::test::tick(0);
    EXPECT_EQ(s_destroyed, 1u);
    EXPECT_TRUE(run("assert(fresh ~= nil) fresh:setText('new')"));
    // Text set through the script's fresh is read back natively, which shows that both sides use
    // the same new instance.
    EXPECT_EQ(std::string(LuaReCall::getSingleton()->getszText()), "new");
    // The hook is removed so that it does not count in later tests, and the purge drops the
    // instance that the handler made.
    scene2d::removeRefDestroyHook(countDestroyed);
    LuaReCall::purgeSingleton();
}

}  // namespace
