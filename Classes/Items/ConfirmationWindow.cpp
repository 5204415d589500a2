#include "Items/ConfirmationWindow.h"

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNode.h"

void ConfirmationWindow::setTwiceAffirm(WyDataTransStream*) {}

void ConfirmationWindow::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (ui && !getParent()) ui->addChild(this);
}
