// The first scene of a run: a splash image for a few seconds, then the update window.
#pragma once
#include "Game/src/WyBaseScene.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyNode;
class WyWindow;
}  // namespace WyEngine

class UpdateScene : public WyEngine::WyBaseScene {
public:
    enum : int {
        kUpdateWndTag = 888,  // the update window on the UI node
    };
    static constexpr float kSplashSeconds = 3.0f;
    static constexpr const char* kSplashImage = "img/platformIcon.png";

    // Autoreleased and initialised; null when init fails.
    static UpdateScene* node();

    ~UpdateScene() override;

    // The base init, then the splash; without a splash the update window at once.
    bool init() override;
    // False when the splash image is missing; otherwise the splash is shown and its close scheduled.
    bool showPlatformWnd();
    void closePlatformWnd(float dt);
    // Puts the update window (window file 2668) on the UI node and starts the update processor;
    // false (and the native message box) when the window or its file is missing.
    bool buildUpdateWindowControllor();
    WyEngine::WyNode* getUpdateWnd();

    WyEngine::WyWindow* getPlatformWnd() const { return m_pPlatformWnd.get(); }

private:
    scene2d::RefPtr<WyEngine::WyWindow> m_pPlatformWnd;  // while shown
};
