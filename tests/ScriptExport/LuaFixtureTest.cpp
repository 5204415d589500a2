// Script files of tests/ScriptExport/lua/ on the real Lua engine: the windows and dialogs they
// build are driven by touches and typing through the real dispatcher and text input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextInput.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "World/StringList.h"

using scene2d::Point;

namespace {

std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/tests/ScriptExport/lua/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Point centreOf(scene2d::Node* node) {
    const scene2d::Size& s = node->getContentSize();
    return node->toWorld(Point(s.width / 2, s.height / 2));
}

class LuaFixtureTest : public widgets_test::WidgetsScriptTest {
protected:
    void SetUp() override {
        WyEngine::s_can_detach_input = true;
        WidgetsScriptTest::SetUp();
    }
    void TearDown() override {
        WidgetsScriptTest::TearDown();
        WyEngine::s_can_detach_input = true;
    }

    ::testing::AssertionResult load(const std::string& name) {
        const std::string text = fixtureText(name);
        if (text.empty()) return ::testing::AssertionFailure() << name << " is missing or empty";
        return script(text);
    }

    // The lines the script's handlers noted, in order.
    std::vector<std::string> heard() {
        lua_State* L = m_lua->getLuaState();
        std::vector<std::string> lines;
        lua_getglobal(L, "heard");
        if (lua_istable(L, -1)) {
            for (int i = 1;; ++i) {
                lua_rawgeti(L, -1, i);
                if (!lua_isstring(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                lines.push_back(lua_tostring(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        return lines;
    }

    void tap(scene2d::Node* node) {
        frame();
        m_touch.tap(centreOf(node));
        frame();
    }
};

}  // namespace

TEST_F(LuaFixtureTest, ScriptFixture_WindowOfListGroupEditTabsAndTableBoxByTouchesAndTyping) {
    ASSERT_TRUE(load("widgets_window.lua"));
    reference("RADIO", "onRadioEvent");
    ASSERT_TRUE(script("attachRadioHandler(RADIO)"));
    auto* list = global<WyEngine::WyListBox>("list");
    auto* tabs = global<WyEngine::WyMultiPage>("tabs");
    auto* group = global<WyEngine::WyRadioGroup>("group");
    auto* edit = global<WyEngine::WyEdit>("edit");
    auto* box = global<WyEngine::WyTableBox>("box");
    ASSERT_TRUE(list && tabs && group && edit && box);
    ASSERT_EQ(list->itemCount(), 4u);
    frame();

    // The list's second row, then its first (world y 410..450 is row 0, 370..410 row 1).
    m_touch.tap(Point(100, 390));
    m_touch.tap(Point(100, 430));
    // The third tab, then the group's second button.
    tap(tabs->getTabWithIndex(2));
    m_touch.tap(group->getButton(1)->toWorld(Point(12, 12)));
    // Typing into the field: more than its eight characters, a backspace and the return key.
    tap(edit);
    ASSERT_TRUE(edit->getIsInputing());
    scene2d::test::typeText("warrior");
    scene2d::test::typeText("xyz");
    scene2d::test::pressBackspace();
    scene2d::test::pressReturn();
    // A swipe to the table box's second page and one back.
    const Point middle = box->toWorld(Point(box->getWidth() / 2.0f, box->getHeight() / 2.0f));
    m_touch.began(1, middle + Point(60, 0));
    m_touch.moved(1, middle - Point(60, 0));
    m_touch.ended(1, middle - Point(60, 0));
    run(0.5f);
    m_touch.began(1, middle - Point(60, 0));
    m_touch.moved(1, middle + Point(60, 0));
    m_touch.ended(1, middle + Point(60, 0));
    run(0.5f);

    // Rows are tagged by their place; the group notes the old button unselected (1), then the new
    // one selected (0); "xyz" would pass the eight characters and is refused whole.
    EXPECT_EQ(heard(), (std::vector<std::string>{"list select 40 1 1", "list unselect 40 1 1", "list select 40 0 0",
                                                 "tabs 81 2 page 92", "radio 30 2 1", "radio 30 1 0", "edit begin 77",
                                                 "edit insert 77 7 warrior", "edit insert 77 1 \n",
                                                 "edit end 77 warrio", "box next 71 1", "box previous 71 0"}));
    EXPECT_EQ(list->getSelectedItem(), list->itemAt(0));
    EXPECT_TRUE(script(R"(
        assert(tabs:selectedPageIndex() == 2 and group:getSelectIndex() == 1)
        assert(edit:getContentText() == "warrio" and not edit:getIsInputing())
        assert(box:getPageIndex() == 0)
    )"));
}

TEST_F(LuaFixtureTest, ScriptFixture_TextsMarkupStringListAndConfirmationHandlers) {
    ASSERT_TRUE(load("texts_dialogs.lua"));
    ASSERT_TRUE(script("buildTexts()"));
    ASSERT_TRUE(script("showMarkup()"));
    auto* markup = global<WyEngine::WyTextBox>("markupBox");
    ASSERT_NE(markup, nullptr);
    EXPECT_GT(markup->getTextControl()->getRuns()->count(), 3u);

    // The menu's second entry.
    ASSERT_TRUE(script("openMenu()"));
    auto* menu = global<StringList>("menu");
    ASSERT_NE(menu, nullptr);
    scene2d::RefPtr<StringList> holdMenu(menu);
    ASSERT_NE(menu->getChildByTag(1), nullptr);
    tap(menu->getChildByTag(1));
    EXPECT_EQ(menu->getParent(), nullptr);

    // A dialog closed by return runs nothing; one closed by OK runs the handler.
    ASSERT_TRUE(script("first = openConfirm('Leave the team?')"));
    auto* first = global<ConfirmationWindow>("first");
    ASSERT_NE(first, nullptr);
    scene2d::RefPtr<ConfirmationWindow> holdFirst(first);
    tap(first->getReturnButton());
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_TRUE(script("second = openConfirm('Sell the sword?')"));
    auto* second = global<ConfirmationWindow>("second");
    ASSERT_NE(second, nullptr);
    scene2d::RefPtr<ConfirmationWindow> holdSecond(second);
    EXPECT_EQ(second->getText(), "Sell the sword?");
    const int sureTag = second->getSureButton()->getTag();
    tap(second->getSureButton());
    EXPECT_EQ(second->getParent(), nullptr);

    // The entry's index, the list's data and text; OK's tag and the dialog's content, then the
    // substring the texts kept. The dialog closed by return noted nothing.
    EXPECT_EQ(heard(), (std::vector<std::string>{"markup true", "menu 1 7 kept",
                                                 "sure " + std::to_string(sureTag) + " 0 Sword"}));
}
