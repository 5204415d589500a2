// The controller of one window: owns it, carries its tag and receives the window stack's lifecycle
// calls, each also passed to a script handler as (tag, event code).
#pragma once
#include "Game/src/WyHandler.h"
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WyWindow;
class WyNavigationController;

class WyWindowController : public scene2d::Ref {
public:
    // Event codes sent to the event script handler after the hook of the same moment.
    enum : int {
        kEventPushEnded = 0,
        kEventPopBegan = 1,
        kEventAddEnded = 2,
        kEventRemoveBegan = 3,
        kEventBackToSelf = 4,
    };

    // Autoreleased; null when init fails (a null window).
    static WyWindowController* controllerWithWindow(WyWindow* window);

    WyWindowController();
    // Releases the window after clearing the window's selectors that point at this controller.
    ~WyWindowController() override;

    // Binds the window (retained) and takes its tag; false for null.
    virtual bool init(WyWindow* window);
    virtual void onPushEnded() {}
    virtual void onPopBegan() {}
    virtual void onAddEnded() {}
    virtual void onRemovBegan() {}
    virtual void onBackToSelf() {}
    // Releases the event handler and stops every scheduled callback of this controller.
    virtual void cleanup();

    WyWindow* getWindow() const { return m_pWindow.get(); }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    void bindNavigationController(WyNavigationController* navigation) { m_pNavigationController = navigation; }
    WyNavigationController* bindNavigationController() const { return m_pNavigationController; }
    void luaSetSelectorOnEvent(int handler);
    int getEventHandler() const { return m_event.getScriptHandler(); }

    // The hook of a stack moment (one of the event codes) followed by its script event.
    void fire(int event);

    // The last step of an exit animation: holds the controller until its window has left.
    void windowHasLeft() {}

private:
    WyHandler m_event;
    scene2d::RefPtr<WyWindow> m_pWindow;  // released before the event handler
    int m_nTag = -1;
    WyNavigationController* m_pNavigationController = nullptr;
};

}  // namespace WyEngine
