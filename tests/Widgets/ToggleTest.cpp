// Check boxes, radio buttons and radio groups driven through the real touch dispatcher: their look
// and size, the taps that flip them, the press kept or lost inside a scroll container, the grid of
// a group, the order of its notices and what an index outside the group does.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyRadioButton.h"
#include "Game/src/WyRadioGroup.h"
#include "WidgetsTestSupport.h"
#include "lua.hpp"
#include "scene2d/GLView.h"
#include "scene2d/TextRenderer.h"
#include "scene2d/Texture2D.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyCheckBox;
using WyEngine::WyRadioButton;
using WyEngine::WyRadioGroup;

namespace {

// The two standard images are 24 x 24.
const Size kBox(24, 24);

// Records the group delegate's calls in the journal.
class GroupRecorder : public WyEngine::WyRadioGroupDelegate {
public:
    void onRadioGroupItemSelected(WyRadioGroup*, int index) override {
        journal().push_back("selected " + std::to_string(index));
    }
    void onRadioGroupItemUnSelected(WyRadioGroup*, int index) override {
        journal().push_back("unselected " + std::to_string(index));
    }
};

class ToggleTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Every handler run goes to the journal as "script <handler>: <ints>".
        scripts()->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
            if (call.kind != scene2d::RecordingScriptEngine::Call::Handler) return;
            std::string line = "script " + std::to_string(call.handler) + ":";
            for (int v : call.ints) line += " " + std::to_string(v);
            journal().push_back(line);
        });
    }

    // A check box labelled "Music" at (100, 200) on the UI node, clicks recorded.
    WyCheckBox* placeBox(int tag = 7) {
        WyCheckBox* box = WyCheckBox::boxWithDescribe("Music", "Arial", 14);
        box->setTag(tag);
        box->setPosition(Point(100, 200));
        box->setSelectorOnButtonClicked(&m_clicks, S2D_NODEFN(Recorder::onNode));
        ui()->addChild(box);
        frame();
        return box;
    }

    // A rows x columns group at (20, 100) with tag 30 on the UI node.
    WyRadioGroup* placeGroup(int rows, int columns) {
        WyRadioGroup* group = WyRadioGroup::group();
        group->setTag(30);
        group->setPosition(Point(20, 100));
        group->setRowAndColumnCount(rows, columns);
        ui()->addChild(group);
        frame();
        return group;
    }

    // The middle of button `index` of a group placed by placeGroup (cells of 50 x 30).
    static Point cellCentre(WyRadioGroup* group, int index) {
        const Point& p = group->getButton(index)->getPosition();
        return Point(20 + p.x + 25, 100 + p.y + 15);
    }

    Recorder m_clicks{"click"};
};

}  // namespace

TEST_F(ToggleTest, Toggle_LookAndSize) {
    WyCheckBox* box = WyCheckBox::box();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getBackgroundTexture(), nullptr);
    ASSERT_NE(box->getSelectedTexture(), nullptr);
    EXPECT_EQ(box->getBackgroundTexture(), scene2d::TextureCache::getInstance()->find(res("img/RadioBtnNormalBg.png")));
    EXPECT_EQ(box->getSelectedTexture(), scene2d::TextureCache::getInstance()->find(res("img/RadioBtnSelectBg.png")));
    EXPECT_FALSE(box->getBackgroundTexture()->isSmoothFiltering());
    EXPECT_FALSE(box->getSelectedTexture()->isSmoothFiltering());
    EXPECT_EQ(box->getContentSize(), kBox);
    EXPECT_TRUE(box->getIsTouchEnabled());
    EXPECT_EQ(box->getColor(), Color4B(255, 255, 255, 255));

    // The description stands right of the box; whatever size is asked for, the box keeps its own.
    const Size text = scene2d::TextRenderer::instance()->measure("Music", "Arial", 14);
    box->setDescribe("Music", "Arial", 14, Color4B(250, 0, 0, 255));
    const Size own(kBox.width + text.width, kBox.height);
    EXPECT_EQ(box->getContentSize(), own);
    box->setContentSize(Size(500, 3));
    EXPECT_EQ(box->getContentSize(), own);
    // The same text again is not rendered again (nor is its colour taken).
    scene2d::RefPtr<scene2d::Texture2D> rendered(box->getDescribeTexture());
    box->setDescribe("Music", "Arial", 30, Color4B(0, 250, 0, 255));
    EXPECT_EQ(box->getDescribeTexture(), rendered.get());
    EXPECT_EQ(box->getColor(), Color4B(250, 0, 0, 255));
    EXPECT_STREQ(box->getDescribe().getData(), "Music");
    // Without a colour the text is white; a missing box image leaves only the description.
    EXPECT_EQ(WyCheckBox::boxWithDescribe("A", "Arial", 12)->getColor(), Color4B(255, 255, 255, 255));
    box->setBackgroundImage(res("img/none.png").c_str());
    EXPECT_EQ(box->getBackgroundTexture(), nullptr);
    EXPECT_EQ(box->getContentSize(), Size(text.width, 0));

    // A radio button takes any size until its own is asked for, and renders every description.
    WyRadioButton* radio = WyRadioButton::buttonWithDescribe("Music", "Arial", 14);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->getContentSize(), own);
    EXPECT_EQ(radio->getColor(), Color4B(255, 255, 255, 255));
    radio->setContentSize(Size(50, 30));
    EXPECT_EQ(radio->getContentSize(), Size(50, 30));
    rendered.reset(radio->getDescribeTexture());
    radio->setDescribe("Music", "Arial", 14);
    EXPECT_NE(radio->getDescribeTexture(), rendered.get());
    EXPECT_EQ(radio->getContentSize(), own);
    radio->setSelectedImage(res("img/none.png").c_str());
    EXPECT_EQ(radio->getSelectedTexture(), nullptr);
}

TEST_F(ToggleTest, Toggle_CheckBoxTapFlipsAndReports) {
    struct Case {
        const char* name;
        Point begin, end;
        bool visible;
        bool flips;
    };
    const Case cases[] = {
        {"inside", {110, 210}, {112, 212}, true, true},
        {"on the description", {130, 205}, {130, 205}, true, true},
        {"held long", {110, 210}, {110, 210}, true, true},  // no press time-out
        {"ends outside", {110, 210}, {110, 240}, true, false},
        {"begins outside", {99, 210}, {110, 210}, true, false},
        {"hidden", {110, 210}, {110, 210}, false, false},
    };
    WyCheckBox* box = placeBox(42);
    box->luaSetSelectorOnButtonClicked(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setIsVisible(c.visible);
        journal().clear();
        const bool before = box->isSelect();
        TouchProbe probe;
        m_touch.began(1, c.begin);
        EXPECT_EQ(probe.began, 1);  // a press is never swallowed
        run(std::string(c.name) == "held long" ? 3.0f : 0.1f);
        m_touch.ended(1, c.end);
        EXPECT_FALSE(box->isPressed());
        EXPECT_EQ(box->isSelect(), c.flips ? !before : before);
        // The selector first, then the script handler, both with the tag; a flip swallows the end.
        const std::vector<std::string> flipped{"click 42", "script 9: 42"};
        EXPECT_EQ(journal(), c.flips ? flipped : std::vector<std::string>());
        EXPECT_EQ(probe.ended, c.flips ? 0 : 1);
    }
    // setSelect reports nothing, onSelect does.
    journal().clear();
    box->setSelect(true);
    EXPECT_TRUE(journal().empty());
    box->onSelect(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"click 42", "script 9: 42"}));
    // The replaced handler is released, and the last one goes with the box.
    box->luaSetSelectorOnButtonClicked(10);
    EXPECT_EQ(scripts()->released(), std::vector<int>{9});
    box->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(scripts()->released(), (std::vector<int>{9, 10}));
}

TEST_F(ToggleTest, Toggle_PressInsideAScrollContainerFollowsTheClipOrigin) {
    // A container whose viewport is y 150..260; the box at (100, 200) inside its content.
    WyEngine::WyNode* content = WyEngine::WyNode::node();
    ui()->addChild(content);
    WyCheckBox* box = WyCheckBox::boxWithDescribe("Music", "Arial", 14);
    box->setPosition(Point(100, 200));
    content->addChild(box);
    frame();  // the UI node's own (clip-less) hand-down first
    const Rect viewport(0, 150, 320, 110);
    content->setClipEnabled(true);
    content->setClipRect(viewport);
    content->setClipChanged(true);
    frame();
    frame();
    ASSERT_TRUE(box->isClipEnabled());

    struct Case {
        const char* name;
        Point contentMove;  // the content scrolls under the clip
        Point clipMove;     // the container itself moves
        bool flips;
    };
    const Case cases[] = {
        {"content scrolls 11", {0, 11}, {0, 0}, true},   {"content scrolls 40 sideways", {40, 0}, {0, 0}, true},
        {"clip moves 5 up", {0, 0}, {0, 5}, true},       {"clip moves 5 left", {0, 0}, {-5, 0}, true},
        {"clip moves 5.5 up", {0, 0}, {0, 5.5f}, false}, {"clip moves 6 right", {0, 0}, {6, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = box->isSelect();
        m_touch.began(1, Point(110, 210));
        ASSERT_TRUE(box->isPressed());
        content->setPosition(c.contentMove);
        box->setClipRect(Rect(viewport.origin.x + c.clipMove.x, viewport.origin.y + c.clipMove.y, 320, 110));
        m_touch.moved(1, Point(110 + c.contentMove.x, 210 + c.contentMove.y));
        EXPECT_EQ(box->isPressed(), c.flips);
        m_touch.ended(1, Point(110 + c.contentMove.x, 210 + c.contentMove.y));
        EXPECT_EQ(box->isSelect(), c.flips ? !before : before);
        content->setPosition(Point(0, 0));
        box->setClipRect(viewport);
    }
    // A touch outside the viewport does not press a box that reaches past it.
    box->setPosition(Point(100, 240));
    m_touch.began(1, Point(110, 262));
    EXPECT_FALSE(box->isPressed());
    m_touch.ended(1, Point(110, 262));
}

TEST_F(ToggleTest, Toggle_CheckBoxInAScrolledListKeepsItsPressWhereAButtonLosesIt) {
    // A 200 x 100 list at (50, 100) with six rows of 40; the top row holds a check box and a button.
    WyEngine::WyListBox* list = WyEngine::WyListBox::boxWithWidthHeight(200, 100);
    ASSERT_NE(list, nullptr);
    list->setPosition(Point(50, 100));
    ui()->addChild(list);
    WyCheckBox* box = nullptr;
    WyEngine::WyButton* button = nullptr;
    for (int i = 0; i < 6; ++i) {
        WyEngine::WyNode* row = WyEngine::WyNode::node();
        row->setContentSize(Size(200, 40));
        if (i == 0) {
            box = WyCheckBox::boxWithDescribe("Music", "Arial", 14);
            box->setPosition(Point(10, 8));
            row->addChild(box);
            button = WyEngine::WyButton::button();
            button->setBackgroundImage(res("img/btn_normal.png").c_str(), Rect(0, 0, 60, 32));
            button->setPosition(Point(130, 4));
            button->setSelectorOnButtonClicked(&m_clicks, S2D_NODEFN(Recorder::onNode));
            row->addChild(button);
        }
        list->addItem(row);
    }
    list->resetContentSize();
    run(0.5f);
    ASSERT_TRUE(box->isClipEnabled());
    ASSERT_EQ(box->getClipRect(), Rect(50, 100, 200, 100));

    // The finger presses, drags the rows up in steps and lifts where the widget went.
    auto drag = [&](const Point& at, float distance, const std::function<bool()>& pressed) {
        m_touch.began(1, at);
        EXPECT_TRUE(pressed());
        for (float dy : {5.0f, distance, distance}) m_touch.moved(1, Point(at.x, at.y + dy));
        m_touch.ended(1, Point(at.x, at.y + distance));
        run(1.0f);
        list->setOffset(Point(0, 0), false);
        run(0.5f);
    };
    const Point boxStart = box->toWorld(Point(5, 12));
    m_touch.began(2, boxStart);
    m_touch.moved(2, Point(boxStart.x, boxStart.y + 11));
    EXPECT_EQ(box->toWorld(Point(5, 12)).y, boxStart.y + 11);  // the content follows the finger
    m_touch.ended(2, Point(boxStart.x, boxStart.y + 11));
    box->setSelect(false);
    run(1.0f);
    list->setOffset(Point(0, 0), false);
    run(0.5f);

    drag(boxStart, 11, [&] { return box->isPressed(); });
    EXPECT_TRUE(box->isSelect());
    const Point buttonStart = button->toWorld(Point(30, 16));
    drag(buttonStart, 10, [&] { return button->isPressed(); });
    EXPECT_EQ(m_clicks.calls, 1);
    drag(buttonStart, 11, [&] { return button->isPressed(); });
    EXPECT_EQ(m_clicks.calls, 1);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(ToggleTest, Toggle_GroupGridOfCells) {
    // 2 x 3: the first row highest, the last one a cell above the group's origin, every button
    // selected as it was added, so the sixth ends selected.
    WyRadioGroup* group = placeGroup(2, 3);
    ASSERT_EQ(group->getButtonCount(), 6);
    EXPECT_EQ(group->getSelectIndex(), 5);
    EXPECT_EQ(group->getReportedIndex(), 5);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        WyRadioButton* b = group->getButton(i);
        EXPECT_EQ(b->getParent(), group);
        EXPECT_EQ(b->getZOrder(), 100);
        EXPECT_EQ(b->getDelegate(), group);
        EXPECT_EQ(b->getContentSize(), Size(50, 30));
        EXPECT_EQ(b->getAnchorPoint(), Point(0, 0));
        EXPECT_EQ(b->getPosition(), Point((i % 3) * 50.0f, (2 - i / 3) * 30.0f));
        EXPECT_EQ(b->isSelect(), i == 5);
    }
    // New cells move the grid's buttons and size the next grid; the old buttons stay.
    group->setRowWidthAncColumnHeight(60, 40);
    EXPECT_EQ(group->getButton(4)->getPosition(), Point(60, 40));
    EXPECT_EQ(group->getButton(0)->getPosition(), Point(0, 80));
    group->setRowAndColumnCount(1, 2);
    ASSERT_EQ(group->getButtonCount(), 8);
    EXPECT_EQ(group->getButton(7)->getPosition(), Point(60, 40));
    EXPECT_EQ(group->getButton(7)->getContentSize(), Size(60, 40));
    EXPECT_EQ(group->getSelectIndex(), 7);
    // The stored grid is now 1 x 2: only its cells are moved.
    group->setRowWidthAncColumnHeight(10, 10);
    EXPECT_EQ(group->getButton(1)->getPosition(), Point(10, 10));
    EXPECT_EQ(group->getButton(7)->getPosition(), Point(60, 40));
    // A tap picks a cell; a removed button leaves the list and the stage, the index stays.
    frame();
    group->setRowWidthAncColumnHeight(50, 30);
    m_touch.tap(Point(20 + 55, 100 + 35));  // button 1 alone (the others were moved by larger cells)
    EXPECT_EQ(group->getSelectIndex(), 1);
    scene2d::RefPtr<WyRadioButton> first(group->getButton(0));
    group->removeRadioButton(first.get());
    EXPECT_EQ(group->getButtonCount(), 7);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(group->getReportedIndex(), 1);
    EXPECT_EQ(group->getSelectIndex(), 0);
}

TEST_F(ToggleTest, Toggle_RadioNoticeOrder) {
    WyRadioGroup* group = placeGroup(1, 3);
    GroupRecorder recorder;
    group->setDelegate(&recorder);
    group->luaSetSelectorOnEvent(20);
    for (int i = 0; i < 3; ++i) {
        group->getButton(i)->setTag(60 + i);
        group->getButton(i)->luaSetSelectorOnClicked(21 + i);
    }
    journal().clear();

    // Another button: the delegate (previous, new), the group's events, then the button's own.
    m_touch.tap(cellCentre(group, 0));
    EXPECT_EQ(journal(), (std::vector<std::string>{"unselected 2", "selected 0", "script 20: 30 2 1",
                                                   "script 20: 30 0 0", "script 21: 60 0"}));
    EXPECT_EQ(group->getSelectIndex(), 0);

    // The selected button again: it is selected once more inside its own unselect.
    journal().clear();
    m_touch.tap(cellCentre(group, 0));
    EXPECT_EQ(journal(), (std::vector<std::string>{"unselected 0", "selected 0", "script 20: 30 0 1",
                                                   "script 20: 30 0 0", "script 21: 60 0", "script 21: 60 1"}));
    EXPECT_TRUE(group->getButton(0)->isSelect());
    EXPECT_EQ(group->getSelectIndex(), 0);

    // By index, as a script does.
    journal().clear();
    group->setSelectIndex(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"unselected 0", "selected 1", "script 20: 30 0 1",
                                                   "script 20: 30 1 0", "script 22: 61 0"}));

    // The first report names the stored index 0 as the previous one.
    WyRadioGroup* fresh = WyRadioGroup::group();
    fresh->setDelegate(&recorder);
    journal().clear();
    fresh->addRadioButton(WyRadioButton::button());
    fresh->addRadioButton(WyRadioButton::button());
    EXPECT_EQ(journal(), (std::vector<std::string>{"unselected 0", "selected 0", "unselected 0", "selected 1"}));

    // The group's handler is released when replaced and when the group goes; its buttons' too.
    group->luaSetSelectorOnEvent(25);
    EXPECT_EQ(scripts()->released(), std::vector<int>{20});
    group->removeFromParentAndCleanup(true);
    frame();
    std::vector<int> released = scripts()->released();
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{20, 21, 22, 23, 25}));
}

TEST_F(ToggleTest, Toggle_OutOfRangeAndNullDoNothing) {
    WyRadioGroup* group = placeGroup(1, 3);
    WyRadioGroup* empty = WyRadioGroup::group();
    group->setDescribe(1, "Two", "Arial", 12);
    group->luaSetSelectorOnEvent(20);
    GroupRecorder recorder;
    group->setDelegate(&recorder);
    journal().clear();
    struct Case {
        WyRadioGroup* group;
        int index;
    };
    const Case cases[] = {{group, -1},      {group, 3}, {group, 4}, {group, INT_MIN},
                          {group, INT_MAX}, {empty, 0}, {empty, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        c.group->setSelectIndex(c.index);
        c.group->setDescribe(c.index, "X", "Arial", 12);
        c.group->setItemVisible(c.index, false);
        c.group->setRadioBtnPostions(c.index, 7, 7);
        EXPECT_STREQ(c.group->getDescirbe(c.index).getData(), " ");
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(group->getSelectIndex(), 2);
    EXPECT_EQ(empty->getSelectIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(group->getButton(i)->getIsVisible());
        EXPECT_EQ(group->getButton(i)->getPosition(), Point(i * 50.0f, 30));
    }
    EXPECT_STREQ(group->getDescirbe(1).getData(), "Two");
    EXPECT_STREQ(group->getDescirbe(0).getData(), "");
    EXPECT_EQ(group->getButton(1)->getColor(), Color4B(255, 255, 255, 255));

    // A null item, and a node that is no radio button offered for reselection, change nothing.
    group->addRadioButton(nullptr);
    group->removeRadioButton(nullptr);
    group->onRadioButtonSelected(nullptr);
    group->onRadioButtonUnSelected(nullptr);
    group->onRadioButtonUnSelected(WyEngine::WyNode::node());
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(group->getButtonCount(), 3);
    EXPECT_EQ(group->getSelectIndex(), 2);

    // In range, the index operations reach their button.
    group->setItemVisible(0, false);
    group->setRadioBtnPostions(1, 7, 8);
    EXPECT_FALSE(group->getButton(0)->getIsVisible());
    EXPECT_EQ(group->getButton(1)->getPosition(), Point(7, 8));
}

TEST_F(ToggleTest, Toggle_ButtonThatOutlivesItsGroupNoLongerReportsToIt) {
    scene2d::RefPtr<WyRadioButton> kept;
    {
        WyRadioGroup* group = placeGroup(1, 2);
        kept.reset(group->getButton(0));
        group->removeFromParentAndCleanup(true);
        frame();
    }
    EXPECT_EQ(kept->getDelegate(), nullptr);
    kept->onSelect(false);  // reaches no group
    EXPECT_FALSE(kept->isSelect());
}

namespace {

class ToggleDrawingTest : public WidgetsTest {
protected:
    ToggleDrawingTest() : WidgetsTest(true) {}
};

}  // namespace

TEST_F(ToggleDrawingTest, Toggle_SelectedImageLiesUnderTheBox) {
    // An opaque 96 x 32 picture as the selected image: it shows through the box's clear middle,
    // and the box's frame covers it.
    WyCheckBox* box = WyCheckBox::box();
    box->setSelectedImage(res("img/btn_pressed.png").c_str());
    box->setBackgroundImage(res("img/RadioBtnNormalBg.png").c_str());
    box->setPosition(Point(100, 200));
    ui()->addChild(box);
    frame();
    scene2d::Image before;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(before));
    const Color4B ground = glPixel(before, 112, 212);

    box->setSelect(true);
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    // Image rows count from the top: the box's point (12, 12) is row 11 of the 24-pixel box and
    // row 19 of the 32-pixel picture.
    const Color4B middle = glPixel(shot, 112, 212);
    EXPECT_TRUE(nearColour(middle, filePixel(res("img/btn_pressed.png"), 12, 19)));
    EXPECT_FALSE(nearColour(middle, ground));
    const Color4B edge = glPixel(shot, 101, 212);
    EXPECT_TRUE(nearColour(edge, filePixel(res("img/RadioBtnNormalBg.png"), 1, 11)))
        << int(edge.r) << "," << int(edge.g) << "," << int(edge.b);
    // Past the box (x 24..95 of the picture) the selected image is still drawn.
    EXPECT_TRUE(nearColour(glPixel(shot, 150, 212), filePixel(res("img/btn_pressed.png"), 50, 19)));
}

using ToggleScriptTest = WidgetsScriptTest;

TEST_F(ToggleScriptTest, Toggle_ScriptDrivesARadioGroupAndACheckBox) {
    ASSERT_TRUE(script(R"(
        assert(LuaRadioButtonSelected == 0 and LuaRadioButtonUnselected == 1)
        assert(LuaRadioGroupItemSelected == 0 and LuaRadioGroupItemUnselected == 1)
        local ui = WyBaseScene:getRunningScene():getUINode()
        events, clicks, boxes = {}, {}, {}
        function onEvent(tag, index, event) events[#events + 1] = tag .. " " .. index .. " " .. event end
        function onClick(tag, event) clicks[#clicks + 1] = tag .. " " .. event end

        g = WyRadioGroup:group()
        g:setTag(30)
        g:setPosition(20, 100)
        g:setRowAndColumnCount(1, 3)
        g:setDescribe(0, "One", "Arial", 12)
        g:setDescribe(1, "Two", "Arial", 12, colorRed())
        assert(g:getDescirbe(1):getData() == "Two")
        assert(g:getDescirbe(3):getData() == " " and g:getDescirbe(-1):getData() == " ")
        assert(g:getSelectIndex() == 2)
        g:setSelectIndex(3)
        g:setSelectIndex(-1)
        assert(g:getSelectIndex() == 2)
        g:setRowWidthAncColumnHeight(60, 30)
        ui:addChild(g)

        rb = WyRadioButton:buttonWithDescribe("Solo", "Arial", 12)
        rb:setTag(61)
        rb:setContentSizeEx()
        rb:setPosition(200, 420)
        ui:addChild(rb)
        -- a const copy: it passes where a const string is taken
        local text = function(w) return WyString:stringWithWyString(w:getDescribe()):getData() end
        assert(text(rb) == "Solo" and not rb:isSelect())

        box = WyCheckBox:boxWithDescribe("Music", "Arial", 14)
        box:setTag(5)
        box:setPosition(100, 300)
        box:luaSetSelectorOnButtonClicked(function(tag) boxes[#boxes + 1] = tag end)
        ui:addChild(box)
        assert(not box:isSelect() and text(box) == "Music")
    )"));
    auto* group = global<WyRadioGroup>("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getButton(1)->getColor(), Color4B(254, 95, 106, 255));
    EXPECT_EQ(group->getButton(0)->getColor(), Color4B(255, 255, 255, 255));

    // The number setters take a reference the script holds; a function is refused by the
    // argument check, and a number that refers to no function changes nothing.
    const int onEvent = reference("ON_EVENT", "onEvent");
    const int onClick = reference("ON_CLICK", "onClick");
    reference("NOT_A_FUNCTION", "{}");
    const int released = reference("RELEASED", "function() end");
    luaL_unref(m_lua->getLuaState(), LUA_REGISTRYINDEX, released);
    ASSERT_TRUE(script(R"(
        setters = {{g, "luaSetSelectorOnEvent"}, {rb, "luaSetSelectorOnClicked"}}
        for _, s in ipairs(setters) do
            local ok, err = pcall(s[1][s[2]], s[1], function() end)
            assert(not ok and err:find("error in function '" .. s[2] .. "'", 1, true), tostring(err))
            for _, empty in ipairs({NOT_A_FUNCTION, RELEASED, 0, -1, 999999}) do s[1][s[2]](s[1], empty) end
        end
    )"));
    auto* solo = global<WyRadioButton>("rb");
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(group->getEventHandler(), 0);
    EXPECT_EQ(solo->getClickHandler(), 0);

    // Accepted: each widget holds a reference of its own to the same function.
    ASSERT_TRUE(
        script("g:luaSetSelectorOnEvent(ON_EVENT) g:luaSetSelectorOnEvent(ON_EVENT) "
               "rb:luaSetSelectorOnClicked(ON_CLICK)"));
    const int own = group->getEventHandler();
    EXPECT_NE(own, onEvent);
    EXPECT_TRUE(m_lua->isFunctionHandler(own));
    const int soloOwn = solo->getClickHandler();
    EXPECT_NE(soloOwn, onClick);
    EXPECT_TRUE(m_lua->isFunctionHandler(soloOwn));
    // The script lets go of its reference: the group's still runs.
    luaL_unref(m_lua->getLuaState(), LUA_REGISTRYINDEX, onEvent);
    ASSERT_TRUE(script("g:onRadioButtonSelected(nil) g:onRadioButtonUnSelected(nil) assert(#events == 0)"));

    // Touches drive the group and the box.
    scene2d::test::tick(0);
    m_touch.tap(Point(20 + 25, 100 + 30 + 15));  // button 0
    EXPECT_TRUE(
        script("assert(#events == 2 and events[1] == '30 2 1' and events[2] == '30 0 0', "
               "table.concat(events, ','))"));
    EXPECT_TRUE(script("assert(g:getSelectIndex() == 0)"));
    m_touch.tap(Point(110, 310));
    EXPECT_TRUE(script("assert(#boxes == 1 and boxes[1] == 5 and box:isSelect())"));
    // The lone button reports to its own handler.
    EXPECT_TRUE(script("rb:onSelect(true) assert(#clicks == 1 and clicks[1] == '61 0', clicks[1])"));

    // The widgets release only their own references: the script's click reference survives them.
    EXPECT_TRUE(script("g:removeFromParentAndCleanup(true) rb:removeFromParentAndCleanup(true)"));
    scene2d::test::tick(0);
    EXPECT_FALSE(m_lua->isFunctionHandler(own));
    EXPECT_FALSE(m_lua->isFunctionHandler(soloOwn));
    EXPECT_TRUE(m_lua->isFunctionHandler(onClick));
}

// A description set without a colour is white, also after one given in a colour, in every form a
// script reaches.
TEST_F(ToggleScriptTest, Toggle_DescriptionWithoutAColourTurnsWhite) {
    ASSERT_TRUE(script(R"(
        cb = WyCheckBox:boxWithDescribe("A", "Arial", 12, colorRed())
        rb = WyRadioButton:buttonWithDescribe("A", "Arial", 12, colorRed())
        g = WyRadioGroup:group()
        g:setRowAndColumnCount(1, 1)
        g:setDescribe(0, "A", "Arial", 12, colorRed())
    )"));
    auto* box = global<WyCheckBox>("cb");
    auto* radio = global<WyRadioButton>("rb");
    auto* group = global<WyRadioGroup>("g");
    ASSERT_TRUE(box && radio && group);
    const Color4B red = box->getColor();
    ASSERT_NE(red, Color4B(255, 255, 255, 255));
    EXPECT_EQ(radio->getColor(), red);
    EXPECT_EQ(group->getButton(0)->getColor(), red);
    ASSERT_TRUE(script(R"(
        cb:setDescribe("B", "Arial", 12)
        rb:setDescribe("B", "Arial", 12)
        g:setDescribe(0, "B", "Arial", 12)
    )"));
    for (WyEngine::WyToggleNode* toggle :
         {static_cast<WyEngine::WyToggleNode*>(box), static_cast<WyEngine::WyToggleNode*>(radio),
          static_cast<WyEngine::WyToggleNode*>(group->getButton(0))}) {
        EXPECT_EQ(toggle->getColor(), Color4B(255, 255, 255, 255));
        EXPECT_STREQ(toggle->getDescribe().getData(), "B");
    }
}
