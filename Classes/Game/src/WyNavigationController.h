// The window stack of one scene: opens windows on the scene's UI node with an entry animation,
// takes them away with the matching exit animation and calls the controllers' lifecycle hooks at
// fixed moments of these animations.
#pragma once
#include "scene2d/Array.h"
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"

namespace scene2d {
class Node;
}

namespace WyEngine {

class WyBaseScene;
class WyWindowController;

// The side of a push or a pop.
enum NavigateStyle : int {
    NavigateStyleRightToLeft = 0,  // push from the right, pop to the left
    NavigateStyleLeftToRight = 1,  // push from the left, pop to the right
    NavigateStyleBottomToTop = 2,  // push from below, pop upwards
    NavigateStyleTopToBottom = 3,  // push from above, pop downwards
};

class WyNavigationController : public scene2d::Ref {
public:
    static constexpr float kSlideDuration = 0.2f;  // every entry and exit animation
    static constexpr float kPushSettle = 0.1f;     // extra wait before a push's end hook
    static constexpr float kZoomFrom = 0.1f;       // scale an added window zooms from, a removed one shrinks to

    WyNavigationController();
    // Takes every window off the stage without animation.
    ~WyNavigationController() override;

    void pushWindowController(WyWindowController* controller, NavigateStyle style = NavigateStyleRightToLeft);
    void popWindowController(NavigateStyle style = NavigateStyleLeftToRight);
    void addWindowController(WyWindowController* controller);
    void removeWindowController(WyWindowController* controller);
    void removeWindowControllerByTag(int tag);
    void removeTopWindowController();
    void removeAllWindowControllers(bool animated = false);
    void bringWindowControllerToTop(WyWindowController* controller);
    bool setRootWindowController(WyWindowController* controller);

    // The live controller with the tag; stale entries met on the way are removed.
    WyWindowController* getWindowControllerByTag(int tag);
    WyWindowController* topWindowController() const;
    WyWindowController* rootWindowController() const;
    scene2d::ControllerArray* getWindowControllers() const { return m_pControllers.get(); }
    void bindScene(WyBaseScene* scene) { m_pScene = scene; }
    WyBaseScene* bindScene() const { return m_pScene; }

    // Click selectors given to the windows' back and close buttons.
    void onBackButtonClicked(scene2d::Node* button);
    void onCloseButtonClicked(scene2d::Node* button);

    // Ends of the animations.
    void endOfPushAction();
    void endOfAddAction();
    void removeFromParentAction(scene2d::Node* window);

private:
    void popOnce(NavigateStyle style, bool& again);

    scene2d::RefPtr<scene2d::ControllerArray> m_pControllers;
    WyBaseScene* m_pScene = nullptr;
};

}  // namespace WyEngine
