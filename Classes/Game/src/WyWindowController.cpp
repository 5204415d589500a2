#include "Game/src/WyWindowController.h"

#include "Game/src/WyScriptHandler.h"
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
    if (m_pWindow) {
        m_pWindow->clearSelectorsForTarget(this);
        m_pWindow->release();
    }
    releaseScriptHandler(m_nEventHandler);
}

bool WyWindowController::init(WyWindow* window) {
    if (!window) return false;
    window->retain();
    if (m_pWindow) {
        if (m_pWindow != window) m_pWindow->clearSelectorsForTarget(this);
        m_pWindow->release();
    }
    m_pWindow = window;
    m_nTag = window->getTag();
    return true;
}

void WyWindowController::cleanup() {
    releaseScriptHandler(m_nEventHandler);
    scene2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void WyWindowController::luaSetSelectorOnEvent(int handler) {
    releaseScriptHandler(m_nEventHandler);
    m_nEventHandler = handler;
}

void WyWindowController::sendEvent(int code) {
    if (m_nEventHandler) scene2d::ScriptEngineManager::runHandler(m_nEventHandler, m_nTag, code);
}

void WyWindowController::firePushEnded() {
    retain();
    onPushEnded();
    sendEvent(kEventPushEnded);
    release();
}

void WyWindowController::firePopBegan() {
    retain();
    onPopBegan();
    sendEvent(kEventPopBegan);
    release();
}

void WyWindowController::fireAddEnded() {
    retain();
    onAddEnded();
    sendEvent(kEventAddEnded);
    release();
}

void WyWindowController::fireRemoveBegan() {
    retain();
    onRemovBegan();
    sendEvent(kEventRemoveBegan);
    release();
}

void WyWindowController::fireBackToSelf() {
    retain();
    onBackToSelf();
    sendEvent(kEventBackToSelf);
    release();
}

}  // namespace WyEngine
