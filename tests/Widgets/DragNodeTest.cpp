// Drag nodes driven through the real touch dispatcher with the director clock moved by hand: the
// half-second hold, the lift onto the UI node, following the finger, the drop back home and what
// the owner hears; and the same through a real Lua script.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyScrollBox.h"
#include "WidgetsTestSupport.h"
#include "WyPoint9Atlas.h"
#include "lua.hpp"
#include "scene2d/Action.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/Scene.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::RecordingScriptEngine;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyDragNode;
using WyEngine::WyDragNodeDelegate;
using WyEngine::WyNode;

namespace {

// Journals what it hears: "begin <tag>" and "end <tag> <x> <y>".
class DragListener : public WyDragNodeDelegate {
public:
    void onNodeBeginDrag(WyDragNode* node) override { journal().push_back("begin " + std::to_string(node->getTag())); }
    void onNodeEndDrag(WyDragNode* node, const Point& drop) override {
        journal().push_back("end " + std::to_string(node->getTag()));
        drops.push_back(drop);
    }
    std::vector<Point> drops;
};

// Behind the widgets: counts every touch each phase leaves through.
class PhaseProbe : public scene2d::StandardTouchDelegate {
public:
    PhaseProbe() { scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, 0); }
    ~PhaseProbe() override { scene2d::TouchDispatcher::getInstance()->removeDelegate(this); }
    void touchesBegan(scene2d::TouchSet* t) override { began += t->count(); }
    void touchesMoved(scene2d::TouchSet* t) override { moved += t->count(); }
    void touchesEnded(scene2d::TouchSet* t) override { ended += t->count(); }
    int began = 0, moved = 0, ended = 0;
};

// A drag node with its own timer, to see whether re-parenting stops it.
class TickingDragNode : public WyDragNode {
public:
    static TickingDragNode* create() {
        auto* n = new TickingDragNode();
        n->autorelease();
        return n->init() ? n : nullptr;
    }
    void count(float) { ++ticks; }
    int ticks = 0;
};

constexpr float kHold = 0.6f;

class DragNodeTest : public WidgetsTest {
protected:
    // A container at (40, 60) on the UI node holding a 50 x 50 drag node at (20, 30): the node
    // covers world (60, 90) to (110, 140).
    void SetUp() override {
        WidgetsTest::SetUp();
        m_home = WyNode::node();
        m_home->setContentSize(Size(200, 200));
        m_home->setPosition(Point(40, 60));
        ui()->addChild(m_home, 1, 300);
        m_node = placeNode(m_home, Point(20, 30), 7, 3);
        scripts()->setOnCall([](const RecordingScriptEngine::Call& call) {
            if (call.kind != RecordingScriptEngine::Call::Handler) return;
            std::string line = "script " + std::to_string(call.handler);
            for (int v : call.ints) line += " " + std::to_string(v);
            journal().push_back(line);
        });
    }

    WyDragNode* placeNode(WyNode* parent, const Point& at, int tag, int z) {
        WyDragNode* n = WyDragNode::node();
        n->setContentSize(Size(50, 50));
        n->setPosition(at);
        n->setDelegate(&m_listener);
        n->setDragEnabled(true);
        parent->addChild(n, z, tag);
        frame();
        return n;
    }

    // Presses at `p`, holds for `seconds`.
    void hold(int id, const Point& p, float seconds) {
        m_touch.began(id, p);
        run(seconds);
    }

    WyNode* m_home = nullptr;
    WyDragNode* m_node = nullptr;
    DragListener m_listener;
};

}  // namespace

TEST_F(DragNodeTest, Widgets_DragNodeHoldTable) {
    struct Case {
        const char* name;
        float holdBeforeMove;  // then a move of `move` points, then the rest of the hold
        float move;
        float hold;
        bool lifted;
    };
    const Case cases[] = {
        {"held still 0.4 s", 0.4f, 0, 0.4f, false},
        {"held still 0.6 s", 0.6f, 0, 0.6f, true},
        {"moved 1 point after 0.1 s, held 0.6 s", 0.1f, 1, 0.6f, false},
        {"moved 1 point after 0.45 s, held 1 s", 0.45f, 1, 1.0f, false},
    };
    // A second node elsewhere shows whether the first let go of the program-wide press.
    WyDragNode* other = placeNode(ui(), Point(200, 300), 8, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        hold(1, Point(80, 110), c.holdBeforeMove);
        if (c.move != 0) m_touch.moved(1, Point(80 + c.move, 110));
        run(c.hold - c.holdBeforeMove);
        EXPECT_TRUE(m_node->isPressed());
        EXPECT_EQ(m_node->isDragging(), c.lifted);
        EXPECT_EQ(m_node->getParent(), c.lifted ? static_cast<scene2d::Node*>(ui()) : m_home);
        m_touch.ended(1, Point(80 + c.move, 110));
        EXPECT_FALSE(m_node->isPressed());
        const std::vector<std::string> heard =
            c.lifted ? std::vector<std::string>{"begin 2147483647", "end 7"} : std::vector<std::string>{};
        EXPECT_EQ(journal(), heard);
        EXPECT_EQ(m_node->getParent(), m_home);
        EXPECT_EQ(m_node->getPosition(), Point(20, 30));

        hold(2, Point(210, 310), kHold);
        EXPECT_TRUE(other->isDragging());
        m_touch.ended(2, Point(210, 310));
        EXPECT_EQ(other->getParent(), ui());
        EXPECT_EQ(other->getTag(), 8);
        run(0.3f);
    }
}

TEST_F(DragNodeTest, Widgets_DragNodeLiftsOntoTheUINodeAndFollowsTheFinger) {
    m_node->setAnchorPoint(Point(0.5f, 0.5f));
    // The anchor's world point: the container's origin plus the position.
    const Point anchor = m_node->toWorld(m_node->getAnchorPointInPoints());
    EXPECT_EQ(anchor, Point(60, 90));
    PhaseProbe probe;
    hold(1, Point(70, 100), kHold);
    ASSERT_TRUE(m_node->isDragging());
    EXPECT_EQ(m_node->getParent(), ui());
    EXPECT_EQ(m_node->getZOrder(), INT_MAX);
    EXPECT_EQ(m_node->getTag(), INT_MAX);
    EXPECT_EQ(m_node->getPosition(), Point(50, 100));
    EXPECT_EQ(m_home->getChildrenCount(), 0);
    run(0.3f);
    EXPECT_FLOAT_EQ(m_node->getScale(), 1.5f);
    EXPECT_EQ(probe.began, 1);  // a press never swallows

    // View deltas, y downwards: 15 right and 5 up on the screen, then 20 left and 40 down.
    m_touch.movedInView(1, Point(85, 375));
    EXPECT_EQ(m_node->getPosition(), Point(65, 105));
    m_touch.movedInView(1, Point(65, 415));
    EXPECT_EQ(m_node->getPosition(), Point(45, 65));
    EXPECT_EQ(probe.moved, 0);  // the drag swallows its moves
    m_touch.ended(1, Point(65, 65));
    EXPECT_EQ(probe.ended, 1);  // the drop does not
}

TEST_F(DragNodeTest, Widgets_DragNodeDropGoesHomeAndReportsTheTruncatedPoint) {
    m_node->luaSetSelectorOnDragBegin(11);
    m_node->luaSetSelectorOnDragEnd(12);
    hold(1, Point(80, 110), kHold);
    // Lifted to (60 - 10, 90 + 10); the finger carries it to (123.7, 456.2).
    ASSERT_EQ(m_node->getPosition(), Point(50, 100));
    m_touch.movedInView(1, Point(80 + 73.7f, 370 - 356.2f));
    run(0.1f);
    const Point at = m_node->getPosition();
    EXPECT_NEAR(at.x, 123.7f, 1e-3);
    EXPECT_NEAR(at.y, 456.2f, 1e-3);
    journal().clear();
    m_touch.endedInView(1, Point(80 + 73.7f, 370 - 356.2f));

    EXPECT_EQ(journal(), (std::vector<std::string>{"end 7", "script 12 7 123 456"}));
    ASSERT_EQ(m_listener.drops.size(), 1u);
    EXPECT_EQ(m_listener.drops[0], at);
    EXPECT_EQ(m_node->getParent(), m_home);
    EXPECT_EQ(m_node->getTag(), 7);
    EXPECT_EQ(m_node->getZOrder(), 3);
    EXPECT_EQ(m_node->getPosition(), Point(20, 30));
    EXPECT_FLOAT_EQ(m_node->getScale(), 1);
    EXPECT_EQ(ui()->getChildByTag(INT_MAX), nullptr);
    EXPECT_FALSE(m_node->isPressed());
    EXPECT_FALSE(m_node->isDragging());
}

TEST_F(DragNodeTest, Widgets_DragNodeBeginRunsDelegateThenScriptWithTheLiftedTag) {
    m_node->luaSetSelectorOnDragBegin(11);
    hold(1, Point(80, 110), kHold);
    EXPECT_EQ(journal(), (std::vector<std::string>{"begin 2147483647", "script 11 2147483647"}));
    m_touch.ended(1, Point(80, 110));
}

TEST_F(DragNodeTest, Widgets_DragNodeIgnoresASecondFinger) {
    WyDragNode* other = placeNode(ui(), Point(200, 300), 8, 0);
    hold(1, Point(80, 110), 0.2f);
    ASSERT_TRUE(m_node->isPressed());
    // A second finger on another drag node, one on the first node and one on empty space:
    // none is pressed and none disturbs the press in progress.
    const Point seconds[] = {{210, 310}, {90, 120}, {5, 5}};
    for (const Point& p : seconds) {
        m_touch.began(2, p);
        m_touch.moved(2, Point(p.x + 30, p.y + 30));
        m_touch.ended(2, Point(p.x + 30, p.y + 30));
    }
    EXPECT_FALSE(other->isPressed());
    EXPECT_TRUE(m_node->isPressed());
    run(0.4f);
    ASSERT_TRUE(m_node->isDragging());
    // While dragging too: the second finger neither moves nor drops it.
    m_touch.began(2, Point(210, 310));
    m_touch.moved(2, Point(260, 200));
    m_touch.ended(2, Point(260, 200));
    EXPECT_EQ(m_node->getPosition(), Point(50, 100));
    EXPECT_EQ(m_node->getParent(), ui());
    EXPECT_FALSE(other->isPressed());
    m_touch.moved(1, Point(90, 110));
    EXPECT_EQ(m_node->getPosition(), Point(60, 100));
    m_touch.ended(1, Point(90, 110));
    EXPECT_EQ(m_node->getParent(), m_home);
    EXPECT_EQ(m_node->getPosition(), Point(20, 30));
    // And the second node is free to go now.
    hold(2, Point(210, 310), kHold);
    EXPECT_TRUE(other->isDragging());
    m_touch.ended(2, Point(210, 310));
}

TEST_F(DragNodeTest, Widgets_DragNodeLeavingTheStageLetsGoOfThePress) {
    struct Case {
        const char* name;
        float hold;
        bool destroy;
    };
    const Case cases[] = {
        {"pressed, removed and kept", 0.2f, false},
        {"pressed, removed and destroyed", 0.2f, true},
        {"dragging, removed and kept", kHold, false},
        {"dragging, removed and destroyed", kHold, true},
    };
    WyDragNode* other = placeNode(ui(), Point(200, 300), 8, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WyDragNode* gone = placeNode(m_home, Point(100, 100), 9, 0);
        gone->retain();
        hold(1, Point(150, 170), c.hold);
        ASSERT_TRUE(gone->isPressed());
        gone->removeFromParentAndCleanup(false);
        journal().clear();
        EXPECT_FALSE(gone->isPressed());
        EXPECT_FALSE(gone->isDragging());
        if (c.destroy) gone->release();
        // The old finger's end reaches nobody; a new press on another node works.
        m_touch.ended(1, Point(150, 170));
        hold(2, Point(210, 310), kHold);
        EXPECT_TRUE(other->isDragging());
        m_touch.ended(2, Point(210, 310));
        if (!c.destroy) {
            // Back on the stage later, the old press does not come back to life.
            m_home->addChild(gone, 0, 9);
            run(1.0f);
            EXPECT_FALSE(gone->isDragging());
            EXPECT_EQ(gone->getParent(), m_home);
            gone->removeFromParentAndCleanup(true);
            gone->release();
        }
        EXPECT_EQ(journal(), (std::vector<std::string>{"begin 2147483647", "end 8"}));
        run(0.3f);
    }
}

TEST_F(DragNodeTest, Widgets_DragNodeTimersAndActionsSurviveThePickUpAndTheDrop) {
    TickingDragNode* node = TickingDragNode::create();
    node->setContentSize(Size(50, 50));
    node->setPosition(Point(100, 100));
    node->setDragEnabled(true);
    m_home->addChild(node, 0, 5);
    WyNode* child = WyNode::node();
    child->setContentSize(Size(10, 10));
    node->addChild(child);
    node->schedule(S2D_SCHEDULE(TickingDragNode::count));
    child->runAction(scene2d::MoveBy::create(2.0f, Point(100, 0)));
    frame();

    hold(1, Point(150, 170), kHold);
    ASSERT_TRUE(node->isDragging());
    // Dropped while the lift is still growing: the lift stops and the scale stays 1.
    run(0.1f);
    m_touch.ended(1, Point(150, 170));
    ASSERT_EQ(node->getParent(), m_home);
    const int ticks = node->ticks;
    run(0.5f);
    EXPECT_GT(node->ticks, ticks);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_EQ(child->numberOfRunningActions(), 1);
    run(1.0f);
    EXPECT_EQ(child->numberOfRunningActions(), 0);
    EXPECT_NEAR(child->getPosition().x, 100, 1e-3);
}

TEST_F(DragNodeTest, Widgets_DragNodeTouchesOffUntilEnabledAndPressedOnlyInside) {
    WyDragNode* off = WyDragNode::node();
    off->setContentSize(Size(50, 50));
    off->setPosition(Point(200, 300));
    ui()->addChild(off);
    frame();
    EXPECT_FALSE(off->getDragEnabled());
    EXPECT_FALSE(scene2d::TouchDispatcher::getInstance()->isRegistered(off));
    hold(1, Point(210, 310), kHold);
    EXPECT_FALSE(off->isPressed());
    m_touch.ended(1, Point(210, 310));
    off->setDragEnabled(true);
    EXPECT_TRUE(off->getDragEnabled());
    EXPECT_GE(scene2d::TouchDispatcher::getInstance()->standardIndexOf(off), 0);

    struct Case {
        const char* name;
        Point touch;
        bool clip;
        bool pressed;
    };
    // The clip rectangle (world) covers the node's left half.
    const Case cases[] = {
        {"inside", {80, 110}, false, true},
        {"just past the right edge", {111, 110}, false, false},
        {"below", {80, 89}, false, false},
        {"inside the node and the clip", {70, 110}, true, true},
        {"inside the node, outside the clip", {100, 110}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_node->setClipEnabled(c.clip);
        m_node->setClipRect(Rect(0, 0, 85, 480));
        m_touch.began(1, c.touch);
        EXPECT_EQ(m_node->isPressed(), c.pressed);
        m_touch.ended(1, c.touch);
    }
}

TEST_F(DragNodeTest, Widgets_DragNodeInAScrollBoxIsPressedOnlyInsideTheViewport) {
    // A 200 x 100 viewport at world (50, 100) over a taller extent; the node's upper part (world
    // y 200..230) lies outside the viewport.
    WyEngine::WyScrollBox* box = WyEngine::WyScrollBox::boxWithWidthHeight(200, 100);
    ASSERT_NE(box, nullptr);
    box->setPosition(Point(50, 100));
    ui()->addChild(box);
    box->setContentSize(Size(200, 400));
    WyDragNode* node = placeNode(box, Point(10, 80), 6, 0);
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(node->isClipEnabled());
    struct Case {
        const char* name;
        Point touch;
        bool pressed;
    };
    const Case cases[] = {
        {"inside the viewport", {70, 190}, true},
        {"above the viewport", {70, 210}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_touch.began(1, c.touch);
        EXPECT_EQ(node->isPressed(), c.pressed);
        m_touch.ended(1, c.touch);
        run(0.5f);
    }
}

TEST_F(DragNodeTest, Widgets_DragNodeWithoutUINodeStaysInItsParent) {
    scene2d::Scene* plain = m_harness.runNewScene();
    WyNode* box = WyNode::node();
    box->setContentSize(Size(200, 200));
    plain->addChild(box);
    WyDragNode* node = placeNode(box, Point(20, 30), 4, 2);
    hold(1, Point(30, 40), kHold);
    ASSERT_TRUE(node->isDragging());
    EXPECT_EQ(node->getParent(), box);
    EXPECT_EQ(node->getTag(), 4);
    run(0.3f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
    m_touch.moved(1, Point(60, 90));
    EXPECT_EQ(node->getPosition(), Point(50, 80));
    m_touch.ended(1, Point(60, 90));
    EXPECT_EQ(node->getParent(), box);
    EXPECT_EQ(node->getPosition(), Point(20, 30));
    EXPECT_EQ(node->getZOrder(), 2);
    ASSERT_EQ(m_listener.drops.size(), 1u);
    EXPECT_EQ(m_listener.drops[0], Point(50, 80));
}

TEST_F(DragNodeTest, Widgets_DragNodeReleasesItsScriptHandlers) {
    WyDragNode* node = WyDragNode::node();
    node->retain();
    node->luaSetSelectorOnDragBegin(21);
    node->luaSetSelectorOnDragEnd(22);
    node->luaSetSelectorOnDragBegin(23);
    node->luaSetSelectorOnDragEnd(24);
    EXPECT_EQ(scripts()->released(), (std::vector<int>{21, 22}));
    frame();
    node->release();
    std::vector<int> released = scripts()->released();
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{21, 22, 23, 24}));
}

namespace {

class DragNodeFrameTest : public WidgetsTest {
protected:
    DragNodeFrameTest() : WidgetsTest(false, 2) {}
};

}  // namespace

TEST_F(DragNodeFrameTest, Widgets_DragNodeFrameFollowsTheSizeInPixels) {
    WyDragNode* node = WyDragNode::node();
    node->setContentSize(Size(40, 30));
    EXPECT_EQ(node->getFrame(), nullptr);
    node->setFrameWithFile(res("kernal/window.png").c_str(), res("kernal/window.txt").c_str());
    ASSERT_NE(node->getFrame(), nullptr);
    EXPECT_EQ(node->getFrame()->getRect(), Rect(0, 60, 80, 60));
    node->setContentSize(Size(100, 50));
    EXPECT_EQ(node->getFrame()->getRect(), Rect(0, 100, 200, 100));
    EXPECT_FALSE(node->getFrameVisibled());
    node->setFrameVisibled(true);
    EXPECT_TRUE(node->getFrameVisibled());
    // A frame that cannot be read leaves the node without one.
    node->setFrameWithFile(res("kernal/none.png").c_str(), res("kernal/window.txt").c_str());
    EXPECT_EQ(node->getFrame(), nullptr);
    node->setFrameWithFile(nullptr, nullptr);
    EXPECT_EQ(node->getFrame(), nullptr);
}

using DragNodeScriptTest = WidgetsScriptTest;

TEST_F(DragNodeScriptTest, Widgets_DragNodeDrivenByAScript) {
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        slot = WyDragNode:node()
        slot:setTag(31)
        local size = slot:getContentSize()
        size.width, size.height = 40, 40
        slot:setContentSize(size)
        slot:setPosition(100, 200)
        assert(not slot:getDragEnabled())
        slot:setDragEnabled(true)
        assert(slot:getDragEnabled())
        slot:setFrameWithFile(RES .. "kernal/window.png", RES .. "kernal/window.txt")
        slot:setFrameVisibled(true)
        assert(slot:getFrameVisibled())
        began, dropped = {}, {}
        slot:luaSetSelectorOnDragBegin(function(tag) began[#began + 1] = tag end)
        slot:luaSetSelectorOnDragEnd(function(tag, x, y) dropped[#dropped + 1] = {tag, x, y} end)
        ui:addChild(slot)
        -- A nil node handed on does nothing.
        ui:addChild(nil)
    )"));
    scene2d::test::tick(0);
    auto* slot = static_cast<WyDragNode*>(m_scene->getUINode()->getChildByTag(31));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->getFrame(), nullptr);
    m_touch.began(1, Point(110, 210));
    scene2d::test::advance(0.6f, 1.0f / 60);
    m_touch.moved(1, Point(150.5f, 260));
    m_touch.ended(1, Point(150.5f, 260));
    // Lifted to (90, 210), carried 40.5 right and 50 up.
    EXPECT_TRUE(script(R"(
        assert(#began == 1 and began[1] == 2147483647, tostring(began[1]))
        assert(#dropped == 1, #dropped)
        local d = dropped[1]
        assert(d[1] == 31 and d[2] == 130 and d[3] == 260, d[1] .. " " .. d[2] .. " " .. d[3])
        local p = slot:getPosition()
        assert(p.x == 100 and p.y == 200)
    )"));
    // Calls on a nil node are refused with a script error.
    scene2d::clearLog();
    EXPECT_EQ(m_lua->runString("WyDragNode.setDragEnabled(nil, true)"), 0);
    EXPECT_TRUE(logHas("setDragEnabled"));
}

TEST_F(DragNodeScriptTest, Widgets_DragNodeScriptHandlersAreLetGoWhenReplacedOrDestroyed) {
    for (const char* setter : {"luaSetSelectorOnDragBegin", "luaSetSelectorOnDragEnd"}) {
        SCOPED_TRACE(setter);
        // `gone` sees a handler function only while something still holds it.
        ASSERT_TRUE(script(std::string(R"(
            gone = setmetatable({}, {__mode = "k"})
            obj = WyDragNode:node()
            obj:retain()
            local first, second = function() end, function() end
            gone[first], gone[second] = "first", "second"
            obj:)") + setter +
                           "(first) obj:" + setter + R"((second)
            first, second = nil, nil
            collectgarbage("collect")
            local names = {}
            for _, name in pairs(gone) do names[#names + 1] = name end
            assert(#names == 1 and names[1] == "second", "the replaced handler is still held")
        )"));
        scene2d::test::tick(0);
        EXPECT_TRUE(script(R"(
            obj:release()
            collectgarbage("collect")
            assert(next(gone) == nil, "a destroyed node kept its handler")
        )"));
    }
}

TEST_F(DragNodeTest, Widgets_DragNodeDroppedAfterItsWindowClosedGoesWithTheWindow) {
    hold(1, Point(80, 110), kHold);
    ASSERT_TRUE(m_node->isDragging());
    // The window closes while its node is lifted; the scene held its last reference.
    m_home->removeFromParentAndCleanup(true);
    m_home = nullptr;
    scene2d::RefPtr<WyDragNode> node(m_node);
    m_touch.endedInView(1, Point(80, 370));
    EXPECT_EQ(m_listener.drops.size(), 1u);
    // The node kept the closed window alive to go back into it (the sanitizer run reads a freed
    // parent here otherwise); the window went once the node let go of it.
    EXPECT_EQ(m_node->getParent(), nullptr);
    EXPECT_EQ(m_node->getTag(), 7);
    EXPECT_EQ(ui()->getChildByTag(INT_MAX), nullptr);
}
