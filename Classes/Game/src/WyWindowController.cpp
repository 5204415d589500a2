/*
 * Binds one window to a controller and passes on the window stack's moments. A call to fire() runs
 * the matching virtual hook first and the script handler second, so a script sees the state the
 * hook left behind.
 */
#include "Game/src/WyWindowController.h"

#include "Game/src/WyWindow.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"

namespace WyEngine {

WyWindowController* WyWindowController::controllerWithWindow(WyWindow* window) {
    WyWindowController* c = new WyWindowController();
    c->autorelease();
    return c->init(window) ? c : nullptr;
}

WyWindowController::WyWindowController() = default;

WyWindowController::~WyWindowController() {
    // The window may outlive this controller, so selectors aimed at it must go before it is freed.
    if (m_pWindow) m_pWindow->clearSelectorsForTarget(this);
}

bool WyWindowController::init(WyWindow* window) {
    if (!window) return false;
    // Binding the same window again keeps its selectors; only a replaced window loses those that
    // target this controller.
    if (m_pWindow && m_pWindow != window) m_pWindow->clearSelectorsForTarget(this);
    m_pWindow.reset(window);
    // A copy taken once: retagging the window later does not change the tag sent to scripts.
    m_nTag = window->getTag();
    return true;
}

void WyWindowController::cleanup() {
    m_event.clearScriptHandler();
    scene2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void WyWindowController::luaSetSelectorOnEvent(int handler) { m_event.setScriptHandler(handler); }

void WyWindowController::fire(int event) {
    // A hook or the script may drop the last other reference to the controller.
    scene2d::RefPtr<WyWindowController> hold(this);
    switch (event) {
        case kEventPushEnded:
            onPushEnded();
            break;
        case kEventPopBegan:
            onPopBegan();
            break;
        case kEventAddEnded:
            onAddEnded();
            break;
        case kEventRemoveBegan:
            onRemovBegan();
            break;
        case kEventBackToSelf:
            onBackToSelf();
            break;
        default:
            // An unknown code leaves here, so the script only receives codes 0 to 4.
            return;
    }
    m_event.runScript(m_nTag, event);
}

}  // namespace WyEngine
