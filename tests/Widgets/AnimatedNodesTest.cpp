// Animation and role nodes, the two-digit timer, digit nodes and text countdowns, driven by the
// director's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/CountDownNode.h"
#include "Game/src/DesignScale.h"
#include "Game/src/DynamicProgressBar.h"
#include "Game/src/ProgressBarEx.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyLoadBar.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyPageHint.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRadioButton.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WySlider.h"
#include "Game/src/WyTimerAnimation.h"
#include "WidgetsTestSupport.h"
#include "WyAnimation.h"
#include "WyRole.h"
#include "WyTile.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/GLView.h"
#include "scene2d/RefPtr.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Rect;
using scene2d::RefPtr;
using scene2d::Size;
using WyEngine::CountDownNode;
using WyEngine::WyAnimationNode;
using WyEngine::WyDigitNode;
using WyEngine::WyRoleNode;
using WyEngine::WyTimerAnimation;

namespace {

// Builds small animation groups in memory and puts them into the node classes under test, then
// moves the director's clock by hand and checks size, position, text, parent and callback counts
// after each step. Tests that expect a callback hand a Recorder to the node and compare its count
// before and after the deciding tick. Nodes that take themselves off their parent are held by a
// RefPtr, so they can still be questioned afterwards. The pixel test uses a fixture derived from
// this one, and the last test sets up its own screen for each case.
class AnimatedNodesTest : public WidgetsTest {
protected:
    // The default argument lets TEST_F construct the fixture without arguments, while the derived
    // drawing fixture passes true.
    explicit AnimatedNodesTest(bool drawing = false) : WidgetsTest(drawing) {}

    // A group of one-frame animations, frame i of size sizes[i], its foot `foot` pixels above the
    // picture's bottom edge.
    static void defineGroup(int group, const std::vector<Size>& sizes, int foot = 0) {
        WyAnimationFactory::GroupData data;
        data.groupId = group;
        data.image = "img/ani/100.png";
        for (const Size& s : sizes) {
            WyAnimationData a;
            a.key = 1;
            a.flags = WyAnimationData::kFlagLoop;
            WyAnimationFrameData f;
            f.rectW = static_cast<uint16_t>(s.width);
            f.rectH = static_cast<uint16_t>(s.height);
            // Half the width to the left centres the frame on the animation's origin. Size 40 x 60
            // with foot 10 gives offsets -20 and -50, and the tests below expect the hosts to
            // place the element at those numbers negated, (20, 50). The casts drop fractions, so
            // an odd width would be half a pixel off centre.
            f.offsetX = static_cast<int16_t>(-s.width / 2);
            f.offsetY = static_cast<int16_t>(-s.height + foot);
            f.durationMs = 100;
            a.frames.push_back(f);
            data.animations.push_back(a);
        }
        // ASSERT needs a function returning void, and a failure here leaves this helper but not
        // the test that called it.
        ASSERT_TRUE(WyAnimationFactory::getInstance()->defineGroupForTest(group, data));
    }
    // The index is the place in the sizes list given to defineGroup, counted from 0. A test that
    // looks at an animation after the host has dropped it keeps its own RefPtr.
    static WyAnimation* animation(int group, int index) {
        return WyAnimationFactory::getInstance()->generateAnimationByIndex(group, index);
    }
    // A node without a label gives "(none)", so a text comparison fails with a readable message
    // instead of going through a null pointer.
    static std::string text(CountDownNode* n) { return n->getLabel() ? n->getLabel()->getText() : "(none)"; }
};

// Records its clean-up calls.
class CountingRole : public WyRole {
public:
    // The base call has to stay: without it the role would be counted as cleaned up while its own
    // clean-up had not run.
    void cleanup() override {
        ++cleanups;
        WyRole::cleanup();
    }
    int cleanups = 0;
};

}  // namespace

// The picture's bottom stands on the node's bottom, the node takes its size (its own size setter
// does nothing), and a replaced animation gets its clean-up call.
TEST_F(AnimatedNodesTest, AnimationNode_HostsAndReplacesItsAnimation) {
    defineGroup(9001, {Size(32, 20), Size(10, 40)});
    // The test's own reference keeps the animation alive after the node drops it, which the
    // isStarted and reference count checks below depend on.
    RefPtr<WyAnimation> first(animation(9001, 0));
    WyAnimationNode* node = WyAnimationNode::nodeWithAnimation(first.get());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isKindOfClass(&WyAnimationNode::classWyAnimationNode));
    EXPECT_EQ(node->getAnimation(), first.get());
    EXPECT_EQ(node->getContentSize(), Size(32, 20));
    // The 32 x 20 frame has offsets (-16, -20), and the node cancels them by standing the
    // animation at (16, 20).
    EXPECT_EQ(first->getPosition(), Point(16, 20));
    EXPECT_TRUE(first->isStarted());
    node->setContentSize(Size(5, 5));
    EXPECT_EQ(node->getContentSize(), Size(32, 20));

    RefPtr<WyAnimation> second(animation(9001, 1));
    // Read just before the replacement and compared as a difference, so the check does not depend
    // on how many other holders the animation has.
    const int held = first->getRefCount();
    node->setAnimation(second.get());
    EXPECT_FALSE(first->isStarted());
    EXPECT_EQ(first->getRefCount(), held - 1);  // the node let go of it
    EXPECT_TRUE(second->isStarted());
    EXPECT_EQ(node->getContentSize(), Size(10, 40));
    // Null is a valid argument: it cleans up the current animation just as a replacement does and
    // leaves the node empty.
    node->setAnimation(nullptr);
    EXPECT_FALSE(second->isStarted());
    EXPECT_EQ(node->getAnimation(), nullptr);
    EXPECT_NE(WyAnimationNode::node(), nullptr);
}

// A role node places the role on its bottom, follows its animation changes (re-anchoring when
// asked), gives a replaced role its clean-up call and no longer hears from it.
TEST_F(AnimatedNodesTest, RoleNode_FollowsItsRoleAndLetsGoOfTheOldOne) {
    defineGroup(9002, {Size(40, 60), Size(30, 20)}, 10);
    // adoptRef takes over the reference that new created instead of adding one, which is why the
    // count at the end of the test can be exactly 1.
    RefPtr<CountingRole> a = scene2d::adoptRef(new CountingRole());
    a->setAnimation(animation(9002, 0));
    WyRoleNode* node = WyRoleNode::nodeWithRole(a.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getRole(), a.get());
    EXPECT_EQ(node->getContentSize(), Size(40, 60));
    // Half of 40 across, and 60 less the foot of 10 upwards.
    EXPECT_EQ(a->getPosition(), Point(20, 50));
    node->setContentSize(Size(1, 1));
    EXPECT_EQ(node->getContentSize(), Size(40, 60));

    // The change is made on the role, not on the node, so the new size can reach the node only
    // through the role's notification. The anchor stays at (0, 0) because re-anchoring has not
    // been switched on yet.
    a->setAnimation(animation(9002, 1));
    EXPECT_EQ(node->getContentSize(), Size(30, 20));
    EXPECT_EQ(node->getAnchorPoint(), Point(0, 0));
    node->setAnimationChageAnchor(true);
    a->setAnimation(animation(9002, 0));
    EXPECT_EQ(node->getContentSize(), Size(40, 60));
    // The frame's vertical offset over its height, plus 1: -50 / 60 + 1 is about 0.167, the foot's
    // share (10 of 60) of the node's height.
    EXPECT_FLOAT_EQ(node->getAnchorPoint().y, -50.0f / 60 + 1);
    node->onAnimationChange(nullptr);  // nothing without an object

    RefPtr<CountingRole> b = scene2d::adoptRef(new CountingRole());
    b->setAnimation(animation(9002, 1));
    // The new role already has its animation, so the node can take the 30 x 20 size during the
    // swap. The counters show that the clean-up went to the outgoing role and not to the incoming
    // one.
    node->setRole(b.get());
    EXPECT_EQ(a->cleanups, 1);
    EXPECT_EQ(b->cleanups, 0);
    EXPECT_EQ(node->getContentSize(), Size(30, 20));
    // The old role is still alive through its RefPtr and now has a 40 x 60 picture. A link left
    // behind would show as that size on the node.
    a->setAnimation(animation(9002, 0));  // the old role no longer reaches the node
    EXPECT_EQ(node->getContentSize(), Size(30, 20));

    // Destroyed, the node leaves its role without a callback into freed memory.
    node->retain();
    // The retain carries the node across the drain, so the release below is the last one and
    // destroys the node at a known point.
    scene2d::AutoreleasePool::drain();
    node->release();
    EXPECT_EQ(b->cleanups, 1);
    // With the node gone, this change would call into freed memory if the role still kept the node
    // as its listener. The count of 1 below shows that the test is the last holder.
    b->setAnimation(animation(9002, 0));
    EXPECT_EQ(b->getRefCount(), 1);
}

// Two digits limit the start value to 0 through 99, and both display modes must refuse the same
// values. The mode is chosen before init in each case, and each case gets a fresh timer.
TEST_F(AnimatedNodesTest, TimerAnimation_InitLimits) {
    struct Case {
        int seconds;
        bool ok;
    };
    for (const Case& c : {Case{99, true}, Case{100, false}, Case{-1, false}, Case{0, true}}) {
        for (bool animated : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.seconds << (animated ? " animated" : " sheet"));
            RefPtr<WyTimerAnimation> t = scene2d::adoptRef(new WyTimerAnimation());
            t->setIsAnimation(animated);
            EXPECT_EQ(t->init(c.seconds), c.ok);
        }
    }
    // 99 shows "9" "9": the sheet's cell 9 twice, or animation 9 of the digit group twice.
    RefPtr<WyTimerAnimation> sheet = scene2d::adoptRef(new WyTimerAnimation());
    ASSERT_TRUE(sheet->init(99));
    EXPECT_EQ(sheet->getContentSize(), Size(50, 30));
    ASSERT_NE(sheet->getTensImage(), nullptr);
    // Cells are 24 pixels wide, so digit 9 starts at 9 x 24 = 216.
    EXPECT_EQ(sheet->getTensImage()->getTile()->getTextureRect(), Rect(216, 0, 24, 28));
    EXPECT_EQ(sheet->getUnitsImage()->getTile()->getTextureRect(), Rect(216, 0, 24, 28));
    // The units digit starts at half the 50 wide node, and its y is half the height of 30.
    EXPECT_EQ(sheet->getUnitsImage()->getPosition(), Point(25, 15));
    RefPtr<WyTimerAnimation> animated = scene2d::adoptRef(new WyTimerAnimation());
    animated->setIsAnimation(true);
    ASSERT_TRUE(animated->init(99));
    ASSERT_NE(animated->getTensNode()->getAnimation(), nullptr);
    EXPECT_EQ(animated->getTensNode()->getAnimation()->getGroupId(), 6730);
    EXPECT_EQ(animated->getTensNode()->getAnimation()->getIndex(), 9);
    EXPECT_EQ(animated->getUnitsNode()->getAnimation()->getIndex(), 9);
    EXPECT_EQ(animated->getUnitsNode()->getPosition(), Point(25, 15));
}

// 3, 2, 1, 0 one second apart, then one second later the time-out and the node leaves its parent.
TEST_F(AnimatedNodesTest, TimerAnimation_RunsDownAndRemovesItself) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "sheet");
        RefPtr<Recorder> rec = scene2d::adoptRef(new Recorder("timeout"));
        RefPtr<WyTimerAnimation> t = scene2d::adoptRef(new WyTimerAnimation());
        t->setIsAnimation(animated);
        ASSERT_TRUE(t->init(13));
        t->setTag(5);
        t->setTimeOutSelector(rec.get(), S2D_NODEFN(Recorder::onNode));
        ui()->addChild(t.get());
        std::vector<int> units;
        // Reads the units digit back from what is displayed: the animation's index, or the
        // texture's x divided by the cell width, so x = 72 means 3. It asks the timer anew on each
        // call and so does not hold on to a digit that may have been replaced.
        auto shownUnits = [&] {
            return animated ? t->getUnitsNode()->getAnimation()->getIndex()
                            : static_cast<int>(t->getUnitsImage()->getTile()->getTextureRect().origin.x / 24);
        };
        // From 13, tick i leaves 12 - i seconds, so i = 9 to 12 shows 3, 2, 1, 0. Starting above
        // 10 also takes the countdown through the change of the tens digit.
        for (int i = 0; i < 13; ++i) {
            scene2d::test::tick(1.0f);
            if (i >= 9) units.push_back(shownUnits());
        }
        EXPECT_EQ(units, (std::vector<int>{3, 2, 1, 0}));
        EXPECT_EQ(t->getRemainingSeconds(), 0);
        EXPECT_EQ(rec->calls, 0);
        EXPECT_EQ(t->getParent(), ui());
        // The fourteenth second: 0 has been on show for a full second, and only now does the
        // time-out fire. The RefPtr keeps the timer valid after it has left its parent.
        scene2d::test::tick(1.0f);
        EXPECT_EQ(rec->calls, 1);
        EXPECT_EQ(t->getParent(), nullptr);
        EXPECT_EQ(t->getChildren()->count(), 0);
        // One more second proves that the schedule ended with the removal and the time-out is not
        // repeated.
        scene2d::test::tick(1.0f);
        EXPECT_EQ(rec->calls, 1);
        // Entries from the sheet pass must not carry over into the animated one.
        journal().clear();
    }
}

// Mode 0 shows plain seconds, 1 minutes and seconds, 2 hours, minutes and seconds. Another mode
// gives an empty text, yet the node still ticks.
TEST_F(AnimatedNodesTest, CountDown_ModesAndTimeOut) {
    struct Case {
        int mode;
        unsigned seconds;
        const char* shown;
        const char* next;
    };
    // 3725 s is 1 h 2 min 5 s, and mode 1 drops the hour instead of counting 62 minutes. 442800 s
    // is exactly 123 h, so the hours may take three digits and one tick borrows through all
    // fields. A start at 0 stays at 0 and does not wrap below it.
    const Case cases[] = {
        {0, 3725, "3725", "3724"},
        {1, 3725, "02:05", "02:04"},
        {2, 3725, "01:02:05", "01:02:04"},
        {0, 0, "0", "0"},
        {1, 0, "00:00", "00:00"},
        {2, 0, "00:00:00", "00:00:00"},
        {2, 442800, "123:00:00", "122:59:59"},
        {1, 60, "01:00", "00:59"},
        {7, 5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.seconds << " s");
        RefPtr<Recorder> rec = scene2d::adoptRef(new Recorder("timeout"));
        CountDownNode* n = CountDownNode::getCountDownNode(12, c.mode, c.seconds);
        ASSERT_NE(n, nullptr);
        n->setTimeoutSelector(rec.get(), S2D_NODEFN(Recorder::onNode));
        ui()->addChild(n);
        EXPECT_EQ(text(n), c.shown);
        EXPECT_EQ(n->getLabel()->getTag(), CountDownNode::kLabelTag);
        EXPECT_EQ(n->getLabel()->getFontSize(), 12);  // device type 6 keeps the size
        EXPECT_TRUE(n->isTicking());
        // Two half-second ticks must add up to one step: the first changes nothing, the second
        // completes the interval.
        scene2d::test::tick(0.5f);
        EXPECT_EQ(text(n), c.shown);
        scene2d::test::tick(0.5f);
        EXPECT_EQ(text(n), c.next);
        // A countdown started at 0 already shows its last value, so its first interval brings the
        // time-out and stops the ticking. The other cases still have time left.
        EXPECT_EQ(rec->calls, c.seconds == 0 ? 1 : 0);
        EXPECT_EQ(n->isTicking(), c.seconds != 0);
        // Taken off the stage with clean-up, so a countdown that is still ticking does not run on
        // into the next case.
        n->removeFromParentAndCleanup(true);
    }
}

// The time-out comes one interval after 0 is shown; the first interval stays for later calls.
TEST_F(AnimatedNodesTest, CountDown_IntervalColourAndShellBuilder) {
    RefPtr<Recorder> rec = scene2d::adoptRef(new Recorder("timeout"));
    CountDownNode* n = buildCountDownNode(18, 1, 2);
    ASSERT_NE(n, nullptr);
    n->setTimeoutSelector(rec.get(), S2D_NODEFN(Recorder::onNode));
    n->setColor(scene2d::Color4B(1, 2, 3, 4));
    EXPECT_EQ(n->getLabel()->getColor(), scene2d::Color4B(1, 2, 3, 4));
    EXPECT_EQ(n->getLabel()->getAnchorPoint(), Point(0, 0));
    ui()->addChild(n);
    n->setTime(1, 5.0f);  // already ticking: the 1 s interval stays
    EXPECT_EQ(text(n), "00:01");
    // The new time of 1 s is used up after a single second. Had the 5 s interval taken over, the
    // text would still be "00:01" here.
    scene2d::test::tick(1.0f);
    EXPECT_EQ(text(n), "00:00");
    EXPECT_EQ(rec->calls, 0);
    scene2d::test::tick(1.0f);
    EXPECT_EQ(rec->calls, 1);
    EXPECT_FALSE(n->isTicking());
    scene2d::test::tick(1.0f);
    EXPECT_EQ(rec->calls, 1);
}

// "+120" in style 0 with 20 x 24 cells: four cells 10, 1, 2, 0 at x = 0, 20, 40, 60, the node 100
// wide. A leading byte that is no digit or sign uses cell 0; another repeats the cell before it.
TEST_F(AnimatedNodesTest, DigitNode_SpriteCells) {
    struct Case {
        const char* text;
        std::vector<int> cells;
    };
    // The sign cells follow the ten digits: + is cell 10 and - is cell 11. In "5x9" the x repeats
    // the 5 before it, while in "x5" there is nothing to repeat and cell 0 is used. An empty text
    // makes a node without children.
    const Case cases[] = {{"+120", {10, 1, 2, 0}}, {"-7", {11, 7}}, {"x5", {0, 5}}, {"5x9", {5, 5, 9}}, {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WyDigitNode* n = WyDigitNode::getDigitNode(WyString(c.text), 0, false, 20, 24);
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->getChildren()->count(), static_cast<int>(c.cells.size()));
        for (size_t i = 0; i < c.cells.size(); ++i) {
            auto* image = static_cast<WyEngine::WyImage*>(n->getChildren()->at(static_cast<int>(i)));
            EXPECT_EQ(image->getPosition(), Point(20.0f * i, 0));
            EXPECT_EQ(image->getTile()->getTextureRect(), Rect(20.0f * c.cells[i], 0, 20, 24));
        }
        // The width counts one cell more than there are characters, so even the empty text gives a
        // node 20 wide.
        EXPECT_EQ(n->getContentSize(), Size(20.0f * (c.cells.size() + 1), 24));
    }
    // Style 5 is refused with null, whereas style 4 below is accepted.
    EXPECT_EQ(WyDigitNode::getDigitNode(WyString("1"), 5, false, 20, 24), nullptr);
    WyDigitNode* styled = WyDigitNode::getDigitNode(WyString("12"), 4, true, 20, 24);
    ASSERT_NE(styled, nullptr);
    // setDigit rebuilds the node instead of adding to it: the two cells of "12" are replaced by
    // one, and the width is 10 x (1 + 1) = 20.
    EXPECT_TRUE(styled->setDigit(WyString("3"), 1, false, 10, 12));
    EXPECT_EQ(styled->getChildren()->count(), 1);
    EXPECT_EQ(styled->getContentSize(), Size(20, 12));

    // This overload writes the text as one label instead of sprite cells, so the node takes the
    // label's size without a spare cell.
    WyDigitNode* label = WyDigitNode::getDigitNode("123", scene2d::Color4B(9, 8, 7, 255));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getChildren()->count(), 1);
    auto* l = static_cast<WyEngine::WyLabel*>(label->getChildren()->at(0));
    EXPECT_EQ(l->getColor(), scene2d::Color4B(9, 8, 7, 255));
    EXPECT_EQ(l->getFontSize(), 15);
    EXPECT_EQ(label->getContentSize(), l->getContentSize());
}

// With a target the node flies there when it enters the stage and then removes itself (unless told
// to stay); without one it stays where it is.
TEST_F(AnimatedNodesTest, DigitNode_FlightsWithAndWithoutATarget) {
    struct Case {
        Point target;
        bool removeAfter;
        Point end;
        bool parented;
        int calls;
    };
    // A target of (0, 0) counts as no target: the node stays at its start (10, 10), keeps its
    // parent and makes no call, even though removal was asked for.
    const Case cases[] = {
        {Point(100, 200), true, Point(100, 200), false, 1},
        {Point(100, 200), false, Point(100, 200), true, 1},
        {Point(0, 0), true, Point(10, 10), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << (c.removeAfter ? " remove" : " stay"));
        RefPtr<Recorder> rec = scene2d::adoptRef(new Recorder("landed"));
        // A node that removes itself loses its parent's reference, and this one keeps it alive for
        // the position and parent checks.
        RefPtr<WyDigitNode> n(WyDigitNode::getDigitNode(WyString("+5"), 0, false, 20, 24));
        n->setPosition(Point(10, 10));
        n->setToPos(c.target);
        n->setMoveTime(0.5f);
        n->isMoveToPosRemove(c.removeAfter);
        n->setSelectorOnMoveToPosCompleted(rec.get(), S2D_NODEFN(Recorder::onNode));
        // The flight begins on entering the stage, so target, duration, removal flag and callback
        // are all set before this line.
        ui()->addChild(n.get());
        // Half of the 0.5 s flight, so x must lie strictly between the start 10 and the target
        // 100.
        run(0.25f);
        if (c.calls) {
            EXPECT_GT(n->getPosition().x, 10);
            EXPECT_LT(n->getPosition().x, 100);
        }
        // Brings the total to 0.75 s, past the end of the flight, so the node must be exactly on
        // the target and not beyond it.
        run(0.5f);
        EXPECT_EQ(n->getPosition(), c.end);
        EXPECT_EQ(n->getParent() != nullptr, c.parented);
        EXPECT_EQ(rec->calls, c.calls);
        // Another second shows that the completion call is not repeated.
        run(1.0f);
        EXPECT_EQ(rec->calls, c.calls);
        if (n->getParent()) n->removeFromParentAndCleanup(true);
    }
}

namespace {

// Switches drawing on in the base fixture, so that a frame can be rendered and its pixels read
// back.
class AnimatedNodesDrawingTest : public AnimatedNodesTest {
protected:
    AnimatedNodesDrawingTest() : AnimatedNodesTest(true) {}

    // One opaque 40 x 10 picture from the red bar's strip, its foot on the picture's bottom edge.
    static WyAnimation* strip() {
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form. The group is defined again on each call.
        EXPECT_TRUE(defineOneFrameGroup(9003, "kernal/red-mid.png", 40, 10));
        return animation(9003, 0);
    }
    // The frame has to be drawn before the read, or the picture would not show the latest change
    // to the nodes.
    scene2d::Image shoot() {
        frame();
        scene2d::Image shot;
        EXPECT_TRUE(scene2d::GLView::shared()->readPixels(shot));
        return shot;
    }
};

}  // namespace

// Both hosts draw their element in their own box, the picture standing on the node's bottom edge,
// wherever the node stands; without an element nothing is drawn.
TEST_F(AnimatedNodesDrawingTest, AnimationAndRoleNodesDrawThePictureInTheirOwnBox) {
    const scene2d::Color4B red(220, 40, 40, 255);
    // Sampled before any node is added. The later checks compare with it exactly, so the
    // background must have one colour at all the points tested.
    const scene2d::Color4B ground = glPixel(shoot(), 5, 5);
    RefPtr<WyRole> role = scene2d::adoptRef(new WyRole());
    role->setAnimation(strip());
    struct Case {
        const char* what;
        RefPtr<WyEngine::WyNode> node;
    };
    const Case cases[] = {{"animation", RefPtr<WyEngine::WyNode>(WyAnimationNode::nodeWithAnimation(strip()))},
                          {"role", RefPtr<WyEngine::WyNode>(WyRoleNode::nodeWithRole(role.get()))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getContentSize(), Size(40, 10));
        // The second position moves a node that is already on the stage, so a picture left at the
        // old place would be noticed.
        for (const Point& at : {Point(100, 200), Point(30, 60)}) {
            c.node->setPosition(at);
            if (!c.node->getParent()) ui()->addChild(c.node.get());
            // The node's origin in frame coordinates, to which the sample points are added as
            // pixels.
            const Point o = c.node->toWorld(Point(0, 0));
            const int x = static_cast<int>(o.x), y = static_cast<int>(o.y);
            const scene2d::Image shot = shoot();
            // Points near two opposite corners and in the middle of the 40 x 10 box.
            for (const Point& in : {Point(1, 1), Point(20, 5), Point(38, 8)})
                EXPECT_TRUE(nearColour(glPixel(shot, x + int(in.x), y + int(in.y)), red)) << in.x << "," << in.y;
            // Three pixels beyond each edge: below, above (10 + 3), left and right (40 + 3).
            for (const Point& out : {Point(20, -3), Point(20, 13), Point(-3, 5), Point(43, 5)})
                EXPECT_EQ(glPixel(shot, x + int(out.x), y + int(out.y)), ground) << out.x << "," << out.y;
        }
        c.node->removeFromParentAndCleanup(true);
    }
    WyRoleNode* empty = WyRoleNode::node();
    ASSERT_NE(empty, nullptr);
    empty->setPosition(Point(100, 200));
    ui()->addChild(empty);
    // (120, 205) is the node's position plus (20, 5), the middle of where the strip would be
    // drawn.
    EXPECT_EQ(glPixel(shoot(), 120, 205), ground);
}

// Every widget made by its factory answers with its own run-time record, or with its base's when
// it has none of its own.
TEST_F(AnimatedNodesTest, Widgets_EachWidgetAnswersWithItsRunTimeRecord) {
    using namespace WyEngine;
    RefPtr<WyTimerAnimation> timer = scene2d::adoptRef(new WyTimerAnimation());
    ASSERT_TRUE(timer->init(5));
    RefPtr<WyLoadBar> load = scene2d::adoptRef(new WyLoadBar());
    ASSERT_TRUE(load->init());
    WyScrollBox* box = WyScrollBox::boxWithWidthHeight(100, 100);
    ASSERT_NE(box, nullptr);
    // `record` is what getRuntimeClass must return exactly, while `base` is a class that
    // isKindOfClass must accept as well.
    struct Case {
        const char* what;
        WyNode* node;
        const WyRuntimeClass* record;
        const WyRuntimeClass* base;
    };
    // Rows whose record is a base class cover widgets without a record of their own: the thin bar
    // answers as WyDragNode, and the dynamic bar, load bar, timer, digit node and countdown as
    // WyNode.
    const Case cases[] = {
        {"check box", WyCheckBox::box(), &WyCheckBox::classWyCheckBox, &WyNode::classWyNode},
        {"radio button", WyRadioButton::button(), &WyRadioButton::classWyRadioButton, &WyNode::classWyNode},
        {"radio group", WyRadioGroup::group(), &WyRadioGroup::classWyRadioGroup, &WyNode::classWyNode},
        {"slider", box->getHorizontalSlider(), &WySlider::classWySlider, &WyNode::classWyNode},
        {"page hint", WyPageHint::hintWithType(EnumPageHintTypeHorizontal), &WyPageHint::classWyPageHint,
         &WyNode::classWyNode},
        {"role node", WyRoleNode::node(), &WyRoleNode::classWyRoleNode, &WyNode::classWyNode},
        {"progress bar", WyProgressBar::barWithType(EnumProgressBarTypeRed), &WyProgressBar::classWyProgressBar,
         &WyNode::classWyNode},
        {"thin bar", ProgressBarEx::getProgressBarEx(EnumProgressBarTypeRed), &WyDragNode::classWyDragNode,
         &WyNode::classWyNode},
        {"dynamic bar", DynamicProgressBar::getDynamicProgressBar(EnumProgressBarTypeRed), &WyNode::classWyNode,
         &WyNode::classWyNode},
        {"load bar", load.get(), &WyNode::classWyNode, &WyNode::classWyNode},
        {"timer", timer.get(), &WyNode::classWyNode, &WyNode::classWyNode},
        {"digit node", WyDigitNode::getDigitNode(WyString("1"), 0, false, 20, 24), &WyNode::classWyNode,
         &WyNode::classWyNode},
        {"countdown", CountDownNode::getCountDownNode(12, 0, 5), &WyNode::classWyNode, &WyNode::classWyNode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getRuntimeClass(), c.record);
        EXPECT_TRUE(c.node->isKindOfClass(c.base));
        // None of the widgets is a WyMultiPage, so this would catch an isKindOfClass that accepts
        // whatever it is given.
        EXPECT_FALSE(c.node->isKindOfClass(&WyMultiPage::classWyMultiPage));
    }
}

// Text sizes follow the design scale and the content scale on every device type but 6: a
// countdown's size as given, a text digit node's 15 truncated.
TEST(AnimatedNodes, CountDownAndDigitTextScaleWithTheScreen) {
    struct Case {
        float w, h, contentScale;
        int type;
        float countdown;
        int digit;
    };
    // 640 x 960 doubles the 320 x 480 design: 12.5 becomes 25 and 15 becomes 30, with the same
    // result at content scale 2. 480 x 800 scales by 480 / 320 = 1.5, giving 18.75 for the
    // countdown, while the digit text's 22.5 is cut to 22.
    const Case cases[] = {
        {320, 480, 1, 6, 12.5f, 15},
        {640, 960, 1, 0, 25, 30},
        {640, 960, 2, 0, 25, 30},
        {480, 800, 1, 1, 18.75f, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.contentScale);
        scene2d::test::Harness::Options o;
        o.frameWidth = c.w;
        o.frameHeight = c.h;
        o.contentScale = c.contentScale;
        // Each case needs its own screen, so the harness lives for one pass of the loop. That is
        // also why this test does not use the shared fixture.
        scene2d::test::Harness harness(o);
        resetGame();
        useResourceTree(harness.tempRoot());
        // The expected sizes hold for this device type only, so a wrong type stops the test before
        // they are compared.
        ASSERT_EQ(currentDeviceType(), c.type);
        CountDownNode* countdown = CountDownNode::getCountDownNode(12.5f, 0, 5);
        ASSERT_NE(countdown, nullptr);
        EXPECT_FLOAT_EQ(countdown->getLabel()->getFontSize(), c.countdown);
        WyDigitNode* digit = WyDigitNode::getDigitNode("12", scene2d::Color4B(255, 255, 255, 255));
        ASSERT_NE(digit, nullptr);
        auto* label = static_cast<WyEngine::WyLabel*>(digit->getChildren()->at(0));
        EXPECT_EQ(label->getFontSize(), c.digit);
        EXPECT_EQ(digit->getContentSize(), label->getContentSize());
        // Nodes waiting in the pool are let go while the harness still stands, before the game
        // state is reset and the next screen is set up.
        scene2d::AutoreleasePool::drain();
        resetGame();
    }
}
