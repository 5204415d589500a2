#include <gtest/gtest.h>

#include "Game/src/WindowNotices.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "WidgetsTestSupport.h"
#include "host/InputScript.h"
#include "host/WindowNotice.h"
#include "scene2d/Scheduler.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Size;
using WyEngine::NavigateStyle;
using WyEngine::WyNavigationController;
using WyEngine::WyWindow;
using WyEngine::WyWindowController;

namespace {

int s_liveControllers = 0;

// Journals every hook as "<tag> <hook>" and whether it died.
class JournalController : public WyWindowController {
public:
    JournalController() { ++s_liveControllers; }
    ~JournalController() override {
        --s_liveControllers;
        journal().push_back(std::to_string(getTag()) + " destroyed");
    }
    void onPushEnded() override { note("pushEnded"); }
    void onPopBegan() override { note("popBegan"); }
    void onAddEnded() override { note("addEnded"); }
    void onRemovBegan() override { note("removeBegan"); }
    void onBackToSelf() override { note("backToSelf"); }
    void cleanup() override {
        note("cleanup");
        WyWindowController::cleanup();
    }
    // Selectors the window calls back into its controller.
    void windowClosed(scene2d::Node*) { note("windowClosed"); }
    void windowTouched(scene2d::Node*) { note("windowTouched"); }
    void tickOnce(float) { note("tick"); }

private:
    void note(const char* what) { journal().push_back(std::to_string(getTag()) + " " + what); }
};

class WindowStackTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        s_liveControllers = 0;
        stack = m_scene->getNavigationController();
        scripts()->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
            if (call.kind == scene2d::RecordingScriptEngine::Call::Handler && call.ints.size() == 2)
                journal().push_back(std::to_string(call.ints[0]) + " event " + std::to_string(call.ints[1]));
        });
    }

    // An autoreleased controller of a 200 x 200 window at (60, 140) with the tag; its events go to
    // script handler 100 + tag.
    JournalController* make(int tag) {
        WyWindow* w = WyWindow::window();
        w->setContentSize(Size(200, 200));
        w->setPosition(Point(60, 140));
        w->setTag(tag);
        JournalController* c = unbound();
        EXPECT_TRUE(c->init(w));
        c->luaSetSelectorOnEvent(100 + tag);
        return c;
    }
    std::vector<int> tags() const {
        std::vector<int> out;
        for (scene2d::Ref* o : stack->getWindowControllers()->items())
            out.push_back(static_cast<WyWindowController*>(o)->getTag());
        return out;
    }
    // An autoreleased controller without a window yet.
    static JournalController* unbound() {
        auto* c = new JournalController();
        c->autorelease();
        return c;
    }
    // Lets the slides and their end hooks finish, then forgets what they journalled.
    static void settle(float seconds) {
        run(seconds);
        journal().clear();
    }
    // A tap on the close button (top-right corner) or the back button (top-left corner) of a window
    // at its own place, after a frame that ranks the widgets.
    void tapCloseButton() {
        frame();
        m_touch.tap(Point(60 + 200 - 12, 140 + 200 - 16));
    }
    void tapBackButton() {
        frame();
        m_touch.tap(Point(60 + 12, 140 + 200 - 16));
    }
    void expectJournal(const std::vector<std::string>& expected) {
        EXPECT_EQ(journal(), expected);
        journal().clear();
    }

    WyNavigationController* stack = nullptr;
};

}  // namespace

TEST_F(WindowStackTest, Widgets_ControllerBindsItsWindow) {
    EXPECT_EQ(WyWindowController::controllerWithWindow(nullptr), nullptr);
    WyWindow* w = WyWindow::window();
    w->setTag(3600);
    WyWindowController* c = WyWindowController::controllerWithWindow(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTag(), 3600);
    EXPECT_EQ(c->getWindow(), w);
    EXPECT_EQ(c->bindNavigationController(), nullptr);
    EXPECT_EQ(m_scene->getUINode()->getParent(), m_scene);
    EXPECT_EQ(m_scene->getUINode()->getZOrder(), 2147483647);
    EXPECT_EQ(stack->bindScene(), m_scene);
    EXPECT_EQ(WyEngine::WyBaseScene::getRunningScene(), m_scene);
}

TEST_F(WindowStackTest, Widgets_PushPopLifecycleInOrder) {
    JournalController* a = make(1);
    stack->pushWindowController(a, WyEngine::NavigateStyleRightToLeft);
    WyWindow* wa = a->getWindow();
    EXPECT_EQ(wa->getParent(), ui());
    EXPECT_EQ(wa->getPosition(), Point(60 + 320, 140));  // starts one screen width to the right
    EXPECT_FALSE(wa->getCloseButton()->getIsVisible());
    EXPECT_TRUE(wa->getBackButton()->getIsVisible());
    EXPECT_FALSE(wa->isAutoCloseOnTouchSpace());
    EXPECT_EQ(a->bindNavigationController(), stack);
    run(0.25f);
    EXPECT_EQ(wa->getPosition(), Point(60, 140));
    expectJournal({});  // the end hook waits 0.1 s after the slide
    run(0.1f);
    expectJournal({"1 pushEnded", "1 event 0"});

    JournalController* b = make(2);  // autoreleased: pushed within the frame that made it
    stack->pushWindowController(b, WyEngine::NavigateStyleBottomToTop);
    EXPECT_EQ(b->getWindow()->getPosition(), Point(60, 140 - 480));
    // The same tag again with a live window: nothing.
    stack->pushWindowController(make(2));
    run(0.35f);
    expectJournal({"2 destroyed", "2 pushEnded", "2 event 0"});
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(stack->topWindowController(), b);
    EXPECT_EQ(stack->rootWindowController(), a);

    WyWindow* wb = b->getWindow();
    wb->retain();
    // The controller's own timers end when it leaves the stack.
    scene2d::Scheduler* scheduler = scene2d::Director::getInstance()->getScheduler();
    scheduler->schedule(S2D_SCHEDULE(JournalController::tickOnce), b, 5, false);
    stack->popWindowController(WyEngine::NavigateStyleTopToBottom);
    EXPECT_FALSE(scheduler->isScheduled(S2D_SCHEDULE(JournalController::tickOnce), b));
    expectJournal({"2 popBegan", "2 event 1", "2 cleanup"});
    EXPECT_EQ(tags(), std::vector<int>{1});
    EXPECT_EQ(b->bindNavigationController(), nullptr);
    run(0.1f);
    EXPECT_LT(wb->getPosition().y, 140);
    EXPECT_GT(wb->getPosition().y, 140 - 480);
    EXPECT_EQ(wb->getParent(), ui());
    run(0.15f);
    // Left the stage, put back at its own position; then the new top hears of it.
    EXPECT_EQ(wb->getParent(), nullptr);
    EXPECT_EQ(wb->getPosition(), Point(60, 140));
    expectJournal({"2 destroyed", "1 backToSelf", "1 event 4"});
    wb->release();
    scene2d::test::tick(0);
    EXPECT_EQ(s_liveControllers, 1);
}

// Half-way through a slide from `from` to `to` (a slide of nothing stays put).
static void expectMidway(const Point& at, const Point& from, const Point& to) {
    if (from == to) {
        EXPECT_EQ(at, from);
        return;
    }
    const bool alongX = from.x != to.x;
    EXPECT_EQ(alongX ? at.y : at.x, alongX ? from.y : from.x);
    const float f = alongX ? (at.x - from.x) / (to.x - from.x) : (at.y - from.y) / (to.y - from.y);
    EXPECT_GT(f, 0.25f);
    EXPECT_LT(f, 0.75f);
}

// Where each style starts a push and where it sends a pop; an unknown style moves nothing but
// keeps the timing.
TEST_F(WindowStackTest, Widgets_PushAndPopStyles) {
    struct Case {
        int style;
        Point pushFrom, popTo;  // offsets from the window's own position (60, 140)
    };
    const Case cases[] = {
        {WyEngine::NavigateStyleRightToLeft, {320, 0}, {-320, 0}},
        {WyEngine::NavigateStyleLeftToRight, {-320, 0}, {320, 0}},
        {WyEngine::NavigateStyleBottomToTop, {0, -480}, {0, 480}},
        {WyEngine::NavigateStyleTopToBottom, {0, 480}, {0, -480}},
        {9, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        const auto style = static_cast<NavigateStyle>(c.style);
        JournalController* ctl = make(20 + c.style);
        WyWindow* w = ctl->getWindow();
        w->retain();
        stack->pushWindowController(ctl, style);
        EXPECT_EQ(w->getPosition(), Point(60 + c.pushFrom.x, 140 + c.pushFrom.y));
        run(0.1f);
        expectMidway(w->getPosition(), Point(60 + c.pushFrom.x, 140 + c.pushFrom.y), Point(60, 140));
        run(0.15f);
        expectJournal({});
        run(0.1f);
        EXPECT_EQ(journal().size(), 2u);  // push ended and its event, 0.3 s after the push
        journal().clear();
        stack->popWindowController(style);
        run(0.1f);
        expectMidway(w->getPosition(), Point(60, 140), Point(60 + c.popTo.x, 140 + c.popTo.y));
        EXPECT_EQ(w->getParent(), ui());
        run(0.15f);
        EXPECT_EQ(w->getParent(), nullptr);
        EXPECT_EQ(w->getPosition(), Point(60, 140));
        journal().clear();
        w->release();
    }
}

TEST_F(WindowStackTest, Widgets_TwoQuickPushesBothEndOnTheSecond) {
    stack->pushWindowController(make(1));
    run(0.1f);
    stack->pushWindowController(make(2));
    run(0.45f);
    expectJournal({"2 pushEnded", "2 event 0", "2 pushEnded", "2 event 0"});
}

TEST_F(WindowStackTest, Widgets_AddRemoveAndCloseButton) {
    JournalController* a = make(1);
    stack->pushWindowController(a);
    settle(0.35f);
    JournalController* c = make(3);
    stack->addWindowController(c);
    WyWindow* wc = c->getWindow();
    wc->retain();
    EXPECT_FLOAT_EQ(wc->getScaleX(), 0.1f);
    EXPECT_TRUE(wc->getCloseButton()->getIsVisible());
    EXPECT_FALSE(wc->getBackButton()->getIsVisible());
    run(0.25f);
    EXPECT_FLOAT_EQ(wc->getScaleX(), 1.0f);
    expectJournal({"3 addEnded", "3 event 2"});

    // The close button (top-right corner of the window) removes the top controller.
    tapCloseButton();
    expectJournal({"3 removeBegan", "3 event 3", "3 cleanup"});
    EXPECT_EQ(tags(), std::vector<int>{1});
    run(0.1f);
    EXPECT_LT(wc->getScaleX(), 1.0f);
    run(0.15f);
    EXPECT_EQ(wc->getParent(), nullptr);
    EXPECT_FLOAT_EQ(wc->getScaleX(), 1.0f);  // back to full scale for a later add
    expectJournal({"3 destroyed", "1 backToSelf", "1 event 4"});
    wc->release();
}

// Every close button of the stack closes the top window, not necessarily its own.
TEST_F(WindowStackTest, Widgets_CloseButtonClosesTheTopWindow) {
    JournalController* lower = make(3);
    JournalController* upper = make(4);
    stack->addWindowController(lower);
    stack->addWindowController(upper);
    settle(0.25f);
    // With the upper window hidden, the lower window's close button takes the tap.
    upper->getWindow()->setIsVisible(false);
    tapCloseButton();
    expectJournal({"4 removeBegan", "4 event 3", "4 cleanup"});
    EXPECT_EQ(tags(), std::vector<int>{3});
    EXPECT_FALSE(lower->getWindow()->getCloseButton()->getIsTouchenabled());
    run(0.25f);
    expectJournal({"4 destroyed", "3 backToSelf", "3 event 4"});
    // Its touches stay off until the window is opened again.
    tapCloseButton();
    EXPECT_EQ(tags(), std::vector<int>{3});
    expectJournal({});
    // Added again under a new controller, the window's close button works again.
    WyWindow* window = lower->getWindow();
    window->retain();
    stack->removeWindowController(lower);
    settle(0.25f);
    JournalController* again = unbound();
    ASSERT_TRUE(again->init(window));
    stack->addWindowController(again);
    EXPECT_TRUE(window->getCloseButton()->getIsTouchenabled());
    window->release();
}

TEST_F(WindowStackTest, Widgets_BackButtonPopsLeftToRight) {
    JournalController* a = make(1);
    JournalController* b = make(2);
    stack->pushWindowController(a);
    stack->pushWindowController(b, WyEngine::NavigateStyleTopToBottom);
    settle(0.4f);
    WyWindow* wb = b->getWindow();
    wb->retain();
    tapBackButton();
    expectJournal({"2 popBegan", "2 event 1", "2 cleanup"});
    EXPECT_FALSE(wb->getBackButton()->getIsTouchenabled());
    run(0.1f);
    EXPECT_GT(wb->getPosition().x, 60);  // on its way one screen width to the right
    EXPECT_LT(wb->getPosition().x, 60 + 320);
    run(0.15f);
    EXPECT_EQ(wb->getParent(), nullptr);
    // Pushed again, it starts from its own position and its back button works again.
    JournalController* again = unbound();
    ASSERT_TRUE(again->init(wb));
    EXPECT_EQ(again->getTag(), 2);
    stack->pushWindowController(again);
    EXPECT_EQ(wb->getPosition(), Point(60 + 320, 140));
    EXPECT_TRUE(wb->getBackButton()->getIsTouchenabled());
    wb->release();
}

TEST_F(WindowStackTest, Widgets_StaleEntriesAreDropped) {
    JournalController* a = make(1);
    JournalController* b = make(2);
    stack->pushWindowController(a);
    stack->pushWindowController(b);
    settle(0.35f);

    // The top window leaves by other means: a pop drops it silently and pops the next one.
    b->getWindow()->removeFromParentAndCleanup(true);
    stack->popWindowController(WyEngine::NavigateStyleRightToLeft);
    expectJournal({"2 cleanup", "2 destroyed", "1 popBegan", "1 event 1", "1 cleanup"});
    EXPECT_TRUE(tags().empty());
    settle(0.35f);

    // A stale entry found by tag is removed with its hooks, then the new controller is pushed.
    JournalController* c = make(3);
    stack->pushWindowController(c);
    run(0.35f);
    c->getWindow()->removeFromParentAndCleanup(true);
    journal().clear();
    JournalController* fresh = make(3);
    stack->pushWindowController(fresh);
    expectJournal({"3 removeBegan", "3 event 3", "3 cleanup", "3 destroyed"});
    EXPECT_EQ(stack->topWindowController(), fresh);
    EXPECT_EQ(stack->getWindowControllerByTag(3), fresh);
    EXPECT_EQ(stack->getWindowControllerByTag(99), nullptr);
}

TEST_F(WindowStackTest, Widgets_RemoveAllAndRoot) {
    for (int tag : {1, 2, 3}) stack->addWindowController(make(tag));
    settle(0.35f);
    stack->removeAllWindowControllers(true);
    expectJournal({"3 removeBegan", "3 event 3", "3 cleanup", "2 removeBegan", "2 event 3", "2 cleanup",
                   "1 removeBegan", "1 event 3", "1 cleanup"});
    run(0.35f);
    EXPECT_EQ(journal().size(), 3u);  // the three destroyed; no back-to-self on the empty stack
    journal().clear();

    for (int tag : {4, 5}) stack->addWindowController(make(tag));
    settle(0.35f);
    stack->removeAllWindowControllers(false);
    expectJournal({"4 cleanup", "5 cleanup", "4 destroyed", "5 destroyed"});
    EXPECT_EQ(ui()->getChildren()->count(), 0);

    JournalController* root = make(6);
    EXPECT_TRUE(stack->setRootWindowController(root));
    EXPECT_EQ(root->getWindow()->getPosition(), Point(60, 140));
    EXPECT_TRUE(root->getWindow()->getCloseButton()->getIsVisible());
    EXPECT_FALSE(stack->setRootWindowController(make(7)));
    run(0.35f);
    expectJournal({"7 destroyed"});
}

TEST_F(WindowStackTest, Widgets_BringToTopReopensAsAdded) {
    JournalController* a = make(1);
    JournalController* b = make(2);
    stack->pushWindowController(a);
    stack->pushWindowController(b);
    settle(0.35f);
    stack->bringWindowControllerToTop(a);
    EXPECT_EQ(tags(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(a->getWindow()->getCloseButton()->getIsVisible());
    run(0.25f);
    expectJournal({"1 addEnded", "1 event 2"});
    stack->bringWindowControllerToTop(a);  // already on top
    EXPECT_EQ(tags(), (std::vector<int>{2, 1}));
}

// A controller whose window is still leaving stays alive until the window has left, so its
// window's selectors reach a live object; afterwards the window no longer points at it.
TEST_F(WindowStackTest, Widgets_ControllerKeptAliveWhileItsWindowAnimatesOut) {
    JournalController* c = make(8);
    WyWindow* w = c->getWindow();
    w->setSelectorOnClose(c, S2D_NODEFN(JournalController::windowClosed));
    w->setSelectorOnTouched(c, S2D_NODEFN(JournalController::windowTouched));
    w->retain();
    stack->pushWindowController(c);
    run(0.35f);
    scene2d::test::tick(0);  // the autorelease pool lets go: only the stack holds it now
    journal().clear();

    stack->popWindowController();
    expectJournal({"8 popBegan", "8 event 1", "8 cleanup"});
    EXPECT_EQ(s_liveControllers, 1);
    run(0.1f);
    frame();
    // Still on the stage and modal: the touch reaches the window, which calls its live controller.
    m_touch.tap(Point(w->getPosition().x + 100, 240));
    expectJournal({"8 windowTouched"});
    run(0.15f);
    expectJournal({"8 windowClosed", "8 destroyed"});
    EXPECT_EQ(s_liveControllers, 0);

    // The window outlives its controller without pointing at it.
    ui()->addChild(w);
    frame();
    m_touch.tap(Point(160, 240));
    w->removeFromParentAndCleanup(true);
    expectJournal({});
    w->release();
}

TEST_F(WindowStackTest, Widgets_StackWithoutSceneOrWindowDoesNothing) {
    auto* lone = new WyNavigationController();
    JournalController* c = make(1);
    lone->pushWindowController(c);
    lone->addWindowController(c);
    EXPECT_FALSE(lone->setRootWindowController(c));
    EXPECT_EQ(lone->getWindowControllers()->count(), 0);
    lone->popWindowController();
    lone->removeWindowController(c);
    lone->removeWindowController(nullptr);
    stack->pushWindowController(nullptr);
    stack->addWindowController(nullptr);
    auto* bare = new JournalController();
    stack->pushWindowController(bare);
    stack->addWindowController(bare);
    EXPECT_EQ(stack->getWindowControllers()->count(), 0);
    bare->release();
    lone->release();
}

// A window at rest after its push or add is announced to the host with its tag and class name.
TEST_F(WindowStackTest, Widgets_WindowAtRestRaisesTheHostNotice) {
    std::vector<host::WindowNotice> notices;
    host::setWindowNoticeListener([&notices](const host::WindowNotice& n) { notices.push_back(n); });
    JournalController* a = make(1);
    stack->pushWindowController(a);
    run(0.25f);
    EXPECT_TRUE(notices.empty());  // still sliding
    run(0.1f);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].tag, 1);
    EXPECT_NE(notices[0].className.find("JournalController"), std::string::npos) << notices[0].className;
    EXPECT_EQ(a->getWindow()->getPosition(), Point(60, 140));

    stack->addWindowController(make(3));
    run(0.25f);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].tag, 3);
    host::setWindowNoticeListener(nullptr);
}

// A tag path names a visible node below the running scene; the host's resolver taps its centre.
TEST_F(WindowStackTest, Widgets_TagPathNamesAVisibleNode) {
    JournalController* a = make(3600);
    stack->pushWindowController(a);
    settle(0.35f);
    WyEngine::WyNode* inner = WyEngine::WyNode::node();
    inner->setTag(4242);
    WyEngine::WyNode* leaf = WyEngine::WyNode::node();
    leaf->setTag(77);
    inner->addChild(leaf);
    a->getWindow()->addChild(inner);

    EXPECT_EQ(WyEngine::nodeAtTagPath("3600"), a->getWindow());
    EXPECT_EQ(WyEngine::nodeAtTagPath("3600-77"), leaf);  // any depth below the previous node
    EXPECT_EQ(WyEngine::nodeAtTagPath("3600-4242-77"), leaf);
    EXPECT_EQ(WyEngine::nodeAtTagPath("3600-78"), nullptr);
    EXPECT_EQ(WyEngine::nodeAtTagPath("77-3600"), nullptr);
    EXPECT_EQ(WyEngine::nodeAtTagPath(""), nullptr);

    WyEngine::installNodePathResolver();
    scene2d::Point centre;
    ASSERT_TRUE(host::resolveNodePath("3600", centre));
    EXPECT_EQ(centre, scene2d::Director::getInstance()->glToView(Point(60 + 100, 140 + 100)));
    EXPECT_FALSE(host::resolveNodePath("3600-78", centre));
    inner->setIsVisible(false);
    EXPECT_EQ(WyEngine::nodeAtTagPath("3600-77"), nullptr);  // hidden nodes are not tapped
    host::setNodePathResolver(nullptr);
}
