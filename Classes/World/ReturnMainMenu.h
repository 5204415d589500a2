// Leaving the running game for the login scene with the game singletons rebuilt.
//
// Before the update processor (made if absent) has ended the preload, the return finishes the update
// step instead. The other steps go through MainMenuSeams: the message box, the UI node and the
// window stack have their toolkit forms installed from the start, and so has the login scene
// (LoginSystemScene::node). A step whose seam is not installed is skipped with one log line. The game
// singletons are rebuilt by finalization and initialization. Called during a script run, the return
// waits for the start of the next frame.
#pragma once
#include "WyString.h"

namespace scene2d {
class Scene;
}  // namespace scene2d
namespace WyEngine {
class WyNode;
}  // namespace WyEngine

struct MainMenuSeams {
    // A message box with the text closing itself after `seconds`; the caller owns one reference.
    WyEngine::WyNode* (*createMessageBox)(const char* text, float seconds) = nullptr;
    // A new login scene (autoreleased).
    scene2d::Scene* (*createLoginScene)() = nullptr;
    // The scene's UI node, or null.
    WyEngine::WyNode* (*getSceneUINode)(scene2d::Scene* scene) = nullptr;
    // Removes the scene's top window controller unless its tag is `tag`; false when none was removed.
    bool (*removeTopControllerUnlessTag)(scene2d::Scene* scene, int tag) = nullptr;
};

MainMenuSeams& mainMenuSeams();
// The seams with their real forms: message box, login scene, UI node, window stack.
MainMenuSeams defaultMainMenuSeams();

enum : int {
    kLoginSceneTag = 1,      // the login scene
    kGameSceneTag = 2,       // the game scene
    kLoginWindowTag = 3600,  // the login window, kept on the login scene's stack
};

void returnMainMenu(const WyString& text);
