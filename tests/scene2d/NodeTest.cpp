/*
 * Checks the node tree: which nodes may be added, the order of children, entering and leaving a
 * running scene, what happens to timers and actions on the way, transforms, visiting, and removal
 * from inside a callback. Probe nodes log their callbacks into a shared list that the fixture
 * empties before each of its tests, and the tests compare it with an exact sequence. Timer and
 * action results come from stepping the engine by fixed amounts of time. The transform tests at
 * the end place small probes in the tree that note the current transform when they are drawn or
 * visited.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene2d/Action.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Layer.h"
#include "scene2d/Log.h"
#include "scene2d/Node.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Scene.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {

std::vector<std::string> events;

// Records enter, exit, cleanup, visit and draw with its name.
class Probe : public Node {
public:
    static Probe* create(const std::string& name) {
        auto* p = new Probe(name);
        p->init();
        // The pool holds the only reference at first, so a probe must be added to a parent or
        // retained before the next drain if it is to live on.
        p->autorelease();
        return p;
    }
    void onEnter() override {
        events.push_back("enter " + name_);
        Node::onEnter();
    }
    // The hook runs after the event is logged but before the base call, so it acts while the node
    // is in the middle of its exit and its children have not been told yet.
    void onExit() override {
        events.push_back("exit " + name_);
        runOnce(onExitHook);
        Node::onExit();
    }
    void cleanup() override {
        events.push_back("cleanup " + name_);
        Node::cleanup();
    }
    // The hook comes before the base call, so a node can leave its parent before its own children
    // are visited.
    void visit() override {
        events.push_back("visit " + name_);
        runOnce(onVisitHook);
        Node::visit();
    }
    void tickTimer(float) { ++fired; }
    int fired = 0;
    // A step of the test run by the next exit or visit (once).
    std::function<void(Probe*)> onExitHook, onVisitHook;

private:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    // The hook is moved out and cleared before it is called. If it makes the node exit again, the
    // nested call finds no hook and does not repeat it. The assignment is needed because a
    // moved-from std::function may still hold something.
    void runOnce(std::function<void(Probe*)>& hook) {
        auto fn = std::move(hook);
        hook = nullptr;
        if (fn) fn(this);
    }
    std::string name_;
};

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    test::Harness harness;
};

// Lists the tags in the order the parent stores its children, which is also the drawing order.
std::vector<std::string> childTags(Node* n) {
    std::vector<std::string> out;
    for (Node* c : *n->getChildren()) out.push_back(std::to_string(c->getTag()));
    return out;
}

}  // namespace

TEST_F(NodeTest, Node_AddRefusesNullSelfAncestorAndParented) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);

    root->addChild(nullptr);
    root->addChild(root);
    // Accepting this would close a loop in the tree, and walks down from root would never end.
    grandchild->addChild(root);  // an ancestor
    root->addChild(grandchild);  // already has a parent
    // The counts and the parent are the same as before the four refused calls; the last of them is
    // also logged.
    EXPECT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(child->getChildrenCount(), 1);
    EXPECT_EQ(grandchild->getChildrenCount(), 0);
    EXPECT_EQ(grandchild->getParent(), child);
    EXPECT_TRUE(logContains("already has a parent"));
}

TEST_F(NodeTest, Node_ChildrenOrderedByZWithInsertionOrderForTies) {
    Node* root = Node::create();
    struct Add {
        int z, tag;
    };
    for (Add a : std::vector<Add>{{0, 1}, {-1, 2}, {0, 3}, {5, 4}, {-1, 5}, {0, 6}}) {
        Node* n = Node::create();
        root->addChild(n, a.z, a.tag);
    }
    // The two children at z -1 come first as 2, 5, then those at z 0 as 1, 3, 6, then 4 at z 5.
    // Within one z the order of adding is kept.
    EXPECT_EQ(childTags(root), (std::vector<std::string>{"2", "5", "1", "3", "6", "4"}));

    // A reorder is a new insertion: it goes behind the children of its new z.
    root->reorderChild(root->getChildByTag(1), 0);
    EXPECT_EQ(childTags(root), (std::vector<std::string>{"2", "5", "3", "6", "1", "4"}));
    // Tag 4 moves from z 5 to -1 and lands behind 2 and 5, which were there before it.
    root->reorderChild(root->getChildByTag(4), -1);
    EXPECT_EQ(childTags(root), (std::vector<std::string>{"2", "5", "4", "3", "6", "1"}));
    EXPECT_EQ(root->getChildByTag(4)->getZOrder(), -1);

    // The short forms keep the child's own z and tag.
    Node* n = Node::create();
    n->setTag(9);
    root->addChild(n);
    EXPECT_EQ(root->getChildByTag(9), n);
    EXPECT_EQ(n->getZOrder(), 0);
}

TEST_F(NodeTest, Node_GetChildByTagReturnsFirstInDrawingOrder) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 2, 7);
    root->addChild(b, 1, 7);
    // a was added first, but b has the lower z and so is found first.
    EXPECT_EQ(root->getChildByTag(7), b);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
}

TEST_F(NodeTest, Node_EnterAndExitOrder) {
    Scene* scene = harness.runNewScene();
    Probe* parent = Probe::create("parent");
    Probe* child = Probe::create("child");
    parent->addChild(child);
    // The parent is not running yet, so adding the child to it sends no enter.
    EXPECT_TRUE(events.empty());
    // Adding to a running scene enters the whole branch, the parent ahead of its child.
    scene->addChild(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(child->isRunning());

    events.clear();
    // Keeps the parent alive for the checks below whatever the scene and the pool let go.
    parent->retain();
    scene->removeChild(parent, false);
    // No cleanup events appear, since false asks only for the exit.
    EXPECT_EQ(events, (std::vector<std::string>{"exit parent", "exit child"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
    parent->release();
}

TEST_F(NodeTest, Node_RemoveWithCleanupStopsActionsAndTimers) {
    Scene* scene = harness.runNewScene();
    Probe* parent = Probe::create("parent");
    Probe* child = Probe::create("child");
    parent->addChild(child);
    scene->addChild(parent);
    child->runAction(MoveTo::create(1, Point(100, 0)));
    child->schedule(S2D_SCHEDULE(Probe::tickTimer), 0.1f);
    child->scheduleUpdate();
    EXPECT_EQ(child->numberOfRunningActions(), 1);
    EXPECT_TRUE(child->isScheduled(S2D_SCHEDULE(Probe::tickTimer)));

    // The frames run by advance drain the pool, so without this reference the child could be gone
    // before its counter is read.
    child->retain();
    events.clear();
    scene->removeChild(parent, true);
    // The exit goes through the whole branch before the cleanup starts, so no node is cleaned up
    // while another in the branch is still running.
    EXPECT_EQ(events, (std::vector<std::string>{"exit parent", "exit child", "cleanup parent", "cleanup child"}));
    EXPECT_EQ(child->numberOfRunningActions(), 0);
    EXPECT_FALSE(child->isScheduled(S2D_SCHEDULE(Probe::tickTimer)));
    EXPECT_FALSE(Scheduler::getInstance()->isUpdateScheduled(child));
    // Long enough for a 0.1 second timer to fire several times, had it survived the cleanup.
    test::advance(1);
    EXPECT_EQ(child->fired, 0);
    child->release();
}

TEST_F(NodeTest, Node_RemoveWithoutCleanupResumesOnNextEntry) {
    Scene* scene = harness.runNewScene();
    Probe* node = Probe::create("n");
    scene->addChild(node);
    node->schedule(S2D_SCHEDULE(Probe::tickTimer), 0.1f);
    node->runAction(MoveTo::create(0.5f, Point(50, 0)));
    test::tick(0);  // the action's first step adds no time

    // The tick has drained the pool, so the node needs a reference of its own to outlast its
    // removal from the scene.
    node->retain();
    scene->removeChild(node, false);
    // A full second passes, twice the length of the move, yet timer and action stand still while
    // the node is outside the scene.
    test::advance(1, 0.1f);
    EXPECT_EQ(node->fired, 0);
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    scene->addChild(node);
    node->release();
    test::advance(0.5f, 0.1f);
    // Five steps of 0.1 fire the timer five times and complete the 0.5 second move. Had the first
    // step not been used up by the earlier tick, only four would count and the node would stand at
    // (40, 0).
    EXPECT_EQ(node->fired, 5);
    EXPECT_EQ(node->getPosition(), Point(50, 0));
}

TEST_F(NodeTest, Node_NotRunningNodeTimersWaitForEntry) {
    Scene* scene = harness.runNewScene();
    Probe* node = Probe::create("n");
    node->retain();
    node->schedule(S2D_SCHEDULE(Probe::tickTimer), 0.1f);
    test::advance(0.5f, 0.1f);
    // The timer was set before the node entered a scene, so it is held back.
    EXPECT_EQ(node->fired, 0);
    scene->addChild(node);
    test::advance(0.3f, 0.1f);
    // Only the 0.3 seconds since entry count. The 0.5 seconds of waiting are not made up, or more
    // than three calls would be seen.
    EXPECT_EQ(node->fired, 3);
    node->release();
}

TEST_F(NodeTest, Node_DestroyedParentClearsChildrenAndReleasesScriptHandler) {
    auto* engine = new RecordingScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Node* parent = new Node();
    Node* child = Node::create();
    child->retain();
    // Leaves the child with just the reference retained above, so its count can be checked exactly
    // later. The parent was made with new and never pooled, so a single release destroys it.
    AutoreleasePool::drain();
    parent->addChild(child);
    parent->setScriptHandler(11);
    parent->setScriptHandler(12);  // releases 11
    EXPECT_EQ(engine->released(), std::vector<int>{11});
    parent->release();
    // The child outlives its parent, so its parent pointer has to be cleared or it would point to
    // a destroyed node.
    EXPECT_EQ(child->getParent(), nullptr);
    // The parent's reference was given back, which leaves the one from the retain.
    EXPECT_EQ(child->getRefCount(), 1u);
    // Handler 11 was released on replacement and 12 by the parent's destruction, each of them
    // once.
    EXPECT_EQ(engine->released(), (std::vector<int>{11, 12}));
    child->release();
}

TEST_F(NodeTest, Node_TransformWithAndWithoutRelativeAnchoring) {
    struct Case {
        bool relative;
        Point position, anchor;
        Size size;
        float scale;
        Point local, expectedWorld;
    };
    // The anchor points are (20, 10) where the anchor is a half. Second row: 100 + 2 * (0 - 20) is
    // 60 and 50 + 2 * (0 - 10) is 30. Fifth row, with the anchor added back: 100 + 20 + 2 * (0 -
    // 20) is 80 and 50 + 10 + 2 * (0 - 10) is 40.
    const std::vector<Case> cases = {
        // relative: p' = position + scale * (p - anchor*size)
        {true, {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, {0, 0}, {80, 40}},
        {true, {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, {0, 0}, {60, 30}},
        {true, {10, 10}, {0, 0}, {40, 20}, 3, {1, 1}, {13, 13}},
        // off: p' = position + anchorPts + scale * (p - anchorPts)
        {false, {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, {0, 0}, {100, 50}},
        {false, {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, {0, 0}, {80, 40}},
        {false, {0, 0}, {0, 0}, {40, 20}, 2, {5, 5}, {10, 10}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setRelativeAnchoring(c.relative);
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.scale);
        Point w = n->toWorld(c.local);
        EXPECT_FLOAT_EQ(w.x, c.expectedWorld.x);
        EXPECT_FLOAT_EQ(w.y, c.expectedWorld.y);
        // The way back has to undo the same matrix. The tolerance allows for float rounding in the
        // inverse.
        Point back = n->toNodeSpace(w);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
    }
}

TEST_F(NodeTest, Node_WorldTransformChainsParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 5);
    parent->addChild(child);
    // The child places (1, 1) at (11, 6) in its parent, which doubles and shifts it to (122, 112).
    // Both nodes have no size, so an anchor would not move them.
    Point w = child->toWorld(Point(1, 1));
    EXPECT_FLOAT_EQ(w.x, 100 + 2 * (10 + 1));
    EXPECT_FLOAT_EQ(w.y, 100 + 2 * (5 + 1));
    // The box is given in the parent's space: the parent's position and scale do not appear in it.
    EXPECT_EQ(child->getBoundingBox(), Rect(10, 5, 0, 0));
}

TEST_F(NodeTest, Node_LayerAndSceneDefaults) {
    Layer* layer = Layer::create();
    Scene* scene = Scene::create();
    EXPECT_EQ(layer->getContentSize(), Size(320, 480));
    EXPECT_FALSE(layer->getRelativeAnchoring());
    EXPECT_EQ(scene->getContentSize(), Size(320, 480));
    // The anchor in the middle does not move an unscaled scene. With relative anchoring off the
    // anchor points are added and subtracted again, so the origin stays at the scene's position,
    // and only scaling works around the centre.
    EXPECT_EQ(scene->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_FALSE(scene->getRelativeAnchoring());
    EXPECT_TRUE(Node::create()->getRelativeAnchoring());
    EXPECT_EQ(Node::create()->getTag(), kTagInvalid);
}

TEST_F(NodeTest, Node_VisitIsPreOrderInDrawingOrderAndSkipsInvisible) {
    Scene* scene = harness.runNewScene();
    Probe* a = Probe::create("a");
    Probe* b = Probe::create("b");
    Probe* back = Probe::create("back");
    Probe* hidden = Probe::create("hidden");
    Probe* a1 = Probe::create("a1");
    Probe* underHidden = Probe::create("underHidden");
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    scene->addChild(back, -1);
    scene->addChild(hidden, 3);
    // A z value orders a node among its siblings only: with -5, a1 is still visited inside a and
    // after back.
    a->addChild(a1, -5);
    hidden->addChild(underHidden);
    hidden->setIsVisible(false);
    events.clear();
    test::tick(0);
    // "visit hidden" is there because the probe logs before the base call looks at visibility. The
    // missing "visit underHidden" shows that the branch below is skipped.
    EXPECT_EQ(events, (std::vector<std::string>{"visit back", "visit a", "visit a1", "visit b", "visit hidden"}));
}

TEST_F(NodeTest, Node_RemoveAllChildrenAndByTag) {
    Scene* scene = harness.runNewScene();
    for (int i = 0; i < 3; ++i) scene->addChild(Probe::create("c" + std::to_string(i)), 0, i);
    events.clear();
    scene->removeChildByTag(1, true);
    EXPECT_EQ(events, (std::vector<std::string>{"exit c1", "cleanup c1"}));
    scene->removeChildByTag(42, true);
    // An unknown tag is logged and leaves the children as they are.
    EXPECT_TRUE(logContains("no child with tag 42"));
    events.clear();
    scene->removeAllChildrenWithCleanup(true);
    // Each child is exited and cleaned up before the next one is touched, unlike the removal of a
    // whole branch, where all exits come first.
    EXPECT_EQ(events, (std::vector<std::string>{"exit c0", "cleanup c0", "exit c2", "cleanup c2"}));
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(NodeTest, Node_ContentSizeInPixelsFollowsScale) {
    Director::getInstance()->setContentScaleFactor(2);
    Node* n = Node::create();
    n->setContentSize(Size(10, 20));
    // The size is set in points; at scale 2 the 10 by 20 points are 20 by 40 pixels.
    EXPECT_EQ(n->getContentSizeInPixels(), Size(20, 40));
}

namespace {
// Notes the transform the drawing code holds while the node draws.
class DrawProbe : public Node {
public:
    void draw() override {
        ++draws;
        // A point away from the origin is used because the origin would show the translation but
        // not the scale.
        seen = render::currentTransform().apply(Point(1, 1));
    }
    int draws = 0;
    Point seen;
};

struct ProbeUnderParent {
    Node* parent;
    DrawProbe* probe;
};

// A probe at (10, 20) scaled by 2 under a parent at (100, 50), so the probe's (1, 1) lands on
// (112, 72); the parent is not on a scene yet.
ProbeUnderParent probeUnderParent() {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    auto* probe = new DrawProbe();
    probe->setPosition(10, 20);
    probe->setScale(2);
    parent->addChild(probe);
    // Gives up the reference from new, which makes the parent the only owner. The parent itself
    // belongs to the pool, so the caller has to add it to a scene before the next drain.
    probe->release();
    return {parent, probe};
}
}  // namespace

TEST(NodeDrawTest, Node_DrawRunsInsideTheNodeTransformOnlyWhenDrawing) {
    test::Harness::Options options;
    options.drawing = true;
    // Drawing has to be chosen when the harness is built, so this test makes its own and does not
    // use the fixture's.
    test::Harness harness(options);
    Scene* scene = harness.runNewScene();
    auto [parent, probe] = probeUnderParent();
    scene->addChild(parent);
    test::tick(0);
    // Without a context there is no drawing to count, so the test is skipped, not failed.
    if (!GLView::shared()->hasContext()) GTEST_SKIP() << "no off-screen GL context";
    EXPECT_EQ(probe->draws, 1);
    EXPECT_EQ(probe->seen, probe->toWorld(Point(1, 1)));
    EXPECT_EQ(probe->seen, Point(112, 72));

    Director::getInstance()->setDrawEnabled(false);
    test::tick(0);
    // A frame with drawing turned off leaves the count at the 1 from the first tick.
    EXPECT_EQ(probe->draws, 1);
    probe->visit();  // outside a frame nothing draws either
    EXPECT_EQ(probe->draws, 1);
}

namespace {
// Notes the transform its parent holds when its visit begins.
class VisitProbe : public Node {
public:
    // Reads the transform before the base call adds this node's own, so it sees the one its parent
    // has set up.
    void visit() override {
        seen = render::currentTransform().apply(Point(1, 1));
        Node::visit();
    }
    Point seen;
};
}  // namespace

TEST(NodeDrawTest, Node_TransformFrameComputesTheDrawnTransformsWithoutDrawing) {
    test::Harness harness;
    Scene* scene = harness.runNewScene();
    auto [parent, probe] = probeUnderParent();
    auto* inner = new VisitProbe();
    // inner sits below the scaled probe and so sees the probe's complete transform, (112, 72) for
    // the point (1, 1).
    probe->addChild(inner);
    inner->release();
    scene->addChild(parent);

    // Transforms are pushed only between this call and endFrame, so the visit has to stand between
    // the two.
    render::beginTransformFrame();
    scene->visit();
    render::endFrame();
    EXPECT_EQ(inner->seen, Point(112, 72));
    EXPECT_EQ(inner->seen, probe->toWorld(Point(1, 1)));
    EXPECT_EQ(probe->draws, 0);
    // After endFrame the pass is back to Walk and the transform maps a point to itself, so nothing
    // carries over into the next visit.
    EXPECT_EQ(render::pass(), render::Pass::Walk);
    EXPECT_EQ(render::currentTransform().apply(Point(1, 1)), Point(1, 1));

    // Cleared so that the value from the first visit cannot pass for a new one.
    inner->seen = Point();
    scene->visit();  // outside a frame no transform is pushed
    EXPECT_EQ(inner->seen, Point(1, 1));
}

TEST_F(NodeTest, Node_RemovalFromInsideExitAndVisitIsSafe) {
    struct Case {
        const char* name;
        bool removeAll;  // removeAllChildrenWithCleanup instead of removeChild
        std::function<void(Probe* self, Node* holder)> exitHook;
        std::vector<std::string> expected;
    };
    // The expected lists show that nested removals neither repeat nor lose an event. In the second
    // case b is already exiting when the holder goes, so only a still has to exit, and then both
    // are cleaned up once. In the remove-all cases a is finished before b's hook runs, so the hook
    // changes nothing in the sequence.
    const std::vector<Case> cases = {
        {"exit removes itself again",
         false,
         [](Probe* self, Node*) { self->removeFromParentAndCleanup(true); },
         {"exit b", "cleanup b"}},
        {"exit removes its parent",
         false,
         [](Probe*, Node* holder) { holder->removeFromParentAndCleanup(true); },
         {"exit b", "exit a", "cleanup a", "cleanup b"}},
        {"exit during remove-all removes itself",
         true,
         [](Probe* self, Node*) { self->removeFromParentAndCleanup(true); },
         {"exit a", "cleanup a", "exit b", "cleanup b"}},
        {"exit during remove-all removes its parent",
         true,
         [](Probe*, Node* holder) { holder->removeFromParentAndCleanup(true); },
         {"exit a", "cleanup a", "exit b", "cleanup b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = harness.runNewScene();
        Node* holder = Node::create();
        scene->addChild(holder);
        Probe* a = Probe::create("a");
        Probe* b = Probe::create("b");
        holder->addChild(a);
        holder->addChild(b);
        // Keeps b for the checks after the removal, and makes its final count exactly 1 if the
        // tree gave back its own reference once.
        b->retain();
        // The hook runs in this same pass of the loop, so the references it holds to c and holder
        // are still good.
        b->onExitHook = [&c, holder](Probe* self) { c.exitHook(self, holder); };
        // With the pool empty, a hook that removes the holder drops its last tree reference while
        // the holder's own remove call is still running. That call must keep what it uses alive
        // until it is done.
        AutoreleasePool::drain();  // the scene tree holds the only references
        events.clear();
        if (c.removeAll)
            holder->removeAllChildrenWithCleanup(true);
        else
            holder->removeChild(b, true);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_FALSE(b->isRunning());
        EXPECT_EQ(b->getRefCount(), 1u);
        b->release();
    }
}

TEST_F(NodeTest, Node_ChildRemovedDuringItsVisitDoesNotHideTheNext) {
    Scene* scene = harness.runNewScene();
    Probe* a = Probe::create("a");
    Probe* b = Probe::create("b");
    Probe* c = Probe::create("c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // a leaves the list while the scene is walking it. A walk by index over the live list would
    // find b moved into slot 0, go on to slot 1 and miss b for this frame.
    a->onVisitHook = [](Probe* self) { self->removeFromParentAndCleanup(true); };
    events.clear();
    test::tick(0);
    EXPECT_EQ(events, (std::vector<std::string>{"visit a", "exit a", "cleanup a", "visit b", "visit c"}));
    events.clear();
    test::tick(0);
    // The second frame confirms that a is gone for good and that the others are still visited in
    // order.
    EXPECT_EQ(events, (std::vector<std::string>{"visit b", "visit c"}));
}
