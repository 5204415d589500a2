/*
 * Checks timed actions on scene nodes by stepping the clock by hand instead of waiting for real
 * frames. A test runs actions on a node, advances time with test::tick or test::advance, then
 * compares position, scale, reference counts or the number of running actions. Callbacks append to
 * one shared log, so their order can be compared as a whole. An action's first step adds no time,
 * which is why many tests tick by 0 before the steps they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene2d/Action.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {

std::vector<std::string> calls;

class Listener : public Ref {
public:
    void done() { calls.push_back("done"); }
    void second() { calls.push_back("second"); }
    // -99 stands for a null node, so a missing argument shows up in the log instead of crashing
    // the test.
    void withNode(Node* n) { calls.push_back("node " + std::to_string(n ? n->getTag() : -99)); }
    void stopAll() {
        calls.push_back("stopAll");
        // Runs from inside one of the node's own actions, so the list of actions changes while it
        // is being stepped. The node field must be set before this is called.
        node->stopAllActions();
    }
    Node* node = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is global and outlives each test, so entries from the previous one have to go.
        calls.clear();
        scene = harness.runNewScene();
        node = Node::create();
        node->setTag(3);
        // The scene holds a reference from here on, which keeps the plain node pointer valid after
        // the autorelease pool drains.
        scene->addChild(node);
    }
    test::Harness harness;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace

TEST_F(ActionTest, Action_MoveToReachesEndLinearly) {
    node->setPosition(10, 10);
    node->runAction(MoveTo::create(1.0f, Point(110, 210)));
    test::tick(0.5f);  // the first step adds no time
    EXPECT_EQ(node->getPosition(), Point(10, 10));
    test::tick(0.5f);
    // Half of the way from (10, 10) to (110, 210) is (60, 110).
    EXPECT_FLOAT_EQ(node->getPosition().x, 60);
    EXPECT_FLOAT_EQ(node->getPosition().y, 110);
    test::tick(0.5f);
    EXPECT_EQ(node->getPosition(), Point(110, 210));
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, Action_EndStatesForUsedDurations) {
    struct Case {
        float duration;
        float step;
    };
    // Includes a zero duration and a step that doesn't divide its duration, 0.3 into 2. End states
    // are compared exactly, so rounding built up over the steps must not show in them.
    for (Case c : std::vector<Case>{{0, 0.1f}, {0.2f, 0.1f}, {0.3f, 0.1f}, {0.5f, 1 / 60.f}, {1.5f, 0.5f}, {2, 0.3f}}) {
        // One node serves all the cases. Without the reset, a later case would start at its target
        // and pass without moving.
        node->setPosition(0, 0);
        node->setScale(1);
        node->runAction(MoveTo::create(c.duration, Point(30, -40)));
        node->runAction(ScaleTo::create(c.duration, 0.5f, 2.0f));
        // Uses up the step that adds no time, so advance delivers the full duration.
        test::tick(0);
        test::advance(c.duration, c.step);
        EXPECT_EQ(node->getPosition(), Point(30, -40)) << c.duration;
        EXPECT_EQ(node->getScaleX(), 0.5f) << c.duration;
        EXPECT_EQ(node->getScaleY(), 2.0f) << c.duration;
        EXPECT_EQ(node->numberOfRunningActions(), 0) << c.duration;
    }
}

TEST_F(ActionTest, Action_ZeroDurationCompletesAtFirstStep) {
    node->runAction(MoveTo::create(0, Point(5, 6)));
    node->runAction(ScaleTo::create(0, 3));
    // Even with no duration, runAction itself changes nothing; the effect waits for the first
    // step.
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    test::tick(0);
    EXPECT_EQ(node->getPosition(), Point(5, 6));
    EXPECT_EQ(node->getScale(), 3);
}

TEST_F(ActionTest, Action_MoveByAddsDelta) {
    node->setPosition(1, 2);
    node->runAction(MoveBy::create(0.2f, Point(10, 20)));
    // Runs for 0.5 s although the action takes 0.2 s, so the delta must be applied once and no
    // more: (1, 2) + (10, 20) = (11, 22).
    test::advance(0.5f, 0.1f);
    EXPECT_EQ(node->getPosition(), Point(11, 22));
}

TEST_F(ActionTest, Action_SequenceWithCallsRunsInOrderAndCarriesTime) {
    Listener l;
    node->runAction(Sequence::create(MoveTo::create(0.2f, Point(100, 0)),
                                     CallFunc::create(&l, S2D_CALL(Listener::done)),
                                     CallFuncNode::create(&l, S2D_NODEFN(Listener::withNode)), DelayTime::create(0.1f),
                                     CallFunc::create(&l, S2D_CALL(Listener::second)), nullptr));
    test::tick(0);
    test::tick(0.1f);
    EXPECT_TRUE(calls.empty());
    test::tick(0.1f);  // the move ends; both calls run in the same frame
    EXPECT_EQ(node->getPosition(), Point(100, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "node 3"}));
    test::tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "node 3", "second"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, Action_SequenceLeftoverTimeGoesToNextStep) {
    node->runAction(Sequence::create(DelayTime::create(0.1f), MoveTo::create(1.0f, Point(100, 0)), nullptr));
    test::tick(0);
    // The delay uses 0.1 of the 0.6 s, and the remaining 0.5 s is half of the one-second move.
    test::tick(0.6f);  // 0.5 s of the move
    EXPECT_FLOAT_EQ(node->getPosition().x, 50);
}

TEST_F(ActionTest, Action_CallFuncRetainsItsTargetUntilRunOrStopped) {
    auto* l = new Listener();
    Action* a =
        node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create(l, S2D_CALL(Listener::done)), nullptr));
    EXPECT_EQ(l->getRefCount(), 2u);
    // This extra reference keeps the action alive through stopAction, so the count falling to 1
    // comes from stopping, not from the action being destroyed.
    a->retain();
    node->stopAction(a);
    EXPECT_EQ(l->getRefCount(), 1u);
    a->release();

    // The second way to let go of the target: the call runs to its end and drops the reference
    // itself.
    node->runAction(CallFunc::create(l, S2D_CALL(Listener::done)));
    EXPECT_EQ(l->getRefCount(), 2u);
    test::tick(0);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
    EXPECT_EQ(l->getRefCount(), 1u);
    l->release();
}

TEST_F(ActionTest, Action_RunningActionHoldsItsNode) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveTo::create(1, Point(1, 1)));
    EXPECT_EQ(n->getRefCount(), 3u);  // autorelease pool, parent, action
    test::tick(0);                    // the pool drains
    EXPECT_EQ(n->getRefCount(), 2u);
    // Stopping drops the action's reference at once, without another tick, and leaves only the
    // parent's.
    n->stopAllActions();
    EXPECT_EQ(n->getRefCount(), 1u);
}

// The first call stops its own sequence and the separate move. The sequence's second call must
// then not run, and the move must not advance in the later 0.5 s tick.
TEST_F(ActionTest, Action_CallThatStopsEveryActionIsSafe) {
    Listener l;
    l.node = node;
    node->runAction(Sequence::create(CallFunc::create(&l, S2D_CALL(Listener::stopAll)),
                                     CallFunc::create(&l, S2D_CALL(Listener::done)), nullptr));
    node->runAction(MoveTo::create(1, Point(9, 9)));
    test::tick(0);
    test::tick(0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"stopAll"});
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    EXPECT_EQ(node->getPosition(), Point(0, 0));
}

TEST_F(ActionTest, Action_EaseBounceEndPoints) {
    EXPECT_EQ(EaseBounce::bounceOut(0), 0);
    EXPECT_EQ(EaseBounce::bounceOut(1), 1);
    EXPECT_NEAR(EaseBounce::bounceOut(1 / 2.75f), 1, 1e-3);  // the first landing
    // 0.5 lies beyond the first landing at about 0.364, so this samples the second arc.
    EXPECT_NEAR(EaseBounce::bounceOut(0.5f), 0.765625f, 1e-4);
    // Adding 0.01 repeatedly in float may not land exactly on 1, which is why the end point has
    // its own check above.
    for (float t = 0; t <= 1; t += 0.01f) {
        EXPECT_GE(EaseBounce::bounceOut(t), 0);
        EXPECT_LE(EaseBounce::bounceOut(t), 1.0001f);
    }

    node->setPosition(0, 100);
    node->runAction(EaseBounce::create(MoveTo::create(0.3f, Point(0, 0))));
    test::tick(0);
    test::tick(0.15f);
    // The move falls from 100 to 0, so y is 100 times the part not yet covered: 100 * (1 -
    // 0.765625) = 23.4375.
    EXPECT_NEAR(node->getPosition().y, 100 * (1 - EaseBounce::bounceOut(0.5f)), 1e-3);
    test::tick(0.15f);
    EXPECT_EQ(node->getPosition(), Point(0, 0));
}

TEST_F(ActionTest, Action_StartRuleAndPauseWhileNotRunning) {
    Node* off = Node::create();
    off->retain();
    off->runAction(MoveTo::create(0.1f, Point(7, 7)));
    // Ten times the action's duration passes while the node is outside the scene, and none of it
    // counts.
    test::advance(1, 0.1f);
    EXPECT_EQ(off->getPosition(), Point(0, 0));
    scene->addChild(off);
    off->release();
    // Longer than the 0.1 s move, to leave room for the first step, which adds no time.
    test::advance(0.3f, 0.1f);
    EXPECT_EQ(off->getPosition(), Point(7, 7));
}

TEST_F(ActionTest, Action_NullAndDoubleAddRefused) {
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    // A null first item means an empty list, and creation returns null instead of an empty
    // sequence. The cast gives the bare null the item type.
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr)), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr, nullptr), nullptr);
    Action* a = MoveTo::create(1, Point(1, 1));
    node->runAction(a);
    node->runAction(a);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
}
