/*
 * Drives the director's scheduler with ticks of chosen length and checks which callbacks ran, in
 * what order and with what dt. A Target appends its name and callback to the shared calls log and
 * keeps the dt values for itself, so order across targets and timing per target are checked apart.
 * Targets mostly live on the stack, so tests take them off the scheduler before they go out of
 * scope. The last tests use nodes, whose timers also depend on whether the node is running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/Scheduler.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {

// One log for all targets, because a list per target could not show how their calls interleave.
std::vector<std::string> calls;

// A plain engine object (not a node): its timers never pause.
class Target : public Ref {
public:
    explicit Target(std::string name) : name_(std::move(name)) {}
    void onTimer(float dt) {
        calls.push_back(name_ + ":timer");
        dts.push_back(dt);
        // Runs after the call is logged, so an action that unschedules or frees something still
        // leaves its trace.
        if (action) action(this);
    }
    void other(float) { calls.push_back(name_ + ":other"); }
    void update(float dt) override {
        calls.push_back(name_ + ":update");
        dts.push_back(dt);
    }
    std::vector<float> dts;
    std::function<void(Target*)> action;

private:
    std::string name_;
};

// A function-local static outlives the test that schedules it, so that test has to unschedule it
// like the stack targets.
Target& t_dummy() {
    static Target z("z");
    return z;
}

Scheduler* sched() { return Director::getInstance()->getScheduler(); }

class SchedulerTest : public ::testing::Test {
protected:
    // Each test gets a new fixture, but calls is global and would carry entries over from the test
    // before.
    void SetUp() override { calls.clear(); }
    test::Harness harness;
};

}  // namespace

TEST_F(SchedulerTest, Scheduler_IntervalTimerFiresWithIntervalAndCatchesUp) {
    Target t("a");
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 0.5f, false);
    test::tick(0.4f);
    EXPECT_TRUE(t.dts.empty());
    test::tick(0.2f);  // elapsed 0.6
    ASSERT_EQ(t.dts.size(), 1u);
    // The callback gets the interval, not the 0.2 of the tick or the 0.6 elapsed. The 0.1 left
    // over counts towards the next firing.
    EXPECT_FLOAT_EQ(t.dts[0], 0.5f);
    test::tick(1.4f);  // elapsed 0.1 + 1.4 = 1.5: three more
    EXPECT_EQ(t.dts.size(), 4u);
    sched()->unscheduleAllForTarget(&t);
}

TEST_F(SchedulerTest, Scheduler_CatchUpIsBoundedPerFrame) {
    Target t("a");
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 0.001f, false);
    test::tick(5.0f);  // 5000 intervals
    EXPECT_EQ(t.dts.size(), 1000u);
    // Had the other 4000 or so intervals been kept, this tick would fire many times instead of
    // once.
    test::tick(0.001f);
    EXPECT_EQ(t.dts.size(), 1001u);  // the backlog was dropped
    sched()->unscheduleAllForTarget(&t);
}

TEST_F(SchedulerTest, Scheduler_PerFrameTimerGetsFrameDt) {
    Target t("a");
    // Interval 0 means once per frame, and the callback then gets the frame's own dt.
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 0, false);
    test::tick(0.25f);
    test::tick(0.125f);
    EXPECT_EQ(t.dts, (std::vector<float>{0.25f, 0.125f}));
    sched()->unscheduleAllForTarget(&t);
}

TEST_F(SchedulerTest, Scheduler_RescheduleKeepsElapsedTimeAndOneTimer) {
    Target t("a");
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 1.0f, false);
    test::tick(0.7f);
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 0.8f, false);  // elapsed 0.7 kept
    EXPECT_EQ(sched()->timerCount(), 1);
    // 0.7 + 0.1 reaches the new 0.8 interval. Had rescheduling restarted the count, only 0.1 would
    // have elapsed and nothing would fire.
    test::tick(0.1f);
    ASSERT_EQ(t.dts.size(), 1u);
    EXPECT_FLOAT_EQ(t.dts[0], 0.8f);
    sched()->unscheduleAllForTarget(&t);
}

TEST_F(SchedulerTest, Scheduler_SelfUnscheduleStopsCatchUp) {
    Target t("a");
    t.action = [](Target* self) { Scheduler::getInstance()->unschedule(S2D_SCHEDULE(Target::onTimer), self); };
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 0.1f, false);
    // Long enough for about ten firings, but the first one unschedules the timer and must also end
    // the catch-up loop under way.
    test::tick(1.0f);
    EXPECT_EQ(t.dts.size(), 1u);
    test::tick(1.0f);
    EXPECT_EQ(t.dts.size(), 1u);
    EXPECT_FALSE(sched()->isScheduled(S2D_SCHEDULE(Target::onTimer), &t));
}

TEST_F(SchedulerTest, Scheduler_OneShotFiresOnce) {
    Target t("a");
    sched()->scheduleOnce(S2D_SCHEDULE(Target::onTimer), &t, 0.3f, false);
    test::tick(0.2f);
    EXPECT_TRUE(t.dts.empty());
    // Elapsed time is now 1.2, four times the delay, yet a one-shot timer does not catch up: it
    // fires once with its delay as dt and removes itself.
    test::tick(1.0f);
    EXPECT_EQ(t.dts, std::vector<float>{0.3f});
    test::tick(1.0f);
    EXPECT_EQ(t.dts.size(), 1u);
    EXPECT_FALSE(sched()->isScheduled(S2D_SCHEDULE(Target::onTimer), &t));
}

// Updates run before timers, lowest priority number first: z at -3, then a and b at 0 in the order
// they were added, then c at 5. Timers follow the order of scheduling, so b comes before a.
TEST_F(SchedulerTest, Scheduler_UpdatesByPriorityThenTimersInFirstScheduledOrder) {
    Target a("a"), b("b"), c("c");
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &b, 0, false);
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &a, 0, false);
    sched()->scheduleUpdate(&c, 5, false);
    sched()->scheduleUpdate(&a, 0, false);
    sched()->scheduleUpdate(&b, 0, false);
    sched()->scheduleUpdate(&t_dummy(), -3, false);
    EXPECT_EQ(sched()->timerCount(), 2);
    EXPECT_EQ(sched()->updateCount(), 4);
    test::tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"z:update", "a:update", "b:update", "c:update", "b:timer", "a:timer"}));
    for (Target* t : {&a, &b, &c, &t_dummy()}) sched()->unscheduleAllForTarget(t);
    EXPECT_EQ(sched()->timerCount(), 0);
    EXPECT_EQ(sched()->updateCount(), 0);
}

TEST_F(SchedulerTest, Scheduler_MadeDuringFrameAdvancesFromNextFrame) {
    Target a("a"), b("b");
    a.action = [&b](Target*) { Scheduler::getInstance()->schedule(S2D_SCHEDULE(Target::other), &b, 0, false); };
    // One-shot, so a does not schedule b again in the second frame and only b appears there.
    sched()->scheduleOnce(S2D_SCHEDULE(Target::onTimer), &a, 0, false);
    test::tick(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"a:timer"});
    test::tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:timer", "b:other"}));
    sched()->unscheduleAllForTarget(&b);
}

TEST_F(SchedulerTest, Scheduler_CallbackMayDestroyAnotherTarget) {
    auto* victim = new Target("victim");
    Target killer("killer");
    // Captures the pointer by reference and nulls it, because the killer fires again in the second
    // frame and must not release twice.
    killer.action = [&victim](Target*) {
        if (victim) victim->release();
        victim = nullptr;
    };
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &killer, 0, false);
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), victim, 0, false);
    // Updates precede timers, so the victim logs one update before the killer frees it. Its timer,
    // due later in that frame, never runs.
    sched()->scheduleUpdate(victim, 10, false);
    test::tick(0.1f);  // killer first, the victim's timer is gone with it
    test::tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"victim:update", "killer:timer", "killer:timer"}));
    sched()->unscheduleAllForTarget(&killer);
}

TEST_F(SchedulerTest, Scheduler_PausedTargetDoesNotAdvance) {
    Target t("a");
    sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, 0.5f, true);
    test::tick(1.0f);
    EXPECT_TRUE(t.dts.empty());
    sched()->resumeTarget(&t);
    // Time spent paused is not saved up: with the earlier 1.0 counted, this tick would bring three
    // firings instead of one.
    test::tick(0.5f);
    EXPECT_EQ(t.dts.size(), 1u);
    sched()->pauseTarget(&t);
    test::tick(0.5f);
    EXPECT_EQ(t.dts.size(), 1u);
    sched()->unscheduleAllForTarget(&t);
}

TEST_F(SchedulerTest, Scheduler_NodeTimerMayRemoveItsOwnNode) {
    struct Dying : Node {
        void bye(float) {
            ++*count;
            removeFromParentAndCleanup(true);
        }
        // Points to a counter outside the node, so the result can still be read once the node has
        // removed itself.
        int* count = nullptr;
    };
    Scene* scene = harness.runNewScene();
    int count = 0;
    auto* n = new Dying();
    n->count = &count;
    scene->addChild(n);
    n->release();
    n->schedule(S2D_SCHEDULE(Dying::bye), 0.1f);
    // Ten intervals long, so the catch-up must stop when the first call removes the node.
    test::tick(1.0f);
    test::tick(1.0f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// The repeat count is the number of firings after the first. With a delay, the first firing waits
// for the delay and gets it as dt; later ones use the interval. In the long tick case, 1.0 less
// the 0.5 delay leaves room for two intervals of 0.2, so three calls. In the per-frame case, 0.1 +
// 0.2 passes the 0.25 delay and the next frame passes its own 0.1.
TEST_F(SchedulerTest, Scheduler_RepeatAndDelay) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<float> ticks;
        std::vector<size_t> firesAfterEachTick;  // running count
        std::vector<float> dts;
    };
    const unsigned forever = Scheduler::kRepeatForever;
    const std::vector<Case> cases = {
        {"repeat 2 fires three times", 0.5f, 2, 0, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 2, 3, 3}, {0.5f, 0.5f, 0.5f}},
        {"delay first, then the interval", 0.5f, forever, 1.0f, {0.5f, 0.5f, 0.5f}, {0, 1, 2}, {1.0f, 0.5f}},
        {"a long tick catches up after the delay", 0.2f, forever, 0.5f, {1.0f}, {3}, {0.5f, 0.2f, 0.2f}},
        {"delay with repeat 0 fires once", 0.1f, 0, 0.3f, {0.2f, 0.2f, 1.0f}, {0, 1, 1}, {0.3f}},
        {"per-frame after the delay", 0, 1, 0.25f, {0.1f, 0.2f, 0.1f, 0.1f}, {0, 1, 2, 2}, {0.25f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target t("a");
        sched()->schedule(S2D_SCHEDULE(Target::onTimer), &t, c.interval, c.repeat, c.delay, false);
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            test::tick(c.ticks[i]);
            EXPECT_EQ(t.dts.size(), c.firesAfterEachTick[i]) << "after tick " << i;
        }
        ASSERT_EQ(t.dts.size(), c.dts.size());
        for (size_t i = 0; i < c.dts.size(); ++i) EXPECT_FLOAT_EQ(t.dts[i], c.dts[i]);
        // Timers with a finite count have removed themselves by the last tick; endless ones are
        // still there and need the call below.
        EXPECT_EQ(sched()->isScheduled(S2D_SCHEDULE(Target::onTimer), &t), c.repeat == forever);
        sched()->unscheduleAllForTarget(&t);
    }
}

TEST_F(SchedulerTest, Scheduler_NodeRepeatWaitsForEntry) {
    Scene* scene = harness.runNewScene();
    struct Counter : Node {
        void onTimer(float) { ++fired; }
        int fired = 0;
    };
    auto* n = new Counter();
    // The 1.0 tick before the node enters the scene adds nothing to the delay. Once it runs, one
    // tick covers both the delayed firing and the single repeat.
    n->schedule(S2D_SCHEDULE(Counter::onTimer), 0.1f, 1, 0.1f);
    test::tick(1.0f);
    EXPECT_EQ(n->fired, 0);  // not running: paused
    scene->addChild(n);
    test::tick(1.0f);
    EXPECT_EQ(n->fired, 2);
    EXPECT_FALSE(n->isScheduled(S2D_SCHEDULE(Counter::onTimer)));
    n->removeFromParentAndCleanup(true);
    n->release();
}
