/*
 * Takes the player back to the login window with a message, from the game scene or from deeper in
 * the login scene, and then resets the game's singletons. returnMainMenu picks the scene that will
 * be seen, puts the message box on it and finishes with finalization followed by initialization.
 * It reaches scenes, windows and the box through the table from mainMenuSeams, whose entries are
 * tested before use, so an empty one skips its step.
 */
#include "World/ReturnMainMenu.h"

#include <climits>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "Login/LoginSystemScene.h"
#include "Update/UpdateProcessor.h"
#include "World/GameSingletons.h"
#include "World/ScriptDeferral.h"
#include "World/ShellHelpers.h"
#include "WyAnimationFactory.h"
#include "scene2d/Director.h"
#include "scene2d/Scene.h"

namespace {

WyEngine::WyNode* createMessageBox(const char* text, float seconds) {
    WyEngine::WyMessageBox* box = WyEngine::WyMessageBox::boxWithContent(text);
    if (!box) return nullptr;
    box->setCloseAfterDelay(seconds);
    // returnMainMenu gives this reference back after the box has been added to a scene, or when
    // there is no node to add it to.
    box->retain();  // the caller's reference
    return box;
}

WyEngine::WyNode* getSceneUINode(scene2d::Scene* scene) {
    WyEngine::WyBaseScene* base = dynamic_cast<WyEngine::WyBaseScene*>(scene);
    return base ? base->getUINode() : nullptr;
}

// True asks the caller to go on: a window was removed and another state is on top. False ends the
// loop, when there is no stack, no window left, or the window with the given tag is on top.
bool removeTopControllerUnlessTag(scene2d::Scene* scene, int tag) {
    WyEngine::WyBaseScene* base = dynamic_cast<WyEngine::WyBaseScene*>(scene);
    WyEngine::WyNavigationController* stack = base ? base->getNavigationController() : nullptr;
    WyEngine::WyWindowController* top = stack ? stack->topWindowController() : nullptr;
    if (!top || top->getTag() == tag) return false;
    stack->removeWindowController(top);
    // A removal that left the same controller on top would never end the unwinding.
    return stack->topWindowController() != top;
}

scene2d::Scene* createLoginScene() { return LoginSystemScene::node(); }

}  // namespace

MainMenuSeams defaultMainMenuSeams() {
    MainMenuSeams seams;
    seams.createMessageBox = createMessageBox;
    seams.createLoginScene = createLoginScene;
    seams.getSceneUINode = getSceneUINode;
    seams.removeTopControllerUnlessTag = removeTopControllerUnlessTag;
    return seams;
}

// Hands out the one shared table by reference, so an entry replaced through it applies to later
// calls of returnMainMenu.
MainMenuSeams& mainMenuSeams() {
    static MainMenuSeams seams = defaultMainMenuSeams();
    return seams;
}

void returnMainMenu(const WyString& text) {
    // The text is captured by value because the deferred call may run after the caller's string is
    // gone.
    if (deferDuringScriptRun([text] { returnMainMenu(text); })) return;
    // Before the preload has ended the hand-over to it starts again instead.
    UpdateProcessor* update = UpdateProcessor::getInstance();
    if (!update->isPreLoadingOver()) {
        update->updateCompleted();
        return;
    }

    const MainMenuSeams& seams = mainMenuSeams();

    WyEngine::WyNode* box = seams.createMessageBox ? seams.createMessageBox(text.getData(), 5.0f) : nullptr;
    if (!box) wyLog("returnMainMenu: no message box");

    scene2d::Director* director = scene2d::Director::getInstance();
    scene2d::Scene* running = director->getRunningScene();
    // The box goes onto the scene the player sees after the call.
    scene2d::Scene* shown = running;
    if (running && running->getTag() == kGameSceneTag) {
        scene2d::Scene* login = seams.createLoginScene ? seams.createLoginScene() : nullptr;
        if (login) {
            director->replaceScene(login);
            shown = login;
        } else {
            wyLog("returnMainMenu: no login scene");
        }
    } else if (running && running->getTag() == kLoginSceneTag) {
        if (seams.removeTopControllerUnlessTag) {
            while (seams.removeTopControllerUnlessTag(running, kLoginWindowTag)) {
            }
        } else {
            wyLog("returnMainMenu: no window stack");
        }
    }
    // A wait that a lost connection cut short must not keep swallowing the login window's touches.
    if (shown && shown->getTag() == kLoginSceneTag && WyEngine::WyActivityIndicator::_singleton)
        WyEngine::WyActivityIndicator::_singleton->close();

    if (box) {
        WyEngine::WyNode* ui = shown && seams.getSceneUINode ? seams.getSceneUINode(shown) : nullptr;
        // INT_MAX as the order keeps the box above the node's other children. Without a UI node
        // the release below drops the box and no message appears.
        if (ui) ui->addChild(box, INT_MAX);
        box->release();
    }

    // The old state has to be torn down before the new one is set up; in reverse order the fresh
    // state would be the one torn down.
    finalization();
    initialization();
    WyAnimationFactory::getInstance()->forceRemoveUnusedAnimation();
}
