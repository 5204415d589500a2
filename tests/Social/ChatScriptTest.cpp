// The script bindings of the chat processor and the link detail view, driven from real Lua.
#include <gtest/gtest.h>

#include <string>

#include "AppDelegate.h"
#include "ChatTestSupport.h"
#include "Game/src/WyTextBox.h"
#include "Social/ChatView.h"
#include "World/ControllerFactory.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "tolua++.h"

namespace {

// Runs Lua chunks against the application's real bindings, with the game scene and a fresh chat
// cache underneath. SetUp installs the engine, and a test then hands C++ strings or objects to Lua
// as globals before it runs a chunk. Lua asserts check results inside the chunk, while the C++
// code afterwards checks what reached the cache, the view and the list of sent messages.
class ChatScript : public ::testing::Test {
protected:
    void SetUp() override {
        lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    }
    // Google Test calls this before it destroys the members, so the engine is removed while the
    // scene in f still exists.
    void TearDown() override { scene2d::ScriptEngineManager::getInstance()->removeScriptEngine(); }

    ::testing::AssertionResult run(const std::string& chunk) {
        // Emptying the log first means the last line reported on failure belongs to this chunk. A
        // result of 1 is success; a Lua assert that fails gives another value.
        scene2d::clearLog();
        if (lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    chattest::ChatFixture f;
    scene2d::LuaEngine* lua = nullptr;
};

}  // namespace

TEST_F(ChatScript, ScriptsSendFileAndBuildHeads) {
    const std::string expected =
        std::string("*3*Rook") + chattest::text("toward") + chattest::text("all us") + chattest::text("colon");
    // The expected head is built from the language table in C++ and passed as a global, so the
    // chunk holds no translated text.
    lua_pushstring(lua->getLuaState(), expected.c_str());
    lua_setglobal(lua->getLuaState(), "expected");
    EXPECT_TRUE(run(R"(
        local chat = ChatProcessor:getSingleton()
        assert(chat == ChatProcessor:getSingleton())
        assert(not chat:isChating())
        chat:sendTalkPacket(2001, WyString:stringWithString("hi"), WyString:stringWithString("GM"), WyString:stringWithString("Hero"))
        chat:addMessage(3, "a guild line")
        local head = chat:getChatStr(6, WyString:stringWithString("Rook"), WyString:stringWithString(""), false, false)
        assert(head:getData() == expected)
        chat:talkToFriend("Rook")
        chat:sendMessageToFriendAndShow("Rook")
        chat:pushChatController()
    )"));
    const auto sent = roletest::sentWithId(1004);
    // Only sendTalkPacket accounts for a 1004; the friend calls and the opening of the window
    // later in the chunk must add none.
    ASSERT_EQ(sent.size(), 1u);
    // The chunk passes 2001 with GM as the target, and the message goes out with 2026 as its
    // second number.
    EXPECT_EQ(roletest::numbers(sent[0])[1], 2026);
    ASSERT_EQ(chattest::ChatFixture::cache()->channelLines[3].size(), 1u);
    EXPECT_EQ(chattest::ChatFixture::cache()->channelLines[3][0], "a guild line");
}

TEST_F(ChatScript, ScriptsFillTheDetailView) {
    auto* view = dynamic_cast<ChatView*>(ControllerFactory::getSingleton()->generateControllerByTag(4750));
    ASSERT_NE(view, nullptr);
    // Pushes the bare pointer without giving Lua ownership. The type name must be the one the
    // bindings registered, or the methods are not found.
    tolua_pushusertype(lua->getLuaState(), view, "ChatView");
    lua_setglobal(lua->getLuaState(), "view");
    EXPECT_TRUE(run(R"(
        view:setInfo(WyString:stringWithString("from a script"))
    )"));
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(view->getWindow()->getChildByTag(ChatView::kTextBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPlainText(), WyString("from a script"));
}

TEST_F(ChatScript, ScriptsDriveTheChatWindow) {
    f.scene()->closeLoadWin();
    ChatController* window = chattest::openChatWindow();
    ASSERT_NE(window, nullptr);
    // Cleared once the window is open, so the count below covers the chunk alone.
    WyNetProbe::clear();
    tolua_pushusertype(lua->getLuaState(), window, "ChatController");
    lua_setglobal(lua->getLuaState(), "chat");
    // The steps build on each other: insertOrReplaceSpeakTo returns its text without touching the
    // edit box, so "hello" is still there for insertOtherData to extend to "hello[skill]". Page 9
    // and the unknown list entry must pass without a script error.
    EXPECT_TRUE(run(R"(
        chat:addTextWithIndex(0, "a line from a script")
        chat:addTextWithIndex(9, "nowhere")
        chat:setSelecteWithIndex(1)
        chat:setFriendName("Rook")
        chat:setEditText("hello")
        assert(chat:getEditText() == "hello")
        local prefixed = chat:insertOrReplaceSpeakTo(WyString:stringWithString("hi"), WyString:stringWithString("Ann"))
        assert(prefixed:getData() == _LTParser("toward") .. "Ann" .. _LTParser("shuo") .. "hi")
        chat:insertOtherData(WyString:stringWithString("[skill]"), WyString:stringWithString("#(5,1103041,7)*0Slash"))
        assert(chat:getEditText() == "hello[skill]")
        chat:sendChatMsg(WyString:stringWithString("from lua"), 1)
        local back = chat:reverseParse(WyString:stringWithString("#(0,1032001,5,7)*3Sword"))
        assert(back:getData() == "&Sword")
        chat:onPageSelected(nil, 3)
        assert(not chat:onEditInsertText(nil, "x", 1))
        chat:onStringListSelected(nil, 0, "not an entry")
        chat:onPushEnded()
    )"));
    EXPECT_NE(chattest::pageText(window, 0).find("a line from a script"), std::string::npos);
    EXPECT_EQ(window->getFriendName(), WyString("Rook"));
    // The chunk first selects page 1, then onPageSelected moves the current channel to 3.
    EXPECT_EQ(chattest::ChatFixture::cache()->currentChannel, 3);
    const auto sent = roletest::sentWithId(1004);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields[1].number, 2001);
    // The target comes from setFriendName earlier in the chunk, as sendChatMsg is given only the
    // text and the number 1.
    EXPECT_EQ(sent[0].fields[5].text, "Rook");
    // "*0" is put before the text on sending; the edit box contents, "hello[skill]", are not what
    // goes out.
    EXPECT_EQ(sent[0].fields[6].text, "*0from lua");
}
