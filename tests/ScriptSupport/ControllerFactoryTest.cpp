// The window-tag factory: the table's rows, one controller per tag on the running scene's stack,
// controllers wrapped around a given window, and a failing init giving no controller.
#include <gtest/gtest.h>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "World/ControllerFactory.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/RefPtr.h"

using WyEngine::WyWindow;
using WyEngine::WyWindowController;

namespace {

// A controller whose init result the test chooses; counts inits and destructions.
class ProbeController : public WyWindowController {
public:
    // Static because make() constructs the probe itself, so a test has no instance to set up
    // beforehand. The values outlive a test, which is why SetUp puts them back.
    static inline bool s_initResult = true;
    static inline int s_inits = 0, s_destroyed = 0;
    ~ProbeController() override { ++s_destroyed; }
    using WyWindowController::init;
    // This overload alone would hide the base class's init overloads by name, so the using line
    // above keeps them callable.
    bool init() {
        ++s_inits;
        return s_initResult;
    }
};

class ControllerFactoryTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        ProbeController::s_initResult = true;
        ProbeController::s_inits = ProbeController::s_destroyed = 0;
    }
    void TearDown() override {
        // The factory is a singleton and would otherwise carry over into the next test.
        ControllerFactory::purgeSingleton();
        WidgetsTest::TearDown();
    }
    static ControllerFactory* factory() { return ControllerFactory::getSingleton(); }
    static WyWindow* windowTagged(int tag) {
        WyWindow* w = WyWindow::window();
        w->setTag(tag);
        return w;
    }
    WyEngine::WyNavigationController* stack() { return m_scene->getNavigationController(); }
};

}  // namespace

TEST_F(ControllerFactoryTest, PlainRowsMakeUnboundControllers) {
    for (int tag : {1017, 1044, 1047, 4650}) {
        WyWindowController* a = factory()->generateControllerByTag(tag);
        WyWindowController* b = factory()->generateControllerByTag(tag);
        ASSERT_NE(a, nullptr) << tag;
        EXPECT_NE(a, b) << "not yet pushed, so a second one is made";
        EXPECT_EQ(a->getWindow(), nullptr) << "its caller binds the window";
        EXPECT_TRUE(a->init(windowTagged(tag)));
        EXPECT_EQ(a->getTag(), tag);
    }
}

TEST_F(ControllerFactoryTest, TagsWithoutAClassGiveNothing) {
    for (int tag : {0, -1, 3001, 4028, 8001, 512, 99999}) {
        EXPECT_EQ(factory()->generateControllerByTag(tag), nullptr) << tag;
    }
}

TEST_F(ControllerFactoryTest, ATagOnTheStackIsNotMadeAgain) {
    WyWindowController* first = factory()->generateControllerByTag(1047);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->init(windowTagged(1047)));
    // Being made and initialised is not enough to count as existing; the push that follows changes
    // the answer. The window carries the tag before the push, since the factory looks controllers
    // up by tag.
    EXPECT_FALSE(factory()->isControllerExists(1047));
    stack()->pushWindowController(first);
    EXPECT_TRUE(factory()->isControllerExists(1047));
    EXPECT_EQ(factory()->generateControllerByTag(1047), nullptr);
    EXPECT_EQ(factory()->generateControllerWithWindow(windowTagged(1047)), nullptr);
    EXPECT_NE(factory()->generateControllerByTag(1017), nullptr);

    stack()->removeWindowController(first);
    // The stack is asked again only after run(1), so the test leaves open whether a removal takes
    // effect at once or in a later step.
    run(1);
    EXPECT_FALSE(factory()->isControllerExists(1047));
    EXPECT_NE(factory()->generateControllerByTag(1047), nullptr);
}

TEST_F(ControllerFactoryTest, WrapsAGivenWindow) {
    WyWindow* window = windowTagged(1044);
    WyWindowController* c = factory()->generateControllerWithWindow(window);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getWindow(), window);
    EXPECT_EQ(c->getTag(), 1044);
    EXPECT_EQ(factory()->generateControllerWithWindow(nullptr), nullptr);
}

TEST_F(ControllerFactoryTest, WithoutARunningSceneNothingExists) {
    // A plain Scene does run here, but it is not a WyBaseScene with a controller stack. With no
    // stack to search, the tag does not count as existing, and both ways of making a controller go
    // through.
    scene2d::Director::getInstance()->runScene(scene2d::Scene::create());
    frame();
    EXPECT_FALSE(factory()->isControllerExists(1047));
    EXPECT_NE(factory()->generateControllerByTag(1047), nullptr);
    EXPECT_NE(factory()->generateControllerWithWindow(windowTagged(1047)), nullptr);
}

TEST_F(ControllerFactoryTest, AFailingInitGivesNoController) {
    struct Case {
        bool runInit, initResult, made;
        int inits;
    };
    // Each row reads runInit, initResult, made, inits. In the last row init would fail if it ran,
    // but it is not called, so the controller is still returned.
    for (const Case& c : std::vector<Case>{{true, true, true, 1}, {true, false, false, 1}, {false, false, true, 0}}) {
        ProbeController::s_initResult = c.initResult;
        ProbeController::s_inits = ProbeController::s_destroyed = 0;
        // The flag is a template argument and must be known at compile time, so the run-time value
        // picks between two instantiations.
        WyWindowController* made = c.runInit ? ControllerFactory::make<ProbeController, true>()
                                             : ControllerFactory::make<ProbeController, false>();
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(ProbeController::s_inits, c.inits);
        // The pointer is compared with null before the drain, as it dangles afterwards. The count
        // is 1 in the failing case too: a rejected controller is destroyed once and not leaked.
        scene2d::AutoreleasePool::drain();
        EXPECT_EQ(ProbeController::s_destroyed, 1) << "the pool frees what nobody kept";
    }
}
