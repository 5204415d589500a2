// The controller of one window: owns it, carries its tag and receives the window stack's lifecycle
// calls, each also passed to a script handler as (tag, event code).
#pragma once
#include "scene2d/Ref.h"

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

    WyWindow* getWindow() const { return m_pWindow; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    void bindNavigationController(WyNavigationController* navigation) { m_pNavigationController = navigation; }
    WyNavigationController* bindNavigationController() const { return m_pNavigationController; }
    void luaSetSelectorOnEvent(int handler);
    int getEventHandler() const { return m_nEventHandler; }

    // The hook of a stack moment followed by its script event.
    void firePushEnded();
    void firePopBegan();
    void fireAddEnded();
    void fireRemoveBegan();
    void fireBackToSelf();

    // The last step of an exit animation: holds the controller until its window has left.
    void windowHasLeft() {}

private:
    void sendEvent(int code);

    WyWindow* m_pWindow = nullptr;
    int m_nTag = -1;
    int m_nEventHandler = 0;
    WyNavigationController* m_pNavigationController = nullptr;
};

}  // namespace WyEngine
