/*
 * Keeps an ordered list of window controllers whose last entry is the top, and moves their windows
 * on and off the UI node of the bound scene. Opening a window places it on the node, lists its
 * controller and runs an entry animation whose last step fires the end hook. Closing works the
 * other way round: the controller leaves the list at once, while its window stays on stage until
 * the exit animation has finished. A scene must be bound before a window can be opened. Because
 * hooks may change the list, the code looks up indexes, counts and parents again after firing
 * them.
 */
#include "Game/src/WyNavigationController.h"

#include "Game/src/WindowNotices.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "scene2d/Action.h"
#include "scene2d/Director.h"

using scene2d::Point;

namespace WyEngine {

namespace {

// The distance is one full window width or height. With a window 960 wide, a right-to-left push
// starts at x + 960 and a pop of that style ends at x - 960. The default pop style, left-to-right,
// turns -960 into +960, so the window leaves on the side a default push came from. An unknown
// style gives no movement.
Point offsetFor(NavigateStyle style, bool push) {
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    Point d;
    switch (style) {
        case NavigateStyleRightToLeft:
            d = Point(win.width, 0);
            break;
        case NavigateStyleLeftToRight:
            d = Point(-win.width, 0);
            break;
        case NavigateStyleBottomToTop:
            d = Point(0, -win.height);
            break;
        case NavigateStyleTopToBottom:
            d = Point(0, win.height);
            break;
        default:
            return Point(0, 0);
    }
    // A pop leaves towards the side opposite to where a push of the same style comes from.
    return push ? d : Point(-d.x, -d.y);
}

// The exit animation, then the window leaves; the controller's hold lasts until then.
void runExit(WyNavigationController* stack, WyWindowController* controller, WyWindow* window,
             scene2d::FiniteTimeAction* motion, scene2d::FiniteTimeAction* reset) {
    // The zero-length reset puts back the position or scale that the motion changed, so the same
    // window can be opened again later. It must come after the motion and before the window is
    // taken off the stage.
    window->runAction(scene2d::Sequence::create(
        motion, reset, scene2d::CallFuncNode::create(stack, S2D_NODEFN(WyNavigationController::removeFromParentAction)),
        scene2d::CallFunc::create(controller, S2D_CALL(WyWindowController::windowHasLeft)), nullptr));
}

}  // namespace

WyNavigationController::WyNavigationController() : m_pControllers(scene2d::ControllerArray::create()) {}

// Not animated, because the exit animations use this object as a call target and it is going away.
WyNavigationController::~WyNavigationController() { removeAllWindowControllers(false); }

void WyNavigationController::pushWindowController(WyWindowController* controller, NavigateStyle style) {
    if (!m_pScene || !controller) return;
    // A second push of a listed tag does nothing while that window is on stage. The lookup also
    // clears stale entries with the tag, so a controller whose window left by other means can be
    // pushed again.
    if (getWindowControllerByTag(controller->getTag())) return;
    WyWindow* window = controller->getWindow();
    if (!window || !m_pScene->getUINode()) return;
    controller->bindNavigationController(this);
    window->setCloseButtonVisibled(false);
    window->setBackButtonVisibled(true);
    window->setBackButtonSelector(this, S2D_NODEFN(WyNavigationController::onBackButtonClicked));
    // A window popped earlier comes back with a working back button.
    if (window->getBackButton()) window->getBackButton()->setIsTouchEnabled(true);
    window->setAutoCloseOnTouchSpace(false);
    // The window is still moving when it enters the stage, so its announcement is left to
    // endOfPushAction.
    window->setAnnouncedOnStage(false);
    m_pScene->getUINode()->addChild(window);
    m_pControllers->add(controller);

    // The resting position is read first and becomes the target of the slide; the window is then
    // moved out by the offset and travels back to it.
    const Point p = window->getPosition();
    const Point from = offsetFor(style, true);
    window->setPosition(Point(p.x + from.x, p.y + from.y));
    window->runAction(scene2d::Sequence::create(
        scene2d::MoveTo::create(kSlideDuration, p), scene2d::DelayTime::create(kPushSettle),
        scene2d::CallFunc::create(this, S2D_CALL(WyNavigationController::endOfPushAction)), nullptr));
}

void WyNavigationController::endOfPushAction() {
    // The hook goes to whichever controller is on top when the animation ends, which need not be
    // the one that started it. The hold keeps that controller alive if its own hook removes it
    // from the list.
    if (WyWindowController* top = topWindowController()) {
        scene2d::RefPtr<WyWindowController> hold(top);
        top->fire(WyWindowController::kEventPushEnded);
        // The hook may have closed the window, so it is announced only while it still has a
        // parent.
        if (top->getWindow() && top->getWindow()->getParent()) noticeWindow(top);
    }
}

void WyNavigationController::endOfAddAction() {
    if (WyWindowController* top = topWindowController()) {
        scene2d::RefPtr<WyWindowController> hold(top);
        top->fire(WyWindowController::kEventAddEnded);
        if (top->getWindow() && top->getWindow()->getParent()) noticeWindow(top);
    }
}

void WyNavigationController::popWindowController(NavigateStyle style) {
    // Repeats until one live window has been popped or the list is empty. With A live and B and C
    // above it already off the stage, one call drops C and B and then slides A out.
    bool again = true;
    while (again) popOnce(style, again);
}

void WyNavigationController::popOnce(NavigateStyle style, bool& again) {
    // Cleared first, so that an empty list ends the caller's loop.
    again = false;
    WyWindowController* top = topWindowController();
    if (!top) return;
    scene2d::RefPtr<WyWindowController> hold(top);
    top->bindNavigationController(nullptr);
    WyWindow* window = top->getWindow();
    if (window && window->getParent()) {
        top->fire(WyWindowController::kEventPopBegan);
        // Read after the hook, so the slide starts from wherever the hook left the window, and the
        // reset returns it there.
        const Point p = window->getPosition();
        const Point to = offsetFor(style, false);
        runExit(this, top, window, scene2d::MoveTo::create(kSlideDuration, Point(p.x + to.x, p.y + to.y)),
                scene2d::MoveTo::create(0, p));
    } else {
        // Already gone by other means: dropped silently, and the next live window is popped.
        again = true;
    }
    top->cleanup();
    // The index is looked up only now because the hook and the cleanup may have changed the list;
    // -1 means the entry is already gone.
    const int index = m_pControllers->indexOf(top);
    if (index >= 0) m_pControllers->removeAt(index);
}

// Unlike a push, this makes no check for a controller already listed under the same tag. The
// window gets a close button instead of a back button and grows in place from a tenth of its size.
void WyNavigationController::addWindowController(WyWindowController* controller) {
    if (!m_pScene || !controller || !m_pScene->getUINode()) return;
    WyWindow* window = controller->getWindow();
    if (!window) return;
    controller->bindNavigationController(this);
    window->setBackButtonVisibled(false);
    window->setCloseButtonVisibled(true);
    window->setCloseButtonSelector(this, S2D_NODEFN(WyNavigationController::onCloseButtonClicked));
    if (window->getCloseButton()) window->getCloseButton()->setIsTouchEnabled(true);
    window->setAutoCloseOnTouchSpace(false);
    window->setAnnouncedOnStage(false);
    m_pScene->getUINode()->addChild(window);
    m_pControllers->add(controller);

    window->setScale(kZoomFrom);
    window->runAction(scene2d::Sequence::create(
        scene2d::ScaleTo::create(kSlideDuration, 1.0f),
        scene2d::CallFunc::create(this, S2D_CALL(WyNavigationController::endOfAddAction)), nullptr));
}

void WyNavigationController::removeWindowController(WyWindowController* controller) {
    if (!controller || m_pControllers->count() == 0) return;
    scene2d::RefPtr<WyWindowController> hold(controller);
    controller->bindNavigationController(nullptr);
    if (WyWindow* window = controller->getWindow()) {
        // Fired even for a window that is already off the stage, whereas a pop drops such a window
        // without its hook.
        controller->fire(WyWindowController::kEventRemoveBegan);
        // A window that is no longer on the stage has nothing to animate; running the shrink on it
        // would keep it and its controller alive for good.
        if (window->getParent()) {
            runExit(this, controller, window, scene2d::ScaleTo::create(kSlideDuration, kZoomFrom),
                    scene2d::ScaleTo::create(0, 1.0f));
        }
    }
    controller->cleanup();
    const int index = m_pControllers->indexOf(controller);
    if (index >= 0) m_pControllers->removeAt(index);
}

void WyNavigationController::removeFromParentAction(scene2d::Node* window) {
    if (window && window->getParent()) window->removeFromParentAndCleanup(true);
    // The leaving controller was unlisted when its exit began, so the top is now the one
    // uncovered. With A below B, popping B leaves A listed alone at once, and A gets this hook
    // about 0.2 seconds later.
    if (WyWindowController* top = topWindowController()) top->fire(WyWindowController::kEventBackToSelf);
}

void WyNavigationController::removeWindowControllerByTag(int tag) {
    if (WyWindowController* c = getWindowControllerByTag(tag)) removeWindowController(c);
}

void WyNavigationController::removeTopWindowController() {
    if (WyWindowController* top = topWindowController()) removeWindowController(top);
}

void WyNavigationController::removeAllWindowControllers(bool animated) {
    if (animated) {
        while (m_pControllers->count() > 0) {
            // Each round must shorten the list; comparing the counts stops the loop when a hook
            // refills it.
            const int before = m_pControllers->count();
            removeTopWindowController();
            if (m_pControllers->count() >= before) break;  // a hook pushed something back
        }
        return;
    }
    // No begin hooks are fired on this path. The list is emptied after the loop, so the walk runs
    // over an unchanged list.
    for (scene2d::Ref* o : m_pControllers->items()) {
        auto* c = static_cast<WyWindowController*>(o);
        WyWindow* window = c->getWindow();
        if (window && window->getParent()) window->removeFromParentAndCleanup(true);
        c->cleanup();
        c->bindNavigationController(nullptr);
    }
    m_pControllers->clear();
}

void WyNavigationController::bringWindowControllerToTop(WyWindowController* controller) {
    if (!controller || m_pControllers->count() < 2 || controller == topWindowController()) return;
    const int index = m_pControllers->indexOf(controller);
    if (index < 0) return;
    // Keeps the controller alive between leaving the list and being added again.
    scene2d::RefPtr<WyWindowController> hold(controller);
    WyWindow* window = controller->getWindow();
    if (window && window->getParent()) window->removeFromParentAndCleanup(true);
    m_pControllers->removeAt(index);
    // The window comes back as an added one: it zooms in and shows a close button, even if it was
    // pushed before.
    addWindowController(controller);
}

bool WyNavigationController::setRootWindowController(WyWindowController* controller) {
    // A root is accepted only into an empty list, so it takes index 0, where rootWindowController
    // looks. It gets no entry animation and its buttons are left as they are.
    if (!m_pScene || m_pControllers->count() != 0 || !controller || !controller->getWindow()) return false;
    if (!m_pScene->getUINode()) return false;
    controller->bindNavigationController(this);
    // The root window is at rest as soon as it is on stage; listed first, it is announced as the controller's.
    controller->getWindow()->setAnnouncedOnStage(true);
    m_pControllers->add(controller);
    m_pScene->getUINode()->addChild(controller->getWindow());
    return true;
}

WyWindowController* WyNavigationController::getWindowControllerByTag(int tag) {
    int i = 0;
    while (i < m_pControllers->count()) {
        auto* c = static_cast<WyWindowController*>(m_pControllers->at(i));
        if (c->getTag() != tag) {
            ++i;
            continue;
        }
        WyWindow* window = c->getWindow();
        if (window && window->getParent()) return c;
        // Stale: its window left by other means. The entries after it move down one place.
        const int before = m_pControllers->count();
        removeWindowController(c);
        // After a removal the next entry sits at the same index, so i stays. If a hook put
        // something back and the list did not shrink, i moves on, otherwise the same place could
        // be tested for ever.
        if (m_pControllers->count() >= before) ++i;
    }
    return nullptr;
}

WyWindowController* WyNavigationController::topWindowController() const {
    return static_cast<WyWindowController*>(m_pControllers->last());
}

WyWindowController* WyNavigationController::rootWindowController() const {
    return static_cast<WyWindowController*>(m_pControllers->at(0));
}

void WyNavigationController::onBackButtonClicked(scene2d::Node* button) {
    // Stops a second tap during the slide from popping the next window as well. The button is
    // enabled again when the window is next pushed.
    if (auto* b = dynamic_cast<WyButton*>(button)) b->setIsTouchEnabled(false);
    popWindowController(NavigateStyleLeftToRight);
}

void WyNavigationController::onCloseButtonClicked(scene2d::Node* button) {
    if (auto* b = dynamic_cast<WyButton*>(button)) b->setIsTouchEnabled(false);
    // Acts on the top of the list and does not check which window the button belongs to.
    if (WyWindowController* top = topWindowController()) removeWindowController(top);
}

}  // namespace WyEngine
