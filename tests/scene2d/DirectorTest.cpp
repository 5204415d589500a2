/*
 * Steps the engine's main loop frame by frame and checks when a queued scene takes over or leaves,
 * in which order the parts of a frame run, and how clock, window sizes and autorelease pool
 * behave. Scenes write their callbacks into one shared list, which the fixture empties before a
 * test and the test compares with the exact sequence it expects. In manual clock mode the game
 * time comes from the tick and advance calls, so frame counts and microsecond totals can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "scene2d/Action.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/GLView.h"
#include "scene2d/Layer.h"
#include "scene2d/Scene.h"
#include "scene2d/Scheduler.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {

std::vector<std::string> events;

// The overrides log before they call the base, so a scene's own event comes ahead of anything the
// base call sets off. The destroy event marks the moment the last reference goes.
class NamedScene : public Scene {
public:
    static NamedScene* make(const std::string& name) {
        auto* s = new NamedScene(name);
        s->init();
        // The pool owns the new scene, so it outlives the next drain only if something else, such
        // as the director, has retained it.
        s->autorelease();
        return s;
    }
    ~NamedScene() override { events.push_back("destroy " + name_); }
    void onEnter() override {
        events.push_back("enter " + name_);
        Scene::onEnter();
    }
    void onExit() override {
        events.push_back("exit " + name_);
        Scene::onExit();
    }
    void cleanup() override {
        events.push_back("cleanup " + name_);
        Scene::cleanup();
    }
    void visit() override {
        events.push_back("visit " + name_);
        Scene::visit();
    }
    void update(float) override { events.push_back("update"); }
    void timer(float) { events.push_back("timer"); }
    void action() { events.push_back("action"); }

private:
    explicit NamedScene(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

class DirectorTest : public ::testing::Test {
protected:
    // Runs after the harness member is built, so events logged by scenes that die in an earlier
    // reset do not reach the test.
    void SetUp() override { events.clear(); }
    // Fetched before the harness is built and used after resets, so a reset has to keep this
    // Director object and not make another.
    Director* director = Director::getInstance();
    test::Harness harness;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(DirectorTest, Director_ReplaceSceneTakesOverAtNextFrame) {
    NamedScene* a = NamedScene::make("a");
    director->runScene(a);
    // runScene only queues the scene; the next tick makes it the running one.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getNextScene(), a);
    test::tick(0);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(director->getNextScene(), nullptr);

    NamedScene* b = NamedScene::make("b");
    NamedScene* c = NamedScene::make("c");
    events.clear();
    director->replaceScene(b);
    // The second call drops the director's reference to b and the drain drops the pool's, so b
    // dies without ever logging an enter or exit. The drain takes the pool's reference to c too,
    // but c lives on through the director.
    director->replaceScene(c);  // b is released unentered
    AutoreleasePool::drain();
    EXPECT_EQ(events, Events{"destroy b"});
    EXPECT_EQ(director->getRunningScene(), a);
    events.clear();
    test::tick(0);
    // The old scene is exited, cleaned up and destroyed before the new one is entered, so the two
    // are never active together.
    EXPECT_EQ(events, (Events{"exit a", "cleanup a", "destroy a", "enter c", "visit c"}));
    EXPECT_EQ(director->getRunningScene(), c);
}

TEST_F(DirectorTest, Director_FrameOrder) {
    NamedScene* s = NamedScene::make("s");
    director->runScene(s);
    // The update, the timer and the action are set up while s is still only queued. They run in
    // the first frame because the scene is entered at its start.
    s->scheduleUpdate();
    s->schedule(S2D_SCHEDULE(NamedScene::timer));
    s->runAction(CallFunc::create(s, S2D_CALL(NamedScene::action)));
    EngineQueue::post([] { events.push_back("queue"); });
    director->setHostInputHook([] { events.push_back("input"); });
    int hook = director->addFrameHook([](float) { events.push_back("hook"); });
    test::tick(0.1f);
    director->setHostInputHook(nullptr);
    director->removeFrameHook(hook);
    // The scheduler runs the per-frame update before the timer, actions follow both, and the visit
    // comes last, so it shows what all the earlier steps changed.
    EXPECT_EQ(events, (Events{"enter s", "queue", "input", "update", "timer", "action", "hook", "visit s"}));
}

TEST_F(DirectorTest, Director_EngineQueueFromAnotherThreadDrainsInStepTwo) {
    Scene* scene = harness.runNewScene();
    (void)scene;
    std::atomic<int> posted{0};
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            EngineQueue::post([i, &seen] { seen.push_back(i); });
            ++posted;
        }
    });
    worker.join();
    // The join makes the count exact: all 100 tasks are in and no frame has run yet. The tasks
    // append to a plain vector because they run on the thread that ticks, not on the worker.
    EXPECT_EQ(EngineQueue::pending(), 100u);
    EXPECT_TRUE(seen.empty());
    // Something posted while draining waits for the next frame.
    EngineQueue::post([&seen] { EngineQueue::post([&seen] { seen.push_back(-1); }); });
    // This frame runs 101 tasks, but the last one only posts another, so 100 numbers are seen. The
    // following tick appends the -1.
    test::tick(0);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[size_t(i)], i);
    test::tick(0);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(DirectorTest, Director_PumpUntilWaitsForWorkerWithoutGameTime) {
    std::atomic<bool> done{false};
    // A plain bool is enough: the posted task sets it from inside pumpUntil, on the thread that
    // also reads it.
    bool applied = false;
    std::thread worker([&] { EngineQueue::post([&] { applied = true; }); });
    EXPECT_TRUE(test::pumpUntil([&] { return applied; }));
    worker.join();
    EXPECT_EQ(director->getTotalTimeUs(), 0);
    // Nothing sets done, so pumping goes on until the 0.05 limit and reports false.
    EXPECT_FALSE(test::pumpUntil([&] { return done.load(); }, 0.05));
}

TEST_F(DirectorTest, Director_EndExitsSceneAtNextFrame) {
    NamedScene* s = NamedScene::make("s");
    director->runScene(s);
    test::tick(0);
    events.clear();
    director->end();
    // end() only records the request; the scene keeps running until the next frame takes it down.
    EXPECT_FALSE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), s);
    test::tick(0);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(events, (Events{"exit s", "cleanup s", "destroy s"}));
}

TEST_F(DirectorTest, Director_WindowSizesAndConversion) {
    struct Case {
        float frameW, frameH, scale, designW, designH;
        Size points, pixels;
    };
    // A design size of 0 by 0 leaves the frame size in force as the pixel size: 640x960 at scale 2
    // gives 320x480 points. In the last row the design size replaces the frame, so 640x960 design
    // pixels at scale 2 again give 320x480 points.
    const std::vector<Case> cases = {
        {320, 480, 1, 0, 0, {320, 480}, {320, 480}},
        {640, 960, 2, 0, 0, {320, 480}, {640, 960}},
        {320, 480, 2, 640, 960, {320, 480}, {640, 960}},
    };
    for (const Case& c : cases) {
        GLView::shared()->setFrameSize(c.frameW, c.frameH);
        GLView::shared()->setDesignSize(c.designW, c.designH);
        director->setContentScaleFactor(c.scale);
        EXPECT_EQ(director->getWindowSize(), c.points);
        EXPECT_EQ(director->getWindowSizeInPixels(), c.pixels);
        // Only y is flipped, and in points: at height 480, (10, 30) becomes (10, 450) at either
        // scale. Flipping twice gives the first point back.
        EXPECT_EQ(director->viewToGL(Point(10, 30)), Point(10, c.points.height - 30));
        EXPECT_EQ(director->glToView(director->viewToGL(Point(7, 9))), Point(7, 9));
    }
}

TEST_F(DirectorTest, Director_RetinaNeedsHostPermission) {
    EXPECT_FALSE(director->enableRetinaDisplay(true));
    // A refused request leaves the scale as it was.
    EXPECT_EQ(director->getContentScaleFactor(), 1);
    director->setRetinaAllowed(true);
    EXPECT_TRUE(director->enableRetinaDisplay(true));
    EXPECT_EQ(director->getContentScaleFactor(), 2);
    EXPECT_TRUE(director->enableRetinaDisplay(false));
    EXPECT_EQ(director->getContentScaleFactor(), 1);
}

TEST_F(DirectorTest, Director_ManualClockAndTimeOfDay) {
    timeval tv{};
    getTimeOfDay(&tv);
    EXPECT_EQ(tv.tv_sec, 1600000000);
    EXPECT_EQ(tv.tv_usec, 0);
    test::tick(1.25f);
    test::advance(0.5f, 0.1f);
    getTimeOfDay(&tv);
    // 1.25 and 0.5 seconds add up to 1.75, hence one whole second and 750000 microseconds. The
    // single tick and five steps of 0.1 make six frames.
    EXPECT_EQ(tv.tv_sec, 1600000001);
    EXPECT_EQ(tv.tv_usec, 750000);
    EXPECT_EQ(director->getFrameCount(), 6u);
    director->setManualEpoch(1000);
    getTimeOfDay(&tv);
    // A new epoch moves the start but keeps the elapsed 1.75 seconds: 1000 + 1.75 has 1001 whole
    // seconds.
    EXPECT_EQ(tv.tv_sec, 1001);
    director->setClockMode(Director::ClockMode::Real);
    getTimeOfDay(&tv);
    EXPECT_GT(tv.tv_sec, 1600000000);
}

TEST_F(DirectorTest, Director_AdvanceDefaultsToAnimationInterval) {
    director->setAnimationInterval(0.25);
    // With no step given, one second is cut by the interval: 1.0 / 0.25 is four frames.
    test::advance(1.0f);
    EXPECT_EQ(director->getFrameCount(), 4u);
    EXPECT_EQ(director->getTotalTimeUs(), 1000000);
    director->mainLoop();
    EXPECT_EQ(director->getFrameCount(), 5u);
}

TEST_F(DirectorTest, Director_AutoreleasePoolDrainsAtFrameEnd) {
    auto* layer = Layer::create();
    layer->retain();
    // One reference belongs to the pool and one to the retain above. The tick drops the first, and
    // the release at the end drops the other.
    EXPECT_EQ(layer->getRefCount(), 2u);
    test::tick(0);
    EXPECT_EQ(layer->getRefCount(), 1u);
    layer->release();
}

TEST_F(DirectorTest, Director_ResetBetweenTestsLeavesNothingRunning) {
    NamedScene* s = NamedScene::make("s");
    director->runScene(s);
    test::tick(0);
    // The ten-second move and the one-second timer are both unfinished at the reset, so the zero
    // counts below show that it removed them.
    s->runAction(MoveTo::create(10, Point(1, 1)));
    s->schedule(S2D_SCHEDULE(NamedScene::timer), 1);
    events.clear();
    test::Harness::resetEngine();
    EXPECT_EQ(events, (Events{"exit s", "cleanup s", "destroy s"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getActionManager()->totalActionCount(), 0);
    EXPECT_EQ(director->getScheduler()->timerCount(), 0);
}

TEST_F(DirectorTest, Harness_ResetHooksRunWithEveryReset) {
    // Never freed, because the hooks are not unregistered here and may run again with later
    // resets, after this test has ended.
    static std::vector<std::string>* runs = new std::vector<std::string>();
    test::Harness::addResetHook([] { runs->push_back("a"); });
    test::Harness::addResetHook([] { runs->push_back("b"); });
    test::Harness::addResetHook(nullptr);  // ignored
    test::Harness::resetEngine();
    EXPECT_EQ(*runs, (std::vector<std::string>{"a", "b"}));
    { test::Harness inner; }  // made and destroyed: two more resets
    // Each reset adds two entries: two from the explicit one, then two each for the making and the
    // destroying of inner.
    EXPECT_EQ(runs->size(), 6u);
}
