/*
 * Checks how a window builds its buttons, frame and title, which touches it takes, swallows or
 * closes on, and how the event filter built on it lets touches through one rectangle and shows a
 * guide arrow and panel there. The touch tests share one path: build the nodes, add them under
 * ui(), run frame(), tap a screen point, then read what the recorders left in the shared
 * journal(). The frame() call must come after nodes are added, hidden or reordered and before the
 * tap, because it ranks the widgets that touches are offered to. The layout tests need no tap and
 * compare positions and rectangles directly, the last one at a content scale of 2.
 */
#include <gtest/gtest.h>

#include "Game/src/WyButton.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyPoint9Atlas.h"
#include "WyTile.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyWindow;

namespace {

// The fixture is built afresh for each test, so m_clicks starts at zero calls every time and its
// count covers every tap made within one test.
class WindowTest : public WidgetsTest {
protected:
    // The button joins its parent here, and its tag identifies it in the journal: a click on tag 1
    // recorded by m_clicks reads "click 1". With its 96 x 32 image, a button at (100, 200) reaches
    // to (196, 232), so a tap at (150, 210) hits it.
    WyButton* buttonAt(WyEngine::WyNode* parent, const Point& p, int tag, Recorder* target) {
        WyButton* b = WyButton::button();
        b->setBackgroundImage(res("img/btn_normal.png").c_str());
        b->setPosition(p);
        b->setTag(tag);
        b->setSelectorOnButtonClicked(target, S2D_NODEFN(Recorder::onNode));
        parent->addChild(b);
        return b;
    }
    // A 200 x 200 window at (60, 140), tag 500.
    WyWindow* windowAt(const Point& p = Point(60, 140), int tag = 500) {
        // The window is returned without a parent, so a test can set its selectors and auto close
        // first and choose when it enters the stage.
        WyWindow* w = WyWindow::window();
        w->setContentSize(Size(200, 200));
        w->setPosition(p);
        w->setTag(tag);
        return w;
    }
    Recorder m_clicks{"click"};
};

}  // namespace

TEST_F(WindowTest, Widgets_WindowInitBuildsButtonsAndFrame) {
    WyWindow* w = windowAt();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getCloseButton(), nullptr);
    ASSERT_NE(w->getBackButton(), nullptr);
    EXPECT_TRUE(w->getCloseButton()->getIsVisible());
    EXPECT_FALSE(w->getBackButton()->getIsVisible());
    // The anchor (1, 0.5) puts the middle of the button's right edge at this point. With a UI
    // scale of 1 that is (200, 184) inside the window.
    EXPECT_EQ(w->getCloseButton()->getPosition(), Point(200, 200 - 16 * getUIScale().y));
    EXPECT_EQ(w->getBackButton()->getPosition(), Point(0, 200 - 16 * getUIScale().y));
    EXPECT_EQ(w->getCloseButton()->getAnchorPoint(), Point(1, 0.5f));
    ASSERT_NE(w->getFrame(), nullptr);
    EXPECT_EQ(w->getFrame()->getRect(), Rect(0, 200, 200, 200));
    EXPECT_TRUE(w->isAutoCloseOnTouchSpace());
    EXPECT_TRUE(w->getIsTouchenabled());
    EXPECT_EQ(w->getRuntimeClass(), &WyWindow::classWyWindow);

    // Children other than the two buttons go; the buttons stay.
    w->addChild(WyEngine::WyNode::node());
    w->addChild(WyEngine::WyNode::node());
    ASSERT_EQ(w->getChildren()->count(), 4);
    w->removeAllChildrenWithCleanup(true);
    // Four children, the two buttons and two plain nodes, shrink to two. The buttons must survive
    // because the window still hands them out through its getters.
    ASSERT_EQ(w->getChildren()->count(), 2);
    EXPECT_TRUE(w->getChildren()->contains(w->getCloseButton()));
    EXPECT_TRUE(w->getChildren()->contains(w->getBackButton()));
}

TEST_F(WindowTest, Widgets_WindowFailsWithoutItsButtonImages) {
    const std::string empty = m_harness.tempRoot() + "empty/";
    std::filesystem::create_directories(empty);
    // The only root left is an empty directory, so no image can be found. Creation must then
    // return null rather than a window lacking its buttons, and the message box fails the same
    // way.
    WyPath::getInstance()->setRoots(empty.c_str(), "", "");
    EXPECT_EQ(WyWindow::window(), nullptr);
    EXPECT_EQ(WyEngine::WyMessageBox::boxWithContent("x"), nullptr);
}

TEST_F(WindowTest, Widgets_ModalWindowSwallowsTouchesMeantForAButtonBeneath) {
    buttonAt(ui(), Point(100, 200), 1, &m_clicks);
    WyWindow* w = windowAt(Point(200, 400));  // far from the button
    // With auto close on, the tap outside would also remove the window, and the parent check below
    // could not hold.
    w->setAutoCloseOnTouchSpace(false);
    ui()->addChild(w);
    frame();
    TouchProbe probe;
    m_touch.tap(Point(150, 210));
    EXPECT_EQ(m_clicks.calls, 0);
    // Zero counts on the probe show that the window consumed the touch, not just that the button
    // missed it.
    EXPECT_EQ(probe.began + probe.ended, 0);
    EXPECT_EQ(w->getParent(), ui());

    // Hidden, the window lets every touch pass.
    w->setIsVisible(false);
    frame();
    m_touch.tap(Point(150, 210));
    EXPECT_EQ(m_clicks.calls, 1);
}

TEST_F(WindowTest, Widgets_WindowDrawnOnTopGetsTouchesFirst) {
    Recorder lower("lower"), upper("upper");
    WyWindow* a = windowAt(Point(60, 140), 501);
    buttonAt(a, Point(20, 20), 11, &lower);
    WyWindow* b = windowAt(Point(60, 140), 502);
    buttonAt(b, Point(20, 20), 12, &upper);
    ui()->addChild(a);
    ui()->addChild(b);
    frame();
    // This is (100, 170). Both windows cover the same area and both buttons start at (80, 160), so
    // only the drawing order decides who gets the tap.
    m_touch.tap(Point(60 + 40, 140 + 30));
    EXPECT_EQ(journal(), std::vector<std::string>{"upper 12"});
    EXPECT_EQ(a->getParent(), ui());

    // Raised above the other, the lower window's button takes the next touch.
    ui()->reorderChild(a, 0);
    // Both windows have z order 0, so the reorder places the first one after its equal. A new
    // frame has to rank them again before the tap can follow that order.
    frame();
    m_touch.tap(Point(60 + 40, 140 + 30));
    EXPECT_EQ(journal(), (std::vector<std::string>{"upper 12", "lower 11"}));
}

TEST_F(WindowTest, Widgets_WindowTouchInsideAndAutoClose) {
    Recorder closed("closed"), touched("touched");
    WyWindow* w = windowAt();
    w->setSelectorOnClose(&closed, S2D_NODEFN(Recorder::onNode));
    w->setSelectorOnTouched(&touched, S2D_NODEFN(Recorder::onNode));
    w->luaSetSelectorOnClose(21);
    w->luaSetSelectorOnTouched(22);
    // Each entry holds the handler number and then the first integer argument, the window's tag:
    // handler 22 on tag 500 gives "script 22 500".
    scripts()->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
        if (call.kind == scene2d::RecordingScriptEngine::Call::Handler)
            journal().push_back("script " + std::to_string(call.handler) + " " + std::to_string(call.ints.at(0)));
    });
    ui()->addChild(w);
    frame();

    TouchProbe probe;
    m_touch.tap(Point(150, 250));
    // The C++ selector runs before the script handler, and the probe sees nothing of a touch
    // inside the window.
    EXPECT_EQ(journal(), (std::vector<std::string>{"touched 500", "script 22 500"}));
    EXPECT_EQ(probe.ended, 0);

    // With auto close off a touch outside only swallows.
    w->setAutoCloseOnTouchSpace(false);
    m_touch.tap(Point(10, 10));
    EXPECT_EQ(w->getParent(), ui());
    EXPECT_EQ(closed.calls, 0);

    // Closing takes the window off its parent, which may drop the last reference. The extra one
    // keeps w readable for the checks that follow.
    w->retain();
    w->setAutoCloseOnTouchSpace(true);
    m_touch.tap(Point(10, 10));
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(journal().back(), "script 21 500");
    EXPECT_EQ(probe.ended, 0);
    w->release();
    w = nullptr;
    frame();
    // Letting go of a closed window must not raise the close selector a second time.
    EXPECT_EQ(closed.calls, 1);
}

TEST_F(WindowTest, Widgets_LoneWindowCloseButton) {
    Recorder closed("closed");
    WyWindow* w = windowAt();
    w->setSelectorOnClose(&closed, S2D_NODEFN(Recorder::onNode));
    // The final count of 1 covers this call too: had it raised the selector, the count would be 2.
    w->onCloseButtonClicked(nullptr);  // no parent: nothing
    ui()->addChild(w);
    frame();
    // The close button (24 x 24, anchored at its right middle) sits at the top-right corner.
    const Point corner(60 + 200 - 12, 140 + 200 - 16);
    w->retain();
    m_touch.tap(corner);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(closed.calls, 1);
    w->release();
}

TEST_F(WindowTest, Widgets_WindowTitles) {
    WyWindow* w = windowAt();
    w->setTitle("Bag");
    ASSERT_NE(w->getTitle(), nullptr);
    w->setTitle(nullptr);
    EXPECT_EQ(w->getTitle(), nullptr);
    w->setTitleWithImage(res("img/btn_normal.png").c_str(), Rect(0, 0, 40, 20));
    ASSERT_NE(w->getTitle(), nullptr);
    EXPECT_EQ(w->getTitle()->getTextureRect().size, Size(40, 20));
    // The title is centred across the window's width and within a band 28 high: (80, 4) for a 40 x
    // 20 image.
    EXPECT_EQ(w->getTitle()->getOffset(), Point((200 - 40) / 2.0f, (28 - 20) / 2.0f));
    // An image that cannot be loaded clears the previous title instead of leaving it in place.
    w->setTitleWithImage(res("img/none.png").c_str());
    EXPECT_EQ(w->getTitle(), nullptr);
}

TEST_F(WindowTest, Widgets_EventFilterPassesOnlyItsRectangle) {
    buttonAt(ui(), Point(100, 200), 1, &m_clicks);
    buttonAt(ui(), Point(100, 50), 2, &m_clicks);
    WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->isFrameVisible());
    EXPECT_FALSE(filter->getCloseButton()->getIsVisible());
    EXPECT_FALSE(filter->isAutoCloseOnTouchSpace());
    // The filter reports the window's runtime class, so a class check cannot tell it from a plain
    // window.
    EXPECT_EQ(filter->getRuntimeClass(), &WyWindow::classWyWindow);
    filter->setTag(8192);
    // The opening matches the first button's area exactly. The second tap lands on button 2 but
    // outside the opening, so the filter swallows it.
    filter->unFilterRect(Rect(100, 200, 96, 32));
    ui()->addChild(filter, 2147483647);
    frame();
    m_touch.tap(Point(150, 210));
    m_touch.tap(Point(150, 60));
    EXPECT_EQ(journal(), std::vector<std::string>{"click 1"});
    EXPECT_EQ(filter->getParent(), ui());
    // The shipped arrow and panel: a mirrored animation of group 7162 in an animation node.
    filter->showGuideTitle("go", Rect(10, 20, 30, 40), 3);
    // Showing a guide also moves the opening to the guide's rectangle, replacing the one set
    // earlier.
    EXPECT_EQ(filter->getUnFilterRect(), Rect(10, 20, 30, 40));
    ASSERT_NE(filter->getArrowNode(), nullptr);
    EXPECT_TRUE(filter->getArrowNode()->isKindOfClass(&WyEngine::WyAnimationNode::classWyAnimationNode));
    ASSERT_NE(filter->getArrowAnimation(), nullptr);
    EXPECT_EQ(filter->getArrowAnimation()->getGroupId(), 7162);
    EXPECT_TRUE(filter->getArrowAnimation()->isMirror());
    EXPECT_EQ(filter->getArrowNode()->getContentSize(), Size(32, 32));
    EXPECT_NE(filter->getPanel(), nullptr);
}

namespace {

// The directory has to exist before the copy. copy_file also fails if guide.png is already there,
// so call this once per upd directory.
void copyGuidePanel(const std::string& upd) {
    std::filesystem::create_directories(upd + "img");
    std::filesystem::copy_file(res("img/btn_normal.png"), upd + "img/guide.png");  // a 96 x 32 panel
}

}  // namespace

// With the arrow animation and the panel image present: the arrow stands left of the rectangle,
// mirrored, and a rectangle near the top sends the panel to the bottom.
TEST_F(WindowTest, Widgets_EventFilterGuideArrowAndPanel) {
    copyGuidePanel(m_harness.tempRoot() + "upd/");
    ASSERT_TRUE(defineGuideArrow(7162));

    WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
    ui()->addChild(filter);
    filter->showGuideTitle("go", Rect(100, 450, 60, 40), WyEngine::WyEventFilterNode::kSideLeft);
    ASSERT_NE(filter->getArrowNode(), nullptr);
    ASSERT_NE(filter->getPanel(), nullptr);
    EXPECT_EQ(filter->getArrowNode()->getContentSize(), Size(32, 20));
    // The arrow touches the rectangle's left edge and is centred on its height, at (68, 460).
    EXPECT_EQ(filter->getArrowNode()->getPosition(), Point(100 - 32, 450 + (40 - 20) / 2));
    // 480 < 32 + 460: the panel goes to the bottom, centred.
    EXPECT_EQ(filter->getPanel()->getPosition(), Point((320 - 96) / 2, 0));
    // The arrow is added last, above the panel.
    EXPECT_GT(filter->getChildren()->indexOf(filter->getArrowNode()),
              filter->getChildren()->indexOf(filter->getPanel()));
    EXPECT_EQ(filter->getUnFilterRect(), Rect(100, 450, 60, 40));

    // Without text the panel is shown and the arrow is not.
    WyEngine::WyEventFilterNode* quiet = WyEngine::WyEventFilterNode::node();
    quiet->showGuideTitle(nullptr, Rect(100, 100, 60, 40), WyEngine::WyEventFilterNode::kSideLeft);
    EXPECT_EQ(quiet->getArrowNode(), nullptr);
    ASSERT_NE(quiet->getPanel(), nullptr);
    EXPECT_EQ(quiet->getPanel()->getParent(), quiet);
}

// Each side picks its animation and place; only the left side mirrors, and a side past the four
// known ones uses the left side's animation unmirrored at the origin.
TEST_F(WindowTest, Widgets_EventFilterGuideSides) {
    copyGuidePanel(m_harness.tempRoot() + "upd/");
    for (int group : {7160, 7161, 7162}) ASSERT_TRUE(defineGuideArrow(group));
    struct Case {
        uint8_t side;
        int group;
        bool mirror;
        Point arrow;  // design units; the rectangle is (100, 200, 60, 40), the arrow 32 x 20
    };
    // Sides 0 and 1 centre the arrow horizontally, x = 100 + (60 - 32) / 2 = 114, below at y = 200
    // - 20 and above at y = 200 + 40. Sides 2 and 3 centre it vertically, y = 200 + (40 - 20) / 2
    // = 210, to the right at x = 100 + 60 and to the left at x = 100 - 32.
    const Case cases[] = {
        {0, 7160, false, {114, 180}}, {1, 7161, false, {114, 240}}, {2, 7162, false, {160, 210}},
        {3, 7162, true, {68, 210}},   {4, 7162, false, {0, 0}},     {9, 7162, false, {0, 0}},
    };
    for (const Case& c : cases) {
        // The cast makes the side print as a number, since a uint8_t streams as a character.
        SCOPED_TRACE(testing::Message() << "side " << int(c.side));
        WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
        ui()->addChild(filter);
        filter->showGuideTitle("go", Rect(100, 200, 60, 40), c.side);
        ASSERT_NE(filter->getArrowAnimation(), nullptr);
        EXPECT_EQ(filter->getArrowAnimation()->getGroupId(), c.group);
        EXPECT_EQ(filter->getArrowAnimation()->isMirror(), c.mirror);
        EXPECT_EQ(filter->getArrowNode()->getPosition(), c.arrow);
        EXPECT_EQ(filter->getPanel()->getPosition(), Point((320 - 96) / 2, 480 - 32));  // room at the top
        // Shown again, the guide replaces its arrow and panel.
        filter->showGuideTitle("again", Rect(100, 200, 60, 40), c.side);
        // If the second call only added to the first, there would be six children.
        EXPECT_EQ(filter->getChildren()->count(), 4);  // close and back buttons, panel, arrow
        // Clearing the children must also reset the filter's arrow and panel pointers, or they
        // would still name removed nodes.
        filter->removeAllChildrenWithCleanup(true);
        EXPECT_EQ(filter->getArrowNode(), nullptr);
        EXPECT_EQ(filter->getPanel(), nullptr);
        filter->removeFromParentAndCleanup(true);
    }
}

namespace {
class RetinaWindowTest : public WidgetsTest {
protected:
    RetinaWindowTest() : WidgetsTest(false, 2) {}
};
}  // namespace

// On a content scale of 2 sizes stay in points while the frame and the title work in pixels.
TEST_F(RetinaWindowTest, Widgets_WindowLayoutInPixels) {
    WyWindow* w = WyWindow::window();
    ASSERT_NE(w, nullptr);
    w->setContentSize(Size(200, 100));
    // 200 x 100 points become 400 x 200 pixels, and the rectangle's y equals the height in pixels,
    // as it does at scale 1.
    EXPECT_EQ(w->getFrame()->getRect(), Rect(0, 200, 400, 200));
    // The 24 pixel button image measures 12 points here, while its 16 point distance from the top
    // stays the same.
    EXPECT_EQ(w->getCloseButton()->getContentSize(), Size(12, 12));
    EXPECT_EQ(w->getCloseButton()->getPosition(), Point(200, 100 - 16));
    w->setTitleWithImage(res("img/btn_normal.png").c_str(), Rect(0, 0, 40, 10));
    EXPECT_EQ(w->getTitle()->getTextureRect(), Rect(0, 0, 80, 20));
    // The 28 point title band is 56 pixels high, so the 80 x 20 pixel title sits at (160, 18).
    EXPECT_EQ(w->getTitle()->getOffset(), Point((400 - 80) / 2.0f, (28 * 2 - 20) / 2.0f));
}
