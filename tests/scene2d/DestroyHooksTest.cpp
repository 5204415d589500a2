// Destroy hooks and marks: a dying object leaves no entry in the registries that knew it, hooks
// hear only the objects carrying their mark, a walk survives hooks changing, and destruction off
// the engine thread calls no hook.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "scene2d/Action.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Ref.h"
#include "scene2d/Scheduler.h"
#include "scene2d/Testing.h"
#include "scene2d/TouchDispatcher.h"

using namespace scene2d;

namespace {

std::vector<std::string> events;

class Probe : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    void tick(float) { events.push_back(name + " tick"); }
    void update(float) override { events.push_back(name + " update"); }
    bool touchBegan(Touch*) override {
        events.push_back(name + " began");
        return true;
    }
    void touchMoved(Touch*) override { events.push_back(name + " moved"); }
    void touchEnded(Touch*) override { events.push_back(name + " ended"); }
    void touchesMoved(TouchSet*) override { events.push_back(name + " set moved"); }
    std::string name;
};

std::vector<Ref*> heardA, heardB, heardC;
void hookA(Ref* r) { heardA.push_back(r); }
void hookB(Ref* r) { heardB.push_back(r); }
void hookC(Ref* r) { heardC.push_back(r); }

// Heard like hookA; the first time it removes hookB, adds hookC and destroys another object.
bool rearranged = false;
void rearranging(Ref* r) {
    heardA.push_back(r);
    if (rearranged) return;
    rearranged = true;
    removeRefDestroyHook(&hookB);
    addRefDestroyHook(&hookC);
    (new Ref())->release();  // a walk inside the walk
}

class DestroyHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        heardA.clear(), heardB.clear(), heardC.clear();
    }
    void TearDown() override {
        for (RefDestroyHook h : {&hookA, &hookB, &hookC, &rearranging}) removeRefDestroyHook(h);
    }
    test::Harness harness;
    test::TouchInjector touch;
    Scheduler* sched = Director::getInstance()->getScheduler();
    ActionManager* actions = Director::getInstance()->getActionManager();
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(DestroyHooksTest, DestroyHooks_ObjectKnownEverywhereLeavesNoEntry) {
    // Destroyed whatever its count (placement in storage, as an object on the stack would be),
    // while scheduled, running an action, registered for touches and holding a touch.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* first = new (storage) Probe("first");
    sched->schedule(S2D_SCHEDULE(Probe::tick), first, 0, false);
    sched->scheduleUpdate(first, 0, false);
    first->runAction(MoveTo::create(10, Point(5, 5)));
    touches->addTargetedDelegate(first, 0, false);
    touches->addStandardDelegate(first, 0);
    touch.began(1, Point(1, 1));
    ASSERT_EQ(events, Events{"first began"});
    first->~Probe();

    EXPECT_EQ(sched->timerCount(), 0);
    EXPECT_EQ(actions->totalActionCount(), 0);
    EXPECT_EQ(touches->targetedCount(), 0);
    EXPECT_EQ(touches->standardCount(), 0);

    // A new object at the same address starts from nothing: no timers, no claim on the touch.
    auto* second = new (storage) Probe("second");
    EXPECT_FALSE(sched->isScheduled(S2D_SCHEDULE(Probe::tick), second));
    EXPECT_FALSE(sched->isUpdateScheduled(second));
    EXPECT_EQ(actions->runningActionCount(second), 0);
    touches->addTargetedDelegate(second, 0, false);
    events.clear();
    test::tick(0.1f);
    touch.moved(1, Point(2, 2));
    touch.ended(1, Point(2, 2));
    EXPECT_TRUE(events.empty()) << events.front();
    second->~Probe();
    EXPECT_EQ(touches->targetedCount(), 0);
}

TEST_F(DestroyHooksTest, DestroyHooks_DelegateDestroyedAmongManyTakesOnlyItsEntries) {
    // Entries found by their sort key: bands, re-ranked ones and removals in between.
    std::vector<Probe*> probes;
    for (int i = 0; i < 12; ++i) {
        auto* p = new Probe("p" + std::to_string(i));
        touches->addTargetedDelegate(p, i % 3, false);
        touches->addStandardDelegate(p, i % 3);
        probes.push_back(p);
    }
    touches->rerankStandardDelegate(probes[7]);
    touches->removeDelegate(probes[2]);
    touches->addStandardDelegate(probes[2], 1);
    const int targeted = touches->targetedCount(), standard = touches->standardCount();
    // Plain delegates: no engine object to fall back on.
    struct Plain : TargetedTouchDelegate, StandardTouchDelegate {};
    for (int victim : {7, 2, 0, 11}) {
        auto* doomed = new Plain();
        touches->addTargetedDelegate(doomed, victim % 3, false);
        touches->addStandardDelegate(doomed, victim % 3);
        touches->rerankStandardDelegate(doomed);
        delete doomed;
        EXPECT_EQ(touches->targetedCount(), targeted);
        EXPECT_EQ(touches->standardCount(), standard);
    }
    for (Probe* p : probes) {
        EXPECT_TRUE(touches->isRegistered(p)) << p->name;
        EXPECT_EQ(p->getRefCount(), p == probes[2] ? 2u : 3u) << p->name;
    }
    touches->removeAll();
    for (Probe* p : probes) {
        EXPECT_EQ(p->getRefCount(), 1u) << p->name;
        p->release();
    }
}

TEST_F(DestroyHooksTest, DestroyHooks_MarkedHookHearsOnlyMarkedObjects) {
    const uint8_t mark = addRefDestroyHook(&hookA, true);
    ASSERT_NE(mark, 0);
    EXPECT_EQ(addRefDestroyHook(&hookA, true), mark);  // once
    EXPECT_EQ(mark & (mark - 1), 0) << "one bit";
    (new Ref())->release();
    auto* marked = new Ref();
    marked->addDestroyMarks(mark);
    const auto key = reinterpret_cast<std::uintptr_t>(marked);  // an address only, once freed
    marked->release();
    ASSERT_EQ(heardA.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(heardA[0]), key);
    // A mark set and cleared again costs nothing.
    auto* cleared = new Ref();
    cleared->addDestroyMarks(mark);
    cleared->clearDestroyMarks(mark);
    cleared->release();
    removeRefDestroyHook(&hookA);
    auto* late = new Ref();
    late->addDestroyMarks(mark);
    late->release();
    ASSERT_EQ(heardA.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(heardA[0]), key);
}

TEST_F(DestroyHooksTest, DestroyHooks_HooksChangedDuringADestroy) {
    struct Case {
        const char* name;
        bool marked;
    };
    for (const Case& c : {Case{"unmarked", false}, Case{"marked", true}}) {
        SCOPED_TRACE(c.name);
        heardA.clear(), heardB.clear(), heardC.clear();
        rearranged = false;
        const uint8_t mark = addRefDestroyHook(&rearranging, c.marked) | addRefDestroyHook(&hookB, c.marked);
        auto* first = new Ref();
        first->addDestroyMarks(mark);
        Ref* key = first;
        first->release();
        // The removed hook hears nothing more; the added one first hears the inner object. An
        // unmarked first hook hears the inner object too.
        const size_t outerAndInner = c.marked ? 1 : 2;
        ASSERT_EQ(heardA.size(), outerAndInner);
        EXPECT_EQ(heardA.front(), key);
        EXPECT_TRUE(heardB.empty());
        EXPECT_EQ(heardC.size(), 1u);
        auto* next = new Ref();
        next->addDestroyMarks(mark);
        key = next;
        next->release();
        EXPECT_EQ(heardA.size(), outerAndInner + 1);
        EXPECT_TRUE(heardB.empty());
        ASSERT_EQ(heardC.size(), 2u);
        EXPECT_EQ(heardC[1], key);
        for (RefDestroyHook h : {&rearranging, &hookB, &hookC}) removeRefDestroyHook(h);
    }
}

TEST_F(DestroyHooksTest, DestroyHooks_OffTheEngineThreadNoHookRuns) {
    const uint8_t mark = addRefDestroyHook(&hookA, true);
    addRefDestroyHook(&hookB);
    auto* object = new Ref();
    object->addDestroyMarks(0xff);  // as if every registry knew it
    std::thread worker([object] { object->release(); });
    worker.join();
    EXPECT_TRUE(heardA.empty());
    EXPECT_TRUE(heardB.empty());
    auto* here = new Ref();
    here->addDestroyMarks(mark);
    here->release();
    EXPECT_EQ(heardA.size(), 1u);
    EXPECT_EQ(heardB.size(), 1u);
}
