/*
 * Exercises WyNode inside a test harness: one-time setup, script data, children, clipping, touch
 * ranking and background drawing. Much of this takes effect during a frame rather than in the
 * setter, so tests set state, call tick(0) and then look. The clip is the clearest case: a node
 * passes its settings to its direct children in a frame, and deeper nodes get them in later
 * frames. Two small subclasses count calls and accepted touches where the node itself offers
 * nothing to observe.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Game/src/WyNode.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using namespace WyEngine;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace {

// Counts calls that arrive through the virtual setter, then lets the base do the work, so the size
// still changes as usual.
class SizeCountingNode : public WyNode {
public:
    void setContentSize(const Size& size) override {
        ++calls;
        WyNode::setContentSize(size);
    }
    int calls = 0;
};

// Counts the touches that begin inside its clip, as the toolkit's widgets take them.
class ClippedTouchNode : public WyNode {
public:
    // The dispatcher hands over touches wherever they fall; the clip is applied here by asking
    // isTouchInClip. A node that skipped this question would react outside its visible part.
    void touchesBegan(scene2d::TouchSet* touches) override {
        for (scene2d::Touch* t : *touches) {
            if (isTouchInClip(t)) ++taken;
        }
    }
    int taken = 0;
};

// A chain of n nodes below root, each the only child of the one above.
std::vector<WyNode*> makeChain(WyNode* root, int n) {
    // Root goes in first, so chain[i] is the node i levels below it and the result has n + 1
    // entries. The pointers own nothing; the nodes live as long as their parents hold them.
    std::vector<WyNode*> chain{root};
    for (int i = 0; i < n; ++i) {
        WyNode* child = WyNode::node();
        chain.back()->addChild(child);
        chain.push_back(child);
    }
    return chain;
}

}  // namespace

TEST(Game, NodeInitRunsOnce) {
    scene2d::test::Harness harness;
    WyNode* node = WyNode::node();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isInitialised());
    EXPECT_EQ(node->getContentSize(), Size(320, 480));
    EXPECT_EQ(node->getAnchorPoint(), Point(0, 0));
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    EXPECT_TRUE(node->getRelativeAnchoring());

    node->setPosition(7, 9);
    node->setContentSize(Size(40, 50));
    // node() has already run init. A repeat returns false and must not put the default position
    // and size back.
    EXPECT_FALSE(node->init());
    EXPECT_EQ(node->getPosition(), Point(7, 9));
    EXPECT_EQ(node->getContentSize(), Size(40, 50));
}

TEST(Game, NodeInitSetsTheSizeWithoutTheSubclassSetter) {
    scene2d::test::Harness harness;
    // Built with new rather than node(), which would make a plain WyNode. The test therefore has
    // to call autorelease and init itself.
    SizeCountingNode* node = new SizeCountingNode();
    node->autorelease();
    ASSERT_TRUE(node->init());
    // init must set the size without the overridable setter, or a subclass would get the call in
    // the middle of its own setup.
    EXPECT_EQ(node->calls, 0);
    EXPECT_EQ(node->getContentSize(), Size(320, 480));
}

TEST(Game, NodeScriptContentIsAPrivateCopy) {
    scene2d::test::Harness harness;
    WyNode* node = WyNode::node();
    // Both outputs start with wrong values, which proves that the getter writes them even when
    // nothing is stored.
    void* data = reinterpret_cast<void*>(1);
    unsigned size = 99;
    node->getScriptContent(&data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    int value[2] = {1234, -5};
    node->setScriptContent(value, sizeof value);
    // Changing the source after the call shows that the node kept its own copy of the bytes.
    value[0] = 0;
    node->getScriptContent(&data, size);
    ASSERT_EQ(size, sizeof value);
    int stored[2];
    std::memcpy(stored, data, sizeof stored);
    EXPECT_EQ(stored[0], 1234);
    EXPECT_EQ(stored[1], -5);

    // No data or no size keeps what was there.
    node->setScriptContent(value, 0);
    node->setScriptContent(nullptr, 8);
    void* again = nullptr;
    node->getScriptContent(&again, size);
    // The same pointer as before shows that the two ignored calls did not even replace the buffer.
    EXPECT_EQ(again, data);
    EXPECT_EQ(size, sizeof value);

    char text[3] = {'a', 'b', 'c'};
    node->setScriptContent(text, sizeof text);
    // The pointer is fetched again because new content may sit in another buffer; the old one must
    // not be used after a successful set.
    node->getScriptContent(&data, size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
}

TEST(Game, NodeIgnoresEngineNodesAsChildren) {
    scene2d::test::Harness harness;
    WyNode* node = WyNode::node();
    scene2d::Node* engineNode = scene2d::Node::create();
    // The pointer type matters: calls through scene2d::Node* reach the addChild forms that accept
    // any node. Those have to sort out at run time what kind of node they were given.
    scene2d::Node* asEngine = node;
    asEngine->addChild(engineNode);
    asEngine->addChild(engineNode, 3);
    asEngine->addChild(engineNode, 3, 17);
    EXPECT_EQ(node->getChildrenCount(), 0);
    EXPECT_EQ(engineNode->getParent(), nullptr);

    // A toolkit node offered through the engine forms is a toolkit node all the same.
    WyNode* viaEngine = WyNode::node();
    asEngine->addChild(viaEngine, 5, 77);
    EXPECT_EQ(node->getChildByTag(77), viaEngine);
    EXPECT_EQ(viaEngine->getZOrder(), 5);
    // Removed again so that the counts below start from zero.
    node->removeChildByTag(77, true);

    WyNode* child = WyNode::node();
    child->setTag(42);
    node->addChild(child);
    EXPECT_EQ(node->getChildrenCount(), 1);
    EXPECT_EQ(node->getChildByTag(42), child);
    EXPECT_EQ(node->getChildByTag(43), nullptr);
    node->removeChildByTag(42, true);
    EXPECT_EQ(node->getChildrenCount(), 0);
}

TEST(Game, NodeClipSettingsTravelOneLevelPerFrame) {
    scene2d::test::Harness harness;
    scene2d::Scene* scene = harness.runNewScene();
    WyNode* root = WyNode::node();
    scene->addChild(root);
    const int depth = 4;
    std::vector<WyNode*> chain = makeChain(root, depth);
    // Adding a child marks the parent's clip as changed. Without this frame those marks would mix
    // with the change made below.
    scene2d::test::tick(0);  // the flags set by adding settle
    for (WyNode* n : chain) EXPECT_FALSE(n->isClipEnabled());

    const Rect clip(10, 20, 100, 50);
    root->setClipEnabled(true);
    root->setClipRect(clip);
    // This mark is what makes the next frame hand the two settings down to the children.
    root->setClipChanged(true);
    const Point outside(200, 300);
    for (int frame = 1; frame <= depth; ++frame) {
        // Before this frame the node `frame` levels down still takes touches outside the clip.
        EXPECT_TRUE(chain[frame]->isPointInClip(outside)) << frame;
        scene2d::test::tick(0);
        // In frame 2, levels 1 and 2 have the clip while 3 and 4 do not. Code that sets a clip has
        // to allow for as many frames as there are levels below it.
        for (int level = 1; level <= depth; ++level) {
            bool reached = level <= frame;
            EXPECT_EQ(chain[level]->isClipEnabled(), reached) << "frame " << frame << " level " << level;
            if (reached) {
                EXPECT_EQ(chain[level]->getClipRect(), clip);
            }
        }
        // The clip runs from x 10 to 110 and y 20 to 70, so (200, 300) is outside and (50, 40)
        // inside.
        EXPECT_FALSE(chain[frame]->isPointInClip(outside));
        EXPECT_TRUE(chain[frame]->isPointInClip(Point(50, 40)));
    }
    // The mark is dropped once the settings are handed on; otherwise the nodes would repeat the
    // work in later frames.
    EXPECT_FALSE(root->isClipChanged());
}

TEST(Game, NodeIgnoresTouchesOutsideTheHandedDownClip) {
    scene2d::test::Harness harness;
    scene2d::Scene* scene = harness.runNewScene();
    WyNode* container = WyNode::node();
    scene->addChild(container);
    WyNode* row = WyNode::node();
    container->addChild(row);
    ClippedTouchNode* widget = new ClippedTouchNode();
    widget->autorelease();
    widget->init();
    row->addChild(widget);
    widget->setIsTouchEnabled(true);
    scene2d::test::tick(0);

    container->setClipEnabled(true);
    container->setClipRect(Rect(0, 0, 320, 100));  // the lower part of the window, GL points
    container->setClipChanged(true);
    scene2d::test::TouchInjector touches;
    const Point outside(160, 300);
    const Point inside(160, 50);
    scene2d::test::tick(0);  // the row has the clip, the widget not yet
    touches.tap(outside, 1);
    // The touch at y 300 lies above the clip, which ends at y 100, but still counts because the
    // widget has not received the clip.
    EXPECT_EQ(widget->taken, 1);
    scene2d::test::tick(0);  // two levels down in the second frame
    touches.tap(outside, 2);
    EXPECT_EQ(widget->taken, 1);
    touches.tap(inside, 3);
    EXPECT_EQ(widget->taken, 2);
}

TEST(Game, NodeAddedChildTakesTheParentsClipNextFrame) {
    scene2d::test::Harness harness;
    scene2d::Scene* scene = harness.runNewScene();
    WyNode* parent = WyNode::node();
    scene->addChild(parent);
    parent->setClipEnabled(true);
    parent->setClipRect(Rect(1, 2, 3, 4));
    scene2d::test::tick(0);
    WyNode* child = WyNode::node();
    parent->addChild(child, 5, 6);
    // addChild itself raises the mark, so a child that joins late gets the clip without a call to
    // setClipChanged.
    EXPECT_TRUE(parent->isClipChanged());
    EXPECT_FALSE(child->isClipEnabled());
    scene2d::test::tick(0);
    EXPECT_TRUE(child->isClipEnabled());
    EXPECT_EQ(child->getClipRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(child->getZOrder(), 5);
    EXPECT_EQ(child->getTag(), 6);
}

TEST(Game, NodeVisitReranksVisibleTouchNodesInDrawingOrder) {
    scene2d::test::Harness harness;
    scene2d::Scene* scene = harness.runNewScene();
    WyNode* below = WyNode::node();
    WyNode* above = WyNode::node();
    scene->addChild(below);
    scene->addChild(above);
    below->setIsTouchEnabled(true);
    above->setIsTouchEnabled(true);
    scene2d::TouchDispatcher* dispatcher = scene2d::TouchDispatcher::getInstance();
    scene2d::test::tick(0);
    ASSERT_GE(dispatcher->standardIndexOf(above), 0);
    // A lower index is nearer the front. A visit moves visible touch nodes to the front in drawing
    // order, so `above`, drawn last, ends up ahead of `below`.
    EXPECT_LT(dispatcher->standardIndexOf(above), dispatcher->standardIndexOf(below));

    // A hidden node is not re-ranked, so the visible one moves ahead of it.
    above->setIsVisible(false);
    scene2d::test::tick(0);
    EXPECT_LT(dispatcher->standardIndexOf(below), dispatcher->standardIndexOf(above));
}

TEST(Game, NodeBackgroundIsDrawnUnderTheChildren) {
    scene2d::test::Harness::Options options;
    // Set before the harness is built from the options, because the test reads real pixels back.
    options.drawing = true;
    scene2d::test::Harness harness(options);
    scene2d::Scene* scene = harness.runNewScene();

    WyNode* red = WyNode::node();
    red->setContentSize(Size(40, 40));
    red->setBackgroundColor(Color4B(255, 0, 0, 255));
    WyNode* blue = WyNode::node();
    blue->setContentSize(Size(20, 20));
    blue->setBackgroundColor(Color4B(0, 0, 255, 255));
    WyNode* invisibleColour = WyNode::node();
    invisibleColour->setPosition(100, 100);
    invisibleColour->setContentSize(Size(40, 40));
    invisibleColour->setBackgroundColor(Color4B(0, 255, 0, 0));
    red->addChild(blue);
    scene->addChild(red);
    scene->addChild(invisibleColour);
    EXPECT_EQ(red->getBackgroundColor(), Color4B(255, 0, 0, 255));
    scene2d::test::tick(0);

    scene2d::Image image;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(image));
    auto pixel = [&](int x, int yUp) {
        // Image rows run from the top down while the test counts y from the bottom, and a pixel
        // takes four bytes. In an image 480 rows high, yUp 10 is row 469.
        const unsigned char* p = image.getData() + ((image.getHeight() - 1 - yUp) * image.getWidth() + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // Both squares cover (10, 10), so blue there means the child was painted after its parent. Red
    // alone covers (30, 30), and (120, 120) lies in the square with zero alpha.
    Color4B inBlue = pixel(10, 10);
    EXPECT_EQ(inBlue.b, 255);
    EXPECT_EQ(inBlue.r, 0);
    Color4B inRedOnly = pixel(30, 30);
    EXPECT_EQ(inRedOnly.r, 255);
    EXPECT_EQ(inRedOnly.b, 0);
    Color4B zeroAlpha = pixel(120, 120);
    EXPECT_EQ(zeroAlpha.g, 0);
}
