// The scroll box and its sliders driven as a player does: touches through the real dispatcher,
// frames by tick, what the GL view was told to clip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/src/WyListBox.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WySlider.h"
#include "WidgetsTestSupport.h"
#include "WyTile.h"
#include "scene2d/Action.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Scheduler.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyNode;
using WyEngine::WyScrollBox;
using WyEngine::WySlider;

namespace {

// A standard handler behind the widgets that counts moves.
class MoveProbe : public scene2d::StandardTouchDelegate {
public:
    // A probe joins the standard handlers when built and leaves when destroyed, so one on the
    // stack listens for just its scope. Smaller priority numbers hear a touch first, so the
    // default 0 comes after the box.
    explicit MoveProbe(int priority = 0) {
        scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, priority);
    }
    ~MoveProbe() override { scene2d::TouchDispatcher::getInstance()->removeDelegate(this); }
    void touchesMoved(scene2d::TouchSet* t) override { moved += t->count(); }
    int moved = 0;
};

WyNode* block(float x, float y, float w, float h) {
    WyNode* n = WyNode::node();
    n->setContentSize(Size(w, h));
    n->setPosition(Point(x, y));
    return n;
}

// The content scale goes on to the base fixture: 1 keeps points and pixels equal, and the Retina
// fixture further down passes 2 to tell them apart.
class ScrollBoxTest : public WidgetsTest {
protected:
    explicit ScrollBoxTest(float contentScale = 1) : WidgetsTest(false, contentScale) {}

    // A 200 x 100 viewport at (50, 100) on the UI node: world x 50..250, y 100..200.
    WyScrollBox* placeBox(const Size& extent = Size(200, 100)) {
        WyScrollBox* box = WyScrollBox::boxWithWidthHeight(200, 100);
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. The
        // half second of frames below outlasts the 0.3 s moves, so a test starts with the box at
        // rest.
        EXPECT_NE(box, nullptr);
        box->setPosition(Point(50, 100));
        ui()->addChild(box);
        box->setContentSize(extent);
        run(0.5f);
        return box;
    }
    bool inertiaRunning(WyScrollBox* box) {
        return scene2d::Director::getInstance()->getScheduler()->isScheduled(
            S2D_SCHEDULE(WyScrollBox::deaccelerateScrolling), box);
    }
    // Where the content really stands, while getOffset holds the target of a move still under way.
    // Offset (10, 20) puts the content at (-10, 20): x is negated, y is not. The result is a live
    // reference, so a value to compare later must be copied.
    static const Point& contentAt(WyScrollBox* box) { return box->getContentNode()->getPosition(); }
};

}  // namespace

TEST_F(ScrollBoxTest, Widgets_ScrollBoxInitLaysOutViewportContentAndSliders) {
    WyScrollBox* box = placeBox();
    EXPECT_TRUE(box->isKindOfClass(&WyNode::classWyNode));
    EXPECT_EQ(box->getRuntimeClass(), &WyScrollBox::classWyScrollBox);
    EXPECT_EQ(box->getWidth(), 200u);
    EXPECT_EQ(box->getHeight(), 100u);
    // The node keeps the viewport; its content size is the extent.
    EXPECT_EQ(box->WyNode::getContentSize(), Size(200, 100));
    EXPECT_EQ(box->getContentNode()->getContentSize(), Size(200, 100));
    EXPECT_EQ(box->getAnchorPoint(), Point(0, 0));
    EXPECT_TRUE(box->getScrollHorizontal());
    EXPECT_TRUE(box->getScrollVertical());
    EXPECT_TRUE(box->getIncreaseRender());
    EXPECT_FALSE(box->getVisibleHorizontalSlider());
    EXPECT_FALSE(box->getHorizontalSlider()->getIsVisible());
    EXPECT_FALSE(box->getVerticalSlider()->getIsVisible());
    EXPECT_EQ(box->getHorizontalSlider()->getContentSize(), Size(200, 10));
    EXPECT_EQ(box->getVerticalSlider()->getContentSize(), Size(10, 100));
    // Anchored by its top right corner on the viewport's top right corner, the vertical bar keeps
    // its top in place and loses length from below.
    EXPECT_EQ(box->getVerticalSlider()->getAnchorPoint(), Point(1, 1));
    EXPECT_EQ(box->getVerticalSlider()->getPosition(), Point(200, 100));
    box->setVisibleVerticalSlider(true);
    EXPECT_TRUE(box->getVisibleVerticalSlider());
    EXPECT_TRUE(box->getVerticalSlider()->getIsVisible());
    EXPECT_GE(scene2d::TouchDispatcher::getInstance()->standardIndexOf(box), 0);
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxRelocateOffsetClampTable) {
    // An offset runs from 0 to extent minus viewport, so 400 x 300 allows up to (400 - 200, 300 -
    // 100) = (200, 200). A negative input is decided first: -1 is above the limit -50 too, yet it
    // gives 0, while 30 gives -50.
    struct Case {
        Size extent;
        Point given, stored;
    };
    const Case cases[] = {
        {{400, 300}, {50, 60}, {50, 60}},
        {{400, 300}, {-5, -1}, {0, 0}},
        {{400, 300}, {500, 250}, {200, 200}},
        // An extent smaller than the viewport: extent - viewport, a negative value, unless negative.
        {{150, 40}, {0, 0}, {-50, -60}},
        {{150, 40}, {30, 5}, {-50, -60}},
        {{150, 40}, {-1, -0.5f}, {0, 0}},
    };
    WyScrollBox* box = placeBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given.x << "," << c.given.y);
        box->setContentSize(c.extent);
        box->relocateOffset(c.given);
        EXPECT_EQ(box->getOffset(), c.stored);
    }
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxSetOffsetClampsAndMovesThereIn03s) {
    WyScrollBox* box = placeBox(Size(400, 300));
    // The stored offset is the clamped target from the start: 500 becomes 400 - 200 = 200, and 50
    // is in range. The content node follows over the next frames.
    box->setOffset(Point(500, 50));
    EXPECT_EQ(box->getOffset(), Point(200, 50));
    run(1.0f / 60);
    EXPECT_NE(contentAt(box), Point(-200, 50));
    run(0.35f);
    EXPECT_EQ(contentAt(box), Point(-200, 50));
    // Bars: lengths 200 / 400 x 200 and 100 / 300 x 100, at the offset's share of the extent.
    EXPECT_EQ(box->getHorizontalSlider()->getContentSize().width, 100);
    EXPECT_EQ(box->getHorizontalSlider()->getPosition(), Point(100, 0));
    // Lengths are cut to whole units, 33.3 to 33, but the position keeps its fraction, 100 - 16.67
    // = 83.33, hence the tolerance on the next check.
    EXPECT_EQ(box->getVerticalSlider()->getContentSize().height, 33);
    EXPECT_NEAR(box->getVerticalSlider()->getPosition().y, 100 - 50.0f / 300 * 100, 1e-4);
    // Unanimated: placed at once, unclamped.
    box->setOffset(Point(-20, 10), false);
    EXPECT_EQ(contentAt(box), Point(20, 10));
    // Pulled 20 short of the left end, the extent counts as 400 + 20 = 420, so the bar shrinks to
    // 40000 / 420 = 95 in integer division, against 100 within range.
    EXPECT_EQ(box->getHorizontalSlider()->getContentSize().width, 200u * 200 / 420);
}

// A box scrolled with animation and let go before the moves end, off stage (never shown, or taken
// off without cleanup), leaves no node, move or update behind: a paused move would keep its bar.
TEST_F(ScrollBoxTest, Widgets_ScrollBoxLetGoDuringAnAnimatedScrollLeavesNothingBehind) {
    scene2d::Scheduler* scheduler = scene2d::Director::getInstance()->getScheduler();
    scene2d::ActionManager* actions = scene2d::Director::getInstance()->getActionManager();
    WyScrollBox::boxWithWidthHeight(200, 100);  // the bars' images cached before the counts
    for (const bool shown : {false, true}) {
        // A few frames and a drain clear out what earlier work still holds, so the three counts
        // below are a steady baseline for this pass.
        run(0.1f);
        scene2d::AutoreleasePool::drain();
        const std::size_t objects = scene2d::Ref::liveCount();
        const int updates = scheduler->updateCount(), moves = actions->totalActionCount();
        WyScrollBox* box = WyScrollBox::boxWithWidthHeight(200, 100);
        ASSERT_NE(box, nullptr);
        box->retain();
        box->setContentSize(Size(400, 300));
        if (shown) {
            ui()->addChild(box);
            run(0.1f);
        }
        // The moves and length updates are registered even for a box that has not been on stage,
        // so both passes expect the same rises of 3 and 2.
        box->setOffset(Point(100, 50));
        EXPECT_EQ(actions->totalActionCount(), moves + 3) << shown;  // the content and both bars
        EXPECT_EQ(scheduler->updateCount(), updates + 2) << shown;   // the bars' lengths
        if (shown) {
            run(0.1f);
            // Without cleanup the moves stay registered for the box, which leaves it to the box's
            // destruction to take them off.
            ui()->removeChild(box, false);
        }
        box->release();
        // Objects handed to the pool can live until it drains, so the counts are read after this.
        scene2d::AutoreleasePool::drain();
        EXPECT_EQ(scene2d::Ref::liveCount(), objects) << shown;
        EXPECT_EQ(scheduler->updateCount(), updates) << shown;
        EXPECT_EQ(actions->totalActionCount(), moves) << shown;
    }
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxDragFollowsTheFingerAndSwallowsMoves) {
    WyScrollBox* box = placeBox(Size(400, 300));
    MoveProbe probe;
    m_touch.began(1, Point(150, 150));
    EXPECT_TRUE(box->isTouching());
    // The finger goes 10 left and 20 up, which adds 10 to the x offset and 20 to the y offset. A
    // drag moves the content at once, with no animation.
    m_touch.moved(1, Point(140, 170));
    EXPECT_EQ(box->getOffset(), Point(10, 20));
    EXPECT_EQ(contentAt(box), Point(-10, 20));
    m_touch.moved(1, Point(145, 175));
    EXPECT_EQ(box->getOffset(), Point(5, 25));
    EXPECT_EQ(probe.moved, 0);
    m_touch.ended(1, Point(145, 175));
    EXPECT_FALSE(box->isTouching());
    run(1.0f);

    // With horizontal scrolling off, sideways movement changes nothing.
    box->setScrollHorizontal(false);
    const Point before = box->getOffset();
    m_touch.began(2, Point(150, 150));
    m_touch.moved(2, Point(100, 150));
    EXPECT_EQ(box->getOffset(), before);
    m_touch.ended(2, Point(100, 150));

    // A touch outside the viewport starts no drag and lets moves through.
    m_touch.began(3, Point(20, 150));
    EXPECT_FALSE(box->isTouching());
    m_touch.moved(3, Point(20, 190));
    // The count covers the whole test, so 1 also shows that the sideways move of touch 2 was
    // swallowed although it scrolled nothing.
    EXPECT_EQ(probe.moved, 1);
    m_touch.ended(3, Point(20, 190));
}

// The box hears touches in the standard band at -128: a handler just before it sees the moves it
// swallows, one just after it does not.
TEST_F(ScrollBoxTest, Widgets_ScrollBoxHandlesTouchesAtPriorityMinus128) {
    // Both probes register before the box does, so who hears a move first follows from the
    // priority numbers and not from the order of registration.
    MoveProbe before(-129), after(-127);
    placeBox(Size(400, 300));
    m_touch.began(1, Point(150, 150));
    m_touch.moved(1, Point(140, 170));
    m_touch.ended(1, Point(140, 170));
    EXPECT_EQ(before.moved, 1);
    EXPECT_EQ(after.moved, 0);
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxFlickDeceleratesFramebyFrame) {
    // The height leaves a range of 5000 - 100 = 4900. A glide from 30 that loses 5% a frame covers
    // less than 30 / 0.05 = 600, so it cannot reach the end and be cut short.
    WyScrollBox* box = placeBox(Size(200, 5000));
    m_touch.began(1, Point(150, 120));
    m_touch.moved(1, Point(150, 150));  // velocity (0, 30)
    m_touch.ended(1, Point(150, 150));
    ASSERT_EQ(box->getOffset(), Point(0, 30));
    std::vector<float> expected;
    // Lists what successive frames should move while the speed is above 1, which makes 67 entries,
    // the last about 1.016. The 68th value, about 0.965, ends the list.
    for (float v = 30;;) {
        expected.push_back(v);
        v *= 0.95f;
        if (std::fabs(v) <= 1) break;
    }
    ASSERT_GT(expected.size(), 60u);
    EXPECT_NEAR(expected[1], 28.5f, 1e-4);
    EXPECT_NEAR(expected[2], 27.075f, 1e-4);
    float y = contentAt(box).y;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(inertiaRunning(box));
        scene2d::test::tick(1.0f / 60);
        // A frame moves the content by the current speed and slows it afterwards, so the first
        // frame still covers the full 30.
        EXPECT_NEAR(contentAt(box).y - y, expected[i], 1e-3);
        y = contentAt(box).y;
    }
    // The frame with |v| <= 1 stopped it; in range the spring back moves nothing.
    EXPECT_FALSE(inertiaRunning(box));
    run(0.5f);
    EXPECT_NEAR(contentAt(box).y, y, 1e-3);
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxReleasePastTheEndStopsAtOnceAndSpringsBack) {
    WyScrollBox* box = placeBox(Size(200, 300));
    // The drag begins inside the viewport, so it goes on when the finger is far above it. Dragging
    // is not clamped: the finger's 250 units upward become the offset as they are.
    m_touch.began(1, Point(150, 110));
    m_touch.moved(1, Point(150, 200));
    m_touch.moved(1, Point(150, 360));  // offset 250: 50 beyond the bottom edge (200)
    m_touch.ended(1, Point(150, 360));
    ASSERT_EQ(box->getOffset(), Point(0, 250));
    scene2d::test::tick(1.0f / 60);
    EXPECT_FALSE(inertiaRunning(box));
    // One frame after the release the stored offset is already back at the limit 300 - 100 = 200,
    // while the content is still on its way down to it.
    EXPECT_EQ(box->getOffset(), Point(0, 200));
    EXPECT_GT(contentAt(box).y, 200);
    run(0.35f);
    EXPECT_EQ(contentAt(box), Point(0, 200));
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxWithExtentEqualToViewportSpringsBackToZero) {
    WyScrollBox* box = placeBox();
    m_touch.began(1, Point(150, 150));
    // The range is 200 - 200 = 0 across and 100 - 100 = 0 upright, so this drag leaves it in both
    // directions: 20 over in x and 30 under in y.
    m_touch.moved(1, Point(130, 120));
    m_touch.ended(1, Point(130, 120));
    EXPECT_EQ(box->getOffset(), Point(20, -30));
    run(0.4f);
    EXPECT_EQ(box->getOffset(), Point(0, 0));
    EXPECT_EQ(contentAt(box), Point(0, 0));
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxSliderLengths) {
    WyScrollBox* box = placeBox();
    // Twice the viewport's height: a bar half as long at the top, at once.
    box->setContentSize(Size(200, 200));
    EXPECT_EQ(box->getVerticalSlider()->getContentSize(), Size(10, 50));
    run(0.5f);
    EXPECT_EQ(box->getVerticalSlider()->getContentSize(), Size(10, 50));
    EXPECT_EQ(box->getVerticalSlider()->getPosition(), Point(200, 100));

    struct Case {
        WyEngine::SliderType type;
        unsigned given;
        Size size;
    };
    const Case cases[] = {
        {WyEngine::SliderTypeHorizontal, 3, {8, 10}},     {WyEngine::SliderTypeHorizontal, 7, {8, 10}},
        {WyEngine::SliderTypeHorizontal, 8, {8, 10}},     {WyEngine::SliderTypeHorizontal, 120, {120, 10}},
        {WyEngine::SliderTypeHorizontal, 900, {320, 10}}, {WyEngine::SliderTypeVertical, 0, {10, 8}},
        {WyEngine::SliderTypeVertical, 900, {10, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        auto slider = scene2d::adoptRef(new WySlider());
        ASSERT_TRUE(slider->initWithType(c.type));
        slider->setSize(c.given);
        EXPECT_EQ(slider->getContentSize(), c.size);
        // The middle piece fills what the two caps of 4 leave: length 120 gives a middle of 112
        // and an end cap at 116. The shortest length, 8, is both caps with a middle of 0. The
        // upper limits are 320 across and 480 upright.
        const float middle = (c.type == WyEngine::SliderTypeHorizontal ? c.size.width : c.size.height) - 8;
        const Rect expected =
            c.type == WyEngine::SliderTypeHorizontal ? Rect(0, 0, middle, 10) : Rect(0, 0, 10, middle);
        EXPECT_EQ(slider->getMiddle()->getTextureRect(), expected);
        const Point end =
            c.type == WyEngine::SliderTypeHorizontal ? Point(c.size.width - 4, 0) : Point(0, c.size.height - 4);
        EXPECT_EQ(slider->getEndCap()->getPosition(), end);
    }
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxSliderLengthAnimatesInWholeSteps) {
    WyScrollBox* box = placeBox();
    auto* slider = new WySlider();
    slider->autorelease();
    ASSERT_TRUE(slider->initWithType(WyEngine::SliderTypeVertical));
    slider->setSize(100);
    box->getContentNode()->addChild(slider);
    slider->animateLength(40);
    std::vector<float> lengths;
    for (int i = 0; i < 20; ++i) {
        scene2d::test::tick(1.0f / 60);
        lengths.push_back(slider->getLength());
    }
    // Equal neighbours are allowed, because a whole-number length may stand still for a frame. The
    // sixth reading still above 40 rules out a jump, and 20 frames, 0.33 s, are enough to arrive.
    for (size_t i = 1; i < lengths.size(); ++i) {
        EXPECT_LE(lengths[i], lengths[i - 1]);
        EXPECT_EQ(lengths[i], std::floor(lengths[i]));
    }
    EXPECT_GT(lengths[5], 40);
    EXPECT_EQ(lengths.back(), 40);
    EXPECT_FALSE(scene2d::Director::getInstance()->getScheduler()->isUpdateScheduled(slider));
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxZeroEffectiveExtentGivesAFullBarAtZero) {
    // A viewport 0 wide has nothing to divide the bar by.
    WyScrollBox* box = WyScrollBox::boxWithWidthHeight(0, 100);
    ASSERT_NE(box, nullptr);
    ui()->addChild(box);
    box->setContentSize(Size(0, 300));
    box->setOffset(Point(0, 0), false);
    // With width and extent both 0 the bar's share would be 0 / 0. It is taken as the full
    // viewport width instead, which is 0 and is then raised to the shortest length, 8. The
    // animated call below goes through the same case.
    EXPECT_EQ(box->getHorizontalSlider()->getContentSize(), Size(8, 10));
    EXPECT_EQ(box->getHorizontalSlider()->getPosition(), Point(0, 0));
    box->setOffset(Point(0, 50));
    run(0.5f);
    EXPECT_EQ(box->getHorizontalSlider()->getPosition(), Point(0, 0));
    EXPECT_EQ(box->getVerticalSlider()->getContentSize(), Size(10, 33));
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxCullsChildrenOutOfView) {
    WyScrollBox* box = placeBox(Size(600, 600));
    WyNode* inside = block(10, 10, 50, 50);
    WyNode* below = block(10, -200, 50, 50);
    WyNode* right = block(300, 10, 50, 50);
    WyNode* edge = block(150, 90, 100, 100);  // half in view
    for (WyNode* n : {inside, below, right, edge}) box->addChild(n);
    // Visibility is decided during a frame and not by addChild. A partial overlap is enough to be
    // shown, as the edge block proves.
    frame();
    EXPECT_TRUE(inside->getIsVisible());
    EXPECT_FALSE(below->getIsVisible());
    EXPECT_FALSE(right->getIsVisible());
    EXPECT_TRUE(edge->getIsVisible());
    // Scrolled down 220: the lower block comes into view, the top ones leave it.
    box->setOffset(Point(0, 220), false);
    frame();
    EXPECT_TRUE(below->getIsVisible());
    EXPECT_FALSE(inside->getIsVisible());
    // An owner's hiding is overwritten while the child is in view.
    below->setIsVisible(false);
    frame();
    EXPECT_TRUE(below->getIsVisible());
    // Without increase render the box leaves visibility alone.
    box->setIncreaseRender(false);
    // Both flags are set against what culling would choose: below is in view but hidden, inside is
    // out of view but shown. If culling still ran, the next frame would turn both round.
    below->setIsVisible(false);
    inside->setIsVisible(true);
    frame();
    EXPECT_FALSE(below->getIsVisible());
    EXPECT_TRUE(inside->getIsVisible());
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxClipRectangleReachesTheTreeOneLevelPerFrame) {
    WyScrollBox* box = placeBox(Size(400, 400));
    WyNode* row = block(0, 0, 100, 20);
    WyNode* cell = block(0, 0, 10, 10);
    row->addChild(cell);
    box->addChild(row, 0, 5);
    EXPECT_TRUE(box->isClipChanged());
    // The cell sits under the row, which sits under the content node, so the rectangle needs
    // several frames to get there. Checking the cell after one frame would be too early.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(box->isClipEnabled());
    EXPECT_EQ(box->getClipRect(), Rect(50, 100, 200, 100));
    EXPECT_TRUE(cell->isClipEnabled());
    EXPECT_EQ(cell->getClipRect(), Rect(50, 100, 200, 100));
    // The box moves: the new viewport travels down again.
    box->setPosition(Point(60, 90));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(box->getClipRect(), Rect(60, 90, 200, 100));
    EXPECT_EQ(cell->getClipRect(), Rect(60, 90, 200, 100));
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxScissorIsTheViewportPlusOnePixel) {
    WyScrollBox* box = placeBox();
    scene2d::GLView* view = scene2d::GLView::shared();
    view->resetForTest();
    frame();
    ASSERT_FALSE(view->getScissorRecords().empty());
    EXPECT_EQ(view->getScissorRecords().back(), Rect(49, 99, 202, 102));
    EXPECT_FALSE(view->isScissorEnabled());
    EXPECT_TRUE(box->isClipEnabled());
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxInsideAScrollBoxClipsWithinTheOuterScissorAndRestoresIt) {
    WyScrollBox* outer = placeBox(Size(400, 400));
    WyScrollBox* inner = WyScrollBox::boxWithWidthHeight(100, 300);
    inner->setPosition(Point(20, 10));  // world 70..170 x 110..410, reaching above the outer viewport
    outer->addChild(inner);
    scene2d::GLView* view = scene2d::GLView::shared();
    // The first frame hands the clip rectangles down the tree; the records are then emptied so
    // that the second frame alone is counted.
    frame();
    view->resetForTest();
    frame();
    const std::vector<Rect>& records = view->getScissorRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], Rect(49, 99, 202, 102));
    // The inner box with its margin would be (69, 109, 102, 302). The outer scissor ends at 99 +
    // 102 = 201, so the height is cut to 201 - 109 = 92; the width 69..171 fits as it is.
    EXPECT_EQ(records[1], Rect(69, 109, 102, 92));  // the inner rectangle within the outer one
    EXPECT_EQ(records[2], Rect(49, 99, 202, 102));  // the outer clip again for what follows
    EXPECT_FALSE(view->isScissorEnabled());
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxChildOperationsActOnTheContentNode) {
    WyScrollBox* box = placeBox(Size(400, 400));
    WyNode* a = block(0, 0, 10, 10);
    WyNode* b = block(0, 0, 10, 10);
    WyNode* c = block(0, 0, 10, 10);
    a->setTag(1);
    box->addChild(a);
    box->addChild(b, 2);
    box->addChild(c, 3, 9);
    EXPECT_EQ(a->getParent(), box->getContentNode());
    EXPECT_EQ(b->getZOrder(), 2);
    EXPECT_EQ(box->getChildren()->count(), 3);
    EXPECT_EQ(box->getChildByTag(9), c);
    EXPECT_EQ(box->getChildByTag(1), a);
    box->removeChildByTag(9, true);
    EXPECT_EQ(box->getChildByTag(9), nullptr);
    box->removeChild(b, true);
    EXPECT_EQ(box->getChildren()->count(), 1);
    box->setOffset(Point(100, 100));
    run(0.5f);
    box->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(box->getChildren()->count(), 0);
    EXPECT_EQ(box->getContentSize(), Size(200, 100));
    // Removing the children puts the extent back to the viewport's size and the stored offset to
    // zero at once. The content node gets there by a move, so it is checked after more frames.
    EXPECT_EQ(box->getOffset(), Point(0, 0));
    run(0.5f);
    EXPECT_EQ(contentAt(box), Point(0, 0));
    // A null node does nothing.
    box->addChild(static_cast<WyNode*>(nullptr));
    box->addChild(static_cast<WyNode*>(nullptr), 1, 2);
    EXPECT_EQ(box->getChildren()->count(), 0);
}

namespace {
class RetinaScrollBoxTest : public ScrollBoxTest {
protected:
    RetinaScrollBoxTest() : ScrollBoxTest(2) {}
};
}  // namespace

TEST_F(RetinaScrollBoxTest, Widgets_ScrollBoxScissorInPixelsOnARetinaScreen) {
    placeBox();
    scene2d::GLView* view = scene2d::GLView::shared();
    view->resetForTest();
    frame();
    ASSERT_FALSE(view->getScissorRecords().empty());
    // The viewport is doubled first and the margin added afterwards, so the margin stays one
    // pixel: 50 x 2 - 1 = 99, 100 x 2 - 1 = 199, 400 + 2 and 200 + 2.
    EXPECT_EQ(view->getScissorRecords().back(), Rect(99, 199, 402, 202));
}

TEST_F(ScrollBoxTest, Widgets_ScrollBoxDesignUnitConvertersTruncateAndInitialise) {
    // A 480 x 800 window: x by 1.5, y by 5 / 3.
    scene2d::GLView::shared()->setFrameSize(480, 800);
    // The shell helpers cache values that depend on the window, so the caches are dropped after
    // each change of frame size, here and when the usual size is put back at the end.
    resetShellHelperCaches();
    ASSERT_FLOAT_EQ(getUIScale().x, 1.5f);
    struct Case {
        int w, h;
        unsigned width, height;
    };
    // Results are cut and not rounded: 101 x 1.5 = 151.5 gives 151, and 61 x 5 / 3 = 101.67 gives
    // 101. A negative size becomes 0, since the stored width is unsigned.
    const Case cases[] = {{100, 60, 150, 100}, {101, 61, 151, 101}, {0, 1, 0, 1}, {-10, 3, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // Built with plain new and not yet initialised: the helper has to do that, which the
        // content node's existence confirms.
        auto box = scene2d::adoptRef(new WyScrollBox());
        setWyrollBoxWithWidthHeight(box.get(), c.w, c.h);
        EXPECT_EQ(box->getWidth(), c.width);
        EXPECT_EQ(box->getHeight(), c.height);
        EXPECT_EQ(box->getContentSize(), Size(float(c.width), float(c.height)));
        ASSERT_NE(box->getContentNode(), nullptr);

        auto list = scene2d::adoptRef(new WyEngine::WyListBox());
        EXPECT_EQ(WyListBoxInitWithWidthHeight(list.get(), c.w, c.h), list.get());
        EXPECT_EQ(list->getWidth(), c.width);
        EXPECT_EQ(list->getHeight(), c.height);
        EXPECT_FALSE(list->getScrollHorizontal());
    }
    setWyrollBoxWithWidthHeight(nullptr, 10, 10);
    EXPECT_EQ(WyListBoxInitWithWidthHeight(nullptr, 10, 10), nullptr);
    scene2d::GLView::shared()->setFrameSize(320, 480);
    resetShellHelperCaches();
}

namespace {
class ScrollBoxDrawingTest : public WidgetsTest {
protected:
    ScrollBoxDrawingTest() : WidgetsTest(true) {}
};
}  // namespace

TEST_F(ScrollBoxDrawingTest, Widgets_ScrollBoxDrawsOnlyInsideItsViewport) {
    WyEngine::WyListBox* list = WyEngine::WyListBox::boxWithWidthHeight(200, 100);
    list->setPosition(Point(50, 100));
    const scene2d::Color4B red(220, 30, 30, 255), green(30, 200, 60, 255);
    for (const scene2d::Color4B& c : {red, green, red}) {
        WyNode* r = block(0, 0, 300, 60);  // wider than the viewport
        r->setBackgroundColor(c);
        list->addItem(r);
    }
    list->setVisibleVerticalSlider(true);
    ui()->addChild(list);
    // Three rows of 60 make an extent of 180, so 30 lies within the range of 80. The frames after
    // it let the content and the bar finish moving before the pixels are read.
    list->setOffset(Point(0, 30));
    run(0.5f);
    scene2d::Image img;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(img));
    // The background colour is sampled at a point the list does not cover, so the test does not
    // depend on what that colour is.
    const scene2d::Color4B ground = glPixel(img, 5, 5);
    // Scrolled by 30: row 0 spans world y 170..230, row 1 110..170, row 2 50..110.
    EXPECT_EQ(glPixel(img, 100, 185), red);
    EXPECT_EQ(glPixel(img, 100, 140), green);
    EXPECT_EQ(glPixel(img, 100, 105), red);
    EXPECT_EQ(glPixel(img, 100, 205), ground);  // row 0 above the viewport
    EXPECT_EQ(glPixel(img, 100, 90), ground);   // row 2 below it
    EXPECT_EQ(glPixel(img, 280, 140), ground);  // the rows' right part beyond it
    // The vertical bar, 100 / 180 x 100 = 55 long, its top 30 / 180 x 100 below the viewport's:
    // world x 240..250, y 128..183.
    EXPECT_NE(glPixel(img, 245, 150), green);
    EXPECT_NE(glPixel(img, 245, 175), red);
    EXPECT_EQ(glPixel(img, 245, 190), red);
    EXPECT_EQ(glPixel(img, 245, 120), green);
}
