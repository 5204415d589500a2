// The skill system's answers that scripts and popups show: real Lua handlers under their keys read
// the rest of the 1103 stream, and a skill opened from a chat link fills the item info popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "GameTestSupport.h"
#include "Items/ItemInfoUI.h"
#include "Script/LuaData.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatView.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"

namespace {

class SkillScriptTest : public widgets_test::WidgetsScriptTest {
protected:
    void SetUp() override {
        widgets_test::WidgetsScriptTest::SetUp();
        WyNetProbe::setOffline(true);
        // The skill system is purged and created anew, so it holds nothing from an earlier test
        // and exists before the first message is injected.
        SkillSystem::purgeSingleton();
        SkillSystem::getSingleton();
    }
    void TearDown() override {
        SkillSystem::purgeSingleton();
        // LuaData was given Lua functions by the test, so it is purged before the base fixture
        // takes its own state down.
        LuaData::purgeSingleton();
        widgets_test::WidgetsScriptTest::TearDown();
    }
};

// The first node below `root` with the tag, searched depth first.
scene2d::Node* tagged(scene2d::Node* root, int tag) {
    if (!root) return nullptr;
    // The root itself is not compared. A match deep inside an earlier child wins over a later
    // direct child, and a null root gives null.
    for (scene2d::Node* c : *root->getChildren()) {
        if (c->getTag() == tag) return c;
        if (scene2d::Node* found = tagged(c, tag)) return found;
    }
    return nullptr;
}

}  // namespace

TEST_F(SkillScriptTest, Skills_ScriptHandlersReadTheRestOfTheirAnswers) {
    const struct {
        int sub;
        int key;
    } rows[] = {{30, 10}, {31, 11}, {32, 12}, {35, 13}, {45, 23}, {46, 24}, {47, 28}};
    // Every handler appends to this one global table, so it records both which handlers ran and in
    // what order.
    ASSERT_TRUE(script("got = {}"));
    for (const auto& row : rows) {
        // The key is written into the function's text, so each entry tells which handler made it.
        // The space before the two dots matters: Lua would reject "10.." as a malformed number.
        // Each handler reads the int before the string, as the message carries them; the sub
        // number is already consumed by then.
        ASSERT_TRUE(
            script("LuaData:getSingleton():luaSetSelectorOnRecvData(function() "
                   "local s = LuaData:getSingleton():getDataTransStream() "
                   "got[#got + 1] = " +
                   std::to_string(row.key) + " .. ':' .. s:readInt() .. ':' .. s:readString() end, " +
                   std::to_string(row.key) + ")"));
    }
    // Sub 30 carries 30 * 100 and "x", so the handler under key 10 must record "10:3000:x".
    for (const auto& row : rows)
        WyMessageCenter::getInstance()->inject(
            1103, {"u16:" + std::to_string(row.sub), "i32:" + std::to_string(row.sub * 100), "str:x"});
    // Subs 33 and 34 have no handler in the table above; had either reached one, got would hold
    // more than seven entries.
    WyMessageCenter::getInstance()->inject(1103, {"u16:33", "i32:1", "str:y"});
    WyMessageCenter::getInstance()->inject(1103, {"u16:34", "i32:1", "str:y"});
    ASSERT_TRUE(script(R"(
        local want = {"10:3000:x", "11:3100:x", "12:3200:x", "13:3500:x", "23:4500:x", "24:4600:x", "28:4700:x"}
        assert(#got == #want, "handled: " .. #got)
        for i = 1, #want do assert(got[i] == want[i], got[i]) end
    )"));
}

TEST_F(SkillScriptTest, Skills_AChatSkillOpensTheItemInfoPopup) {
    WyMessageCenter::getInstance()->inject(1103, {"u16:41", "u32:0", "u32:3", "u8:0", "str:Fireball", "str:Burns"});
    auto* info = dynamic_cast<ItemInfoUI*>(m_scene->getNavigationController()->getWindowControllerByTag(3350));
    ASSERT_NE(info, nullptr);
    // The search goes through all levels of the window, so the test does not depend on how deep
    // the popup nests its label and text box.
    auto* title = dynamic_cast<WyEngine::WyLabel*>(tagged(info->getWindow(), ItemInfoUI::kTitleLabel));
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(tagged(info->getWindow(), ItemInfoUI::kDescription));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(title->getText(), "Fireball");
    EXPECT_STREQ(text->getText(), "Burns");
    // A cut record opens nothing more.
    m_scene->getNavigationController()->removeWindowController(info);
    // The last string is missing this time. The popup was removed just before, so finding one
    // under the tag would mean that the cut record had opened it.
    WyMessageCenter::getInstance()->inject(1103, {"u16:41", "u32:0", "u32:3", "u8:0", "str:Fireball"});
    EXPECT_EQ(m_scene->getNavigationController()->getWindowControllerByTag(3350), nullptr);
}

TEST_F(SkillScriptTest, Skills_ATitleFromAChatLinkShowsInTheChatInfoViewOnlyWhileChatting) {
    const std::vector<std::string> title = {"u16:42",           "u32:1",           "u32:2",
                                            "str:Hero of Dawn", "str:First light", "str:Agility 7"};
    WyEngine::WyNavigationController* navigation = m_scene->getNavigationController();
    // The same message is sent twice; this first time no chat window is open, so the title must
    // not be shown.
    WyMessageCenter::getInstance()->inject(1103, title);
    EXPECT_EQ(navigation->getWindowControllerByTag(ChatView::kWindowTag), nullptr);

    auto* chat = new ChatController();
    chat->autorelease();
    ASSERT_TRUE(chat->init(WyEngine::WyWindow::window()));
    // The tag is set before the push because the chat window is recognised by it; without it the
    // second message would be treated like the first.
    chat->setTag(ChatProcessor::kChatWindowTag);
    navigation->pushWindowController(chat);
    WyMessageCenter::getInstance()->inject(1103, title);
    auto* view = dynamic_cast<ChatView*>(navigation->getWindowControllerByTag(ChatView::kWindowTag));
    ASSERT_NE(view, nullptr);
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(view->getWindow()->getChildByTag(ChatView::kTextBox));
    ASSERT_NE(box, nullptr);
    // The plain text is searched for parts rather than compared whole, so markup and the lines
    // around the name and the attribute do not matter.
    const std::string shown = box->getPlainText().str();
    EXPECT_NE(shown.find("Hero of Dawn"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Agility 7"), std::string::npos) << shown;
}
