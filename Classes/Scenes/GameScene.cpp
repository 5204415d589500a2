#include "Scenes/GameScene.h"

#include <vector>

#include "Game/src/TraceLog.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

GameScene* GameScene::node() {
    GameScene* scene = new GameScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

void GameScene::clearWyWindow() {
    WyEngine::WyNode* ui = getUINode();
    if (!ui) return;
    // The children as they are now, held: closing one may take others with it.
    std::vector<scene2d::RefPtr<scene2d::Node>> children;
    if (scene2d::NodeArray* list = ui->getChildren()) {
        for (int i = 0; i < list->count(); ++i) children.emplace_back(list->at(i));
    }
    WyEngine::WyNavigationController* stack = getNavigationController();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        scene2d::Node* child = it->get();
        if (child->getParent() != ui) continue;
        if (!dynamic_cast<WyEngine::WyWindow*>(child) || child->getTag() == UITagTaskFindRoad) continue;
        if (stack && stack->getWindowControllerByTag(child->getTag())) {
            stack->removeWindowControllerByTag(child->getTag());
        } else {
            child->removeFromParentAndCleanup(true);
        }
    }
}

scene2d::Node* GameScene::getInterFaceButton(int) { return nullptr; }

scene2d::Node* GameScene::getFacePortraitButton() { return nullptr; }

scene2d::Node* GameScene::getMapInfoButton() { return nullptr; }

scene2d::Node* GameScene::getVipButton() { return nullptr; }

void GameScene::removeFindRoadImgFlag() { wyLog("GameScene: removeFindRoadImgFlag"); }

void GameScene::showTeamShortCut() { wyLog("GameScene: showTeamShortCut"); }
