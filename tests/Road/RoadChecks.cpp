/*
 * Reads the screen from the director's running scene, looked up afresh on each call, so nothing is
 * kept that a scene change could make stale. The lookups of the top window and of a window by tag
 * stop at the first null on their way down.
 */
#include "RoadChecks.h"

#include "Game/src/WindowNotices.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindowController.h"
#include "GameTestSupport.h"
#include "scene2d/Director.h"

namespace road {

std::string sceneName() {
    scene2d::Scene* s = scene2d::Director::getInstance()->getRunningScene();
    return s ? WyEngine::classNameOf(s, typeid(*s)) : "none";
}

int topTag() {
    WyEngine::WyBaseScene* s = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNavigationController* n = s ? s->getNavigationController() : nullptr;
    WyEngine::WyWindowController* c = n ? n->topWindowController() : nullptr;
    return c ? c->getTag() : -1;
}

std::vector<std::string> boxTexts() { return gametest::boxTexts(scene2d::Director::getInstance()->getRunningScene()); }

scene2d::Node* uiWindow(int tag) {
    WyEngine::WyBaseScene* s = WyEngine::WyBaseScene::getRunningScene();
    if (!s || !s->getUINode()) return nullptr;
    scene2d::Node* w = s->getUINode()->getChildByTag(tag);
    // A hidden window counts as absent, so null does not mean that no node has the tag.
    return w && w->getIsVisible() ? w : nullptr;
}

}  // namespace road
