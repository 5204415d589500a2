/*
 * Checks which delegates a touch reaches, in what order, and what happens when handlers change the
 * registrations. Targeted delegates get touches one at a time and may claim them; standard
 * delegates then get the set of touches that were not swallowed. Delegates append a line per call
 * to the shared events log, which the tests compare as a whole, so a missing, extra or misplaced
 * call fails. The fixture's injector feeds in the phases of a touch, and a touch must begin before
 * it can move or end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene2d/Director.h"
#include "scene2d/Layer.h"
#include "scene2d/Scene.h"
#include "scene2d/Scheduler.h"
#include "scene2d/Testing.h"
#include "scene2d/TouchDispatcher.h"

using namespace scene2d;

namespace {

// Shared by the recorders, the widgets and the small delegates local to some tests. Tests with
// several steps clear it between them.
std::vector<std::string> events;

// Implements both delegate kinds, so one object can be registered as either or as both. The claims
// flag matters only to the targeted side.
class Recorder : public Ref, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    explicit Recorder(std::string name, bool claims = true) : name_(std::move(name)), claims_(claims) {}
    // The result is autoreleased, so callers have no reference to give back.
    static Recorder* make(const std::string& name, bool claims = true) {
        auto* r = new Recorder(name, claims);
        r->autorelease();
        return r;
    }
    bool touchBegan(Touch* t) override {
        note("began", t);
        return claims_;
    }
    void touchMoved(Touch* t) override { note("moved", t); }
    void touchEnded(Touch* t) override { note("ended", t); }
    void touchCancelled(Touch* t) override { note("cancelled", t); }
    void touchesBegan(TouchSet* s) override { noteSet("Began", s); }
    void touchesMoved(TouchSet* s) override { noteSet("Moved", s); }
    void touchesEnded(TouchSet* s) override { noteSet("Ended", s); }
    void touchesCancelled(TouchSet* s) override { noteSet("Cancelled", s); }

    bool swallowSet = false;
    std::function<void()> onCall;

private:
    // Targeted calls log the touch ID, as in "t1 began 1", while noteSet logs the size of the set,
    // as in "s1 Began(1)". The capital letter tells the two kinds apart.
    void note(const char* what, Touch* t) {
        events.push_back(name_ + " " + what + " " + std::to_string(t->getID()));
        if (onCall) onCall();
    }
    void noteSet(const char* what, TouchSet* s) {
        events.push_back(name_ + " " + what + "(" + std::to_string(s->count()) + ")");
        // Cleared only after the count is logged, so the swallowing handler shows the touches it
        // got and the later ones show zero.
        if (swallowSet) s->clear();
        if (onCall) onCall();
    }
    std::string name_;
    bool claims_;
};

TouchDispatcher* disp() { return Director::getInstance()->getTouchDispatcher(); }

class TouchTest : public ::testing::Test {
protected:
    // The log is global and outlives the fixture, so each test has to start by emptying it.
    void SetUp() override { events.clear(); }
    test::Harness harness;
    test::TouchInjector touch;
};

using Events = std::vector<std::string>;

}  // namespace

// Priority orders delegates only within their kind: t1 at 5 still comes before s2 at -128. Both
// targeted delegates refuse the touch, so their swallow flag has no effect and the standard ones
// get it.
TEST_F(TouchTest, Touch_TargetedThenStandardInPriorityOrder) {
    Recorder* t1 = Recorder::make("t1", false);
    Recorder* t2 = Recorder::make("t2", false);
    Recorder* s1 = Recorder::make("s1");
    Recorder* s2 = Recorder::make("s2");
    Recorder* s3 = Recorder::make("s3");
    disp()->addStandardDelegate(s1, 0);
    disp()->addStandardDelegate(s2, -128);
    disp()->addStandardDelegate(s3, 0);  // end of its band
    disp()->addTargetedDelegate(t1, 5, true);
    disp()->addTargetedDelegate(t2, -5, true);
    touch.began(1, Point(10, 10));
    EXPECT_EQ(events, (Events{"t2 began 1", "t1 began 1", "s2 Began(1)", "s1 Began(1)", "s3 Began(1)"}));
}

TEST_F(TouchTest, Touch_SwallowingClaimRemovesTheTouch) {
    Recorder* swallower = Recorder::make("sw");
    Recorder* viewer = Recorder::make("view");  // claims without swallowing
    Recorder* s = Recorder::make("s");
    // Ranked ahead of the swallower, so it sees the touch first. Its claim alone does not stop the
    // touch from going on, but does bring it the later phases.
    disp()->addTargetedDelegate(viewer, -10, false);
    disp()->addTargetedDelegate(swallower, 0, true);
    disp()->addStandardDelegate(s, 0);
    touch.began(1, Point(1, 1));
    touch.moved(1, Point(2, 2));
    touch.ended(1, Point(2, 2));
    EXPECT_EQ(events,
              (Events{"view began 1", "sw began 1", "view moved 1", "sw moved 1", "view ended 1", "sw ended 1"}));

    // Without a claim the touch goes on to the standard handlers, and later phases skip the targeted ones.
    events.clear();
    disp()->removeDelegate(swallower);
    disp()->removeDelegate(viewer);
    Recorder* refuser = Recorder::make("no", false);
    // Registered as swallowing, to show that the flag counts only together with a claim.
    disp()->addTargetedDelegate(refuser, 0, true);
    touch.began(2, Point(1, 1));
    touch.ended(2, Point(1, 1));
    EXPECT_EQ(events, (Events{"no began 2", "s Began(1)", "s Ended(1)"}));
}

// The second handler is still called when the set is empty; swallowing takes away touches, not
// calls. Handlers must therefore cope with an empty set.
TEST_F(TouchTest, Touch_StandardHandlersShareOneMutableSet) {
    Recorder* first = Recorder::make("first");
    Recorder* second = Recorder::make("second");
    first->swallowSet = true;
    disp()->addStandardDelegate(first, -128);
    disp()->addStandardDelegate(second, 0);
    touch.began(1, Point(1, 1));
    EXPECT_EQ(events, (Events{"first Began(1)", "second Began(0)"}));
}

TEST_F(TouchTest, Touch_RetainsEngineDelegatesWhileRegistered) {
    auto* r = new Recorder("r");
    disp()->addStandardDelegate(r, 0);
    disp()->addTargetedDelegate(r, 0, false);
    // One reference from new and one for each of the two registrations. The single removeDelegate
    // below ends both.
    EXPECT_EQ(r->getRefCount(), 3u);
    EXPECT_TRUE(disp()->isRegistered(r));
    disp()->removeDelegate(r);
    EXPECT_EQ(r->getRefCount(), 1u);
    EXPECT_FALSE(disp()->isRegistered(r));
    r->release();
}

TEST_F(TouchTest, Touch_PlainDelegateLeavesOnDestruction) {
    // Not a Ref, so the dispatcher cannot keep it alive by retaining it. Its destruction has to
    // end the registration, or the dispatcher would call a dead object.
    struct Plain : StandardTouchDelegate {
        void touchesBegan(TouchSet*) override { events.push_back("plain"); }
    };
    {
        Plain p;
        disp()->addStandardDelegate(&p, 0);
        EXPECT_EQ(disp()->standardCount(), 1);
    }
    EXPECT_EQ(disp()->standardCount(), 0);
    touch.began(1, Point(1, 1));
    EXPECT_TRUE(events.empty());
}

TEST_F(TouchTest, Touch_RegistrationChangesApplyAfterThePhase) {
    Recorder* a = Recorder::make("a", false);
    Recorder* b = Recorder::make("b", false);
    Recorder* c = Recorder::make("c");
    Recorder* late = Recorder::make("late");
    disp()->addStandardDelegate(a, 0);
    disp()->addStandardDelegate(b, 0);
    disp()->addStandardDelegate(c, 0);
    // a removes b, re-registers c at a new priority and adds a newcomer during the phase.
    a->onCall = [&] {
        disp()->removeDelegate(b);
        disp()->removeDelegate(c);
        disp()->addStandardDelegate(c, -5);
        disp()->addStandardDelegate(late, 10);
        a->onCall = nullptr;
    };
    touch.began(1, Point(1, 1));
    // b is skipped because it was removed before its turn. c is skipped although it is registered
    // again, since its new registration, like the newcomer's, counts only after the phase.
    EXPECT_EQ(events, (Events{"a Began(1)"}));
    // Once the phase is over the order follows the priorities: c at -5, a at 0, late at 10.
    EXPECT_EQ(disp()->standardIndexOf(c), 0);
    EXPECT_EQ(disp()->standardIndexOf(a), 1);
    EXPECT_EQ(disp()->standardIndexOf(late), 2);
    EXPECT_EQ(disp()->standardIndexOf(b), -1);
    events.clear();
    // Standard delegates need no claim, so late gets the end of a touch whose beginning it never
    // saw.
    touch.ended(1, Point(1, 1));
    EXPECT_EQ(events, (Events{"c Ended(1)", "a Ended(1)", "late Ended(1)"}));
}

TEST_F(TouchTest, Touch_HandlerReRegisteredBetweenPhasesKeepsItsTouch) {
    Recorder* t = Recorder::make("t");
    disp()->addTargetedDelegate(t, 0, true);
    touch.began(4, Point(1, 1));
    // The claim on touch 4 belongs to the delegate, not to this registration, so it outlasts the
    // gap and the change of priority.
    disp()->removeDelegate(t);  // a node re-parented by a timer
    disp()->addTargetedDelegate(t, -128, true);
    touch.moved(4, Point(2, 2));
    touch.ended(4, Point(2, 2));
    EXPECT_EQ(events, (Events{"t began 4", "t moved 4", "t ended 4"}));
}

TEST_F(TouchTest, Touch_HandlerDestroyedDuringDispatchIsSkipped) {
    Recorder* killer = Recorder::make("killer");
    auto* victim = new Recorder("victim");
    disp()->addStandardDelegate(killer, 0);
    disp()->addStandardDelegate(victim, 1);
    victim->release();  // the dispatcher holds the last reference
    killer->onCall = [&] {
        // Drops the last reference in the middle of the phase. The victim is next in line, so it
        // must be skipped, yet its memory must last until the dispatcher has finished walking its
        // list.
        disp()->removeDelegate(victim);  // released after the phase
        killer->onCall = nullptr;
    };
    touch.began(1, Point(1, 1));
    EXPECT_EQ(events, (Events{"killer Began(1)"}));
    EXPECT_EQ(disp()->standardCount(), 1);
}

namespace {

// A widget that registers while running and re-ranks itself in its visit, as toolkit widgets do.
class Widget : public Node, public StandardTouchDelegate {
public:
    static Widget* make(const std::string& name) {
        auto* w = new Widget(name);
        w->autorelease();
        return w;
    }
    // Registration follows enter and exit, so a widget is known to the dispatcher only while it is
    // in the running scene.
    void onEnter() override {
        Director::getInstance()->getTouchDispatcher()->addStandardDelegate(this, -128);
        Node::onEnter();
    }
    void onExit() override {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
        Node::onExit();
    }
    void visit() override {
        // A hidden widget returns before the re-rank and so falls behind the visible ones of the
        // same priority.
        if (!getIsVisible()) return;
        // Moves the widget to the front of its priority band. Drawing goes from bottom to top, so
        // the widget drawn last ends up first in line for touches.
        Director::getInstance()->getTouchDispatcher()->rerankStandardDelegate(this);
        Node::visit();
    }
    void touchesBegan(TouchSet* s) override {
        // Logs the count before clearing, so only the first widget in line shows 1.
        events.push_back(name_ + "(" + std::to_string(s->count()) + ")");
        s->clear();  // swallows
    }

private:
    explicit Widget(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace

TEST_F(TouchTest, Touch_ReRankingGivesTopmostWidgetTheTouchFirst) {
    Scene* scene = harness.runNewScene();
    Widget* top = Widget::make("top");
    Widget* bottom = Widget::make("bottom");
    Widget* hidden = Widget::make("hidden");
    scene->addChild(top, 10);  // registered first
    scene->addChild(bottom, 0);
    scene->addChild(hidden, 20);
    hidden->setIsVisible(false);
    touch.began(1, Point(5, 5));
    // All three share priority -128, so before any visit they stand in the order they were added,
    // whatever their z order. The later two are still called, with an empty set.
    EXPECT_EQ(events, (Events{"top(1)", "bottom(0)", "hidden(0)"}));  // registration order before a frame

    test::tick(0);  // visits: bottom, then top (drawn on top); hidden not visited
    events.clear();
    touch.began(2, Point(5, 5));
    EXPECT_EQ(events, (Events{"top(1)", "bottom(0)", "hidden(0)"}));
    EXPECT_EQ(disp()->standardIndexOf(top), 0);

    // Bring the bottom widget above the top one: after the next frame it comes first.
    scene->reorderChild(bottom, 15);
    // With z 15 against 10, bottom is now visited after top and takes the front place. hidden
    // stays last, as it is not visited.
    test::tick(0);
    events.clear();
    touch.began(3, Point(5, 5));
    EXPECT_EQ(events, (Events{"bottom(1)", "top(0)", "hidden(0)"}));
}

TEST_F(TouchTest, Touch_LayerRegistersWhileRunningAndTouchesOn) {
    Scene* scene = harness.runNewScene();
    Layer* parent = Layer::create();
    Layer* child = Layer::create();
    parent->setIsTouchEnabled(true);
    child->setIsTouchEnabled(true);
    parent->addChild(child);
    // Enabling touches on a layer that is not running only notes the wish; the registration waits
    // until the layer enters.
    EXPECT_FALSE(disp()->isRegistered(parent));
    scene->addChild(parent);
    // The parent registers before its children enter.
    EXPECT_EQ(disp()->standardIndexOf(parent), 0);
    EXPECT_EQ(disp()->standardIndexOf(child), 1);
    // On a running layer the switch takes effect at once, in both directions.
    child->setIsTouchEnabled(false);
    EXPECT_FALSE(disp()->isRegistered(child));
    child->setIsTouchEnabled(true);
    EXPECT_TRUE(disp()->isRegistered(child));
    // Removing the parent makes the child exit as well, so neither registration is left.
    scene->removeChild(parent, true);
    EXPECT_EQ(disp()->standardCount(), 0);
}

TEST_F(TouchTest, Touch_LocationsInViewAndNodeSpace) {
    Scene* scene = harness.runNewScene();
    struct Catcher : Layer {
        bool touchBegan(Touch* t) override {
            local = touchToNodeSpace(t);
            view = t->locationInView();
            // The claim is what brings the later move to this layer; without it previous would
            // never be set.
            return true;
        }
        void touchMoved(Touch* t) override { previous = t->previousLocationInView(); }
        Point local, view, previous;
    };
    auto* layer = new Catcher();
    layer->init();
    layer->setPosition(20, 30);
    scene->addChild(layer);
    layer->release();
    disp()->addTargetedDelegate(layer, 0, true);
    touch.began(1, Point(50, 100));  // GL points
    // View coordinates count y from the top and GL points from the bottom. In this harness the two
    // add up to 480, so y 100 becomes 380.
    EXPECT_EQ(layer->view, Point(50, 380));
    // The layer sits at (20, 30), so the point (50, 100) is (30, 70) in its own space.
    EXPECT_EQ(layer->local, Point(30, 70));
    // Takes view coordinates, unlike began. The previous location is then where the touch began,
    // (50, 380) in the view.
    touch.movedInView(1, Point(60, 370));
    EXPECT_EQ(layer->previous, Point(50, 380));
}

// The outer loop runs over touches, not handlers: a and b both see touch 1 before a sees touch 2.
// When a swallows, b sees neither.
TEST_F(TouchTest, Touch_EachTouchVisitsTheTargetedHandlersInOrder) {
    struct Case {
        const char* name;
        bool firstSwallows;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"sharing", false, {"a began 1", "b began 1", "a began 2", "b began 2"}},
        {"swallowing", true, {"a began 1", "a began 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders of the case before are still registered and would log again.
        disp()->removeAll();
        events.clear();
        disp()->addTargetedDelegate(Recorder::make("a"), -1, c.firstSwallows);
        disp()->addTargetedDelegate(Recorder::make("b"), 0, false);
        TouchSet set;
        set.add(Touch::create(1, Point(1, 1)));
        set.add(Touch::create(2, Point(2, 2)));
        // Called directly, so that both touches arrive in one set; the injector calls in the other
        // tests send one at a time.
        disp()->touchesBegan(&set);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(TouchTest, Touch_DestroyedTargetedDelegateTakesItsClaimsAlong) {
    struct Plain : TargetedTouchDelegate {
        explicit Plain(std::string n) : name(std::move(n)) {}
        bool touchBegan(Touch*) override {
            events.push_back(name + " began");
            return true;
        }
        void touchMoved(Touch*) override { events.push_back(name + " moved"); }
        void touchEnded(Touch*) override { events.push_back(name + " ended"); }
        std::string name;
    };
    // The second delegate is made at the first one's address while the first one's touch is down.
    alignas(Plain) unsigned char storage[sizeof(Plain)];
    // Placement new into the same storage gives both delegates one address, so a claim left behind
    // under that address would pass to the second.
    auto* first = new (storage) Plain("first");
    disp()->addTargetedDelegate(first, 0, true);
    touch.began(1, Point(1, 1));
    first->~Plain();
    auto* second = new (storage) Plain("second");
    disp()->addTargetedDelegate(second, 0, true);
    // Touch 1 was claimed by the first delegate, and that claim ended with it. This move and the
    // end that follows must reach nobody, though the second delegate is registered at the same
    // address.
    touch.moved(1, Point(2, 2));
    touch.ended(1, Point(2, 2));
    touch.began(2, Point(1, 1));
    EXPECT_EQ(events, (Events{"first began", "second began"}));
    // Storage made of raw bytes runs no destructor by itself, and this one also ends the
    // registration before the storage goes out of scope.
    second->~Plain();
}
