// The toolkit together: a window holding a scrolled list, an edit field typed into in Chinese, a
// check box and a radio group, driven by touches and typing, drawn and saved as a PNG; and the same
// widgets built and driven by a real Lua script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/src/WyCheckBox.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyTextInput.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Texture2D.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;
using WyEngine::WyCheckBox;
using WyEngine::WyEdit;
using WyEngine::WyListBox;
using WyEngine::WyNode;
using WyEngine::WyRadioGroup;

namespace {

const char* const kTyped = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";  // 你好世界

class ToolkitWindowTest : public WidgetsTest {
protected:
    ToolkitWindowTest() : WidgetsTest(true) {}
    void SetUp() override {
        WyEngine::s_can_detach_input = true;
        WidgetsTest::SetUp();
    }
    void TearDown() override {
        WidgetsTest::TearDown();
        WyEngine::s_can_detach_input = true;
    }
};

// Pixels darker than this in red lie on a glyph drawn black over the white field.
int darkPixels(const scene2d::Image& img, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) n += glPixel(img, x, y).r < 100 ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(ToolkitWindowTest, Toolkit_WindowWithScrolledListTypedChineseAndTogglesDraws) {
    WyEngine::WyWindow* w = WyEngine::WyWindow::window();
    ASSERT_NE(w, nullptr);
    w->setContentSize(Size(300, 440));
    w->setPosition(Point(10, 20));
    w->setCloseButtonVisibled(false);
    w->setAutoCloseOnTouchSpace(false);

    // A 200 x 100 list at world (30, 320); rows wider than the viewport.
    WyListBox* list = WyListBox::boxWithWidthHeight(200, 100);
    ASSERT_NE(list, nullptr);
    list->setPosition(Point(20, 300));
    const Color4B rowColours[] = {{220, 30, 30, 255}, {30, 200, 60, 255}, {40, 60, 210, 255}, {230, 200, 20, 255}};
    for (const Color4B& c : rowColours) {
        WyNode* row = WyNode::node();
        row->setContentSize(Size(260, 60));
        row->setBackgroundColor(c);
        list->addItem(row);
    }
    w->addChild(list);
    // The field at world (30, 240), 260 x 40: white with black text.
    WyEdit* edit = WyEdit::edit();
    ASSERT_NE(edit, nullptr);
    edit->setContentSize(Size(260, 40));
    edit->setPosition(Point(20, 220));
    w->addChild(edit);
    WyCheckBox* box = WyCheckBox::boxWithDescribe("Music", "Arial", 14);
    ASSERT_NE(box, nullptr);
    box->setPosition(Point(20, 170));
    w->addChild(box);
    WyRadioGroup* group = WyRadioGroup::group();
    group->setPosition(Point(20, 60));
    group->setRowAndColumnCount(1, 3);
    w->addChild(group);
    ui()->addChild(w);
    frame();

    // A drag of 50 points up, held still before the finger lifts: the list scrolls by 50 and stays.
    m_touch.began(1, Point(130, 350));
    m_touch.moved(1, Point(130, 375));
    m_touch.moved(1, Point(130, 400));
    m_touch.moved(1, Point(130, 400));
    m_touch.ended(1, Point(130, 400));
    run(0.5f);
    EXPECT_EQ(list->getOffset(), Point(0, 50));
    EXPECT_EQ(list->getSelectedItem(), nullptr);

    // Taps check the box and select the group's first button (the last one was selected).
    const Point boxMiddle = box->toWorld(Point(12, 12));
    m_touch.tap(boxMiddle);
    EXPECT_TRUE(box->isSelect());
    ASSERT_EQ(group->getSelectIndex(), 2);
    const Point first = group->getButton(0)->toWorld(Point(12, 12));
    m_touch.tap(first);
    EXPECT_EQ(group->getSelectIndex(), 0);

    // A tap opens the keyboard; the text arrives through the engine's text input.
    m_touch.tap(Point(160, 260));
    ASSERT_TRUE(edit->getIsInputing());
    EXPECT_TRUE(scene2d::GLView::shared()->isKeyboardShown());
    scene2d::test::typeText(kTyped);
    EXPECT_EQ(edit->getCharCount(), 4u);
    EXPECT_STREQ(edit->getContentText(), kTyped);
    frame();

    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const Color4B background = glPixel(shot, 5, 5);
    const Color4B frameCentre = over(filePixel(res("kernal/window.png"), 24, 24), background);

    // Scrolled by 50: row 0 spans world y 410..470, row 1 350..410, row 2 290..350, row 3 230..290;
    // the viewport is x 30..230, y 320..420.
    EXPECT_EQ(glPixel(shot, 100, 415), rowColours[0]);
    EXPECT_EQ(glPixel(shot, 100, 380), rowColours[1]);
    EXPECT_EQ(glPixel(shot, 100, 335), rowColours[2]);
    struct Outside {
        int x, y;
        const char* what;
    } outside[] = {{100, 428, "row 0 above the viewport"},
                   {100, 305, "row 2 below it"},
                   {260, 380, "row 1 right of it"},
                   {100, 292, "row 3 above the field"}};
    for (const Outside& o : outside) {
        const Color4B c = glPixel(shot, o.x, o.y);
        EXPECT_TRUE(nearColour(c, frameCentre)) << o.what << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }

    // The field's white fill, the four Chinese glyphs in black at its left, after them only the caret.
    scene2d::Texture2D* text = edit->getContentTexture();
    ASSERT_NE(text, nullptr);
    scene2d::Texture2D expect;
    ASSERT_TRUE(expect.initWithText(kTyped, edit->getFontName(), edit->getFontSize()));
    EXPECT_EQ(text->getContentSize(), expect.getContentSize());
    const int tw = int(text->getContentSize().width), th = int(text->getContentSize().height);
    ASSERT_GT(tw, 8);
    ASSERT_LT(tw, 250);
    const int y0 = 240 + (40 - th) / 2;
    std::vector<int> ink;
    for (int i = 0; i < 4; ++i) {
        ink.push_back(darkPixels(shot, 30 + i * tw / 4, 30 + (i + 1) * tw / 4, y0, y0 + th));
        EXPECT_GT(ink.back(), 10) << "glyph " << i;
    }
    // Four different shapes, not one missing-glyph box four times.
    std::sort(ink.begin(), ink.end());
    EXPECT_EQ(std::unique(ink.begin(), ink.end()), ink.end());
    EXPECT_EQ(darkPixels(shot, 30 + tw + 4, 287, 243, 277), 0);
    EXPECT_EQ(glPixel(shot, 280, 260), Color4B(255, 255, 255, 255));

    // The selected image shows through the toggles' clear middles; unselected ones show the frame.
    const Color4B boxPixel = filePixel(res("img/RadioBtnNormalBg.png"), 12, 11);
    const Color4B selected = over(boxPixel, over(filePixel(res("img/RadioBtnSelectBg.png"), 12, 11), frameCentre));
    const Color4B unselected = over(boxPixel, frameCentre);
    ASSERT_FALSE(nearColour(selected, unselected));
    EXPECT_TRUE(nearColour(glPixel(shot, int(boxMiddle.x), int(boxMiddle.y)), selected));
    EXPECT_TRUE(nearColour(glPixel(shot, int(first.x), int(first.y)), selected));
    for (int i = 1; i < 3; ++i) {
        const Point p = group->getButton(i)->toWorld(Point(12, 12));
        EXPECT_TRUE(nearColour(glPixel(shot, int(p.x), int(p.y)), unselected)) << "button " << i;
    }

    // The frame as a PNG under the build tree, read back as it was drawn.
    const std::string png = saveFrameUnderBuild("toolkit-window.png");
    ASSERT_FALSE(png.empty());
    scene2d::Image saved;
    ASSERT_TRUE(saved.initWithFile(png));
    ASSERT_EQ(saved.getWidth(), 320);
    ASSERT_EQ(saved.getHeight(), 480);
    for (const Point& p : {Point(100, 415), Point(100, 428), Point(280, 260), first})
        EXPECT_EQ(filePixel(png, int(p.x), 479 - int(p.y)), glPixel(shot, int(p.x), int(p.y)));
}

using ToolkitScriptTest = WidgetsScriptTest;

TEST_F(ToolkitScriptTest, Toolkit_ScriptBuildsListGroupBoxAndEditAndTheirHandlersSeeTouchesAndTyping) {
    WyEngine::s_can_detach_input = true;
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        log = {}
        local function note(text) log[#log + 1] = text end

        list = WyListBox:boxWithWidthHeight(200, 100)
        list:setTag(40)
        list:setPosition(20, 340)
        for i = 1, 5 do
            local row = WyNode:node()
            local size = row:getContentSize()
            size.width, size.height = 200, 40
            row:setContentSize(size)
            list:addItem(row)
        end
        list:luaSetSelectorOnItemSelected(function(l, item, index) note("select " .. l .. " " .. item .. " " .. index) end)
        list:luaSetSelectorOnItemUnSelected(function(l, item, index) note("unselect " .. l .. " " .. item .. " " .. index) end)
        list:luaSetSelectorOnScrollToEnd(function(l) note("end of " .. l) end)
        ui:addChild(list)

        g = WyRadioGroup:group()
        g:setTag(30)
        g:setPosition(20, 250)
        g:setRowAndColumnCount(1, 3)
        function onEvent(tag, index, event) note("radio " .. tag .. " " .. index .. " " .. event) end
        ui:addChild(g)

        box = WyCheckBox:boxWithDescribe("Music", "Arial", 14)
        box:setTag(5)
        box:setPosition(20, 200)
        box:luaSetSelectorOnButtonClicked(function(tag) note("box " .. tag .. " " .. tostring(box:isSelect())) end)
        ui:addChild(box)

        edit = WyEdit:edit()
        edit:setTag(77)
        local size = edit:getContentSize()
        size.width, size.height = 200, 30
        edit:setContentSize(size)
        edit:setPosition(20, 120)
        edit:luaSetSelectorOnBeginInput(function(tag) note("begin " .. tag) end)
        edit:luaSetSelectorOnInsertText(function(tag, length, text) note("insert " .. tag .. " " .. length .. " " .. text) end)
        edit:luaSetSelectorOnEndInput(function(tag) note("stop " .. tag) end)
        ui:addChild(edit)
    )"));
    reference("ON_EVENT", "onEvent");
    ASSERT_TRUE(script("g:luaSetSelectorOnEvent(ON_EVENT)"));
    frame();
    auto* group = global<WyRadioGroup>("g");
    auto* box = global<WyCheckBox>("box");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(box, nullptr);

    // The list's top edge is at y 440, rows 40 high: a tap on row 1, then on row 2.
    m_touch.tap(Point(100, 380));
    m_touch.tap(Point(100, 350));
    // A drag 125 up pulls 25 past the last row (extent 200, viewport 100): one notice per touch.
    m_touch.began(1, Point(100, 350));
    for (int y = 375; y <= 475; y += 25) m_touch.moved(1, Point(100, float(y)));
    m_touch.moved(1, Point(100, 479));
    m_touch.ended(1, Point(100, 479));
    run(1.0f);
    // The group's first button, the check box twice.
    m_touch.tap(group->getButton(0)->toWorld(Point(12, 12)));
    m_touch.tap(box->toWorld(Point(12, 12)));
    m_touch.tap(box->toWorld(Point(12, 12)));
    // Typing through the engine's text input, a backspace, and the return key that closes it.
    m_touch.tap(Point(120, 135));
    scene2d::test::typeText(kTyped);
    scene2d::test::typeText("ab");
    scene2d::test::pressBackspace();
    scene2d::test::pressReturn();

    EXPECT_TRUE(script(std::string(R"(
        local want = {
            "select 40 1 1",
            "unselect 40 1 1", "select 40 2 2",
            "end of 40",
            "radio 30 2 1", "radio 30 0 0",
            "box 5 true", "box 5 false",
            "begin 77", "insert 77 12 )") +
                       kTyped + R"(", "insert 77 2 ab", "insert 77 1 \n", "stop 77",
        }
        assert(#log == #want, table.concat(log, " | "))
        for i = 1, #want do assert(log[i] == want[i], i .. ": " .. log[i]) end
        assert(edit:getContentText() == ")" +
                       std::string(kTyped) + R"(a", edit:getContentText())
        assert(edit:getCharCount() == 5 and not edit:getIsInputing())
        assert(g:getSelectIndex() == 0 and not box:isSelect())
        assert(list:getSelectedItem():getTag() == 2)
        local offset = list:getOffset()
        assert(offset.x == 0 and offset.y == 100, offset.y)
    )"));
}
