#include "Items/ConfirmationWindow.h"

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

ConfirmationWindow* ConfirmationWindow::getConfirmationWindow() {
    auto* window = new ConfirmationWindow();
    if (!window->init()) {
        window->release();
        return nullptr;
    }
    window->autorelease();
    return window;
}

void ConfirmationWindow::onClickSure(scene2d::Node*) {
    scene2d::RefPtr<ConfirmationWindow> keep(this);
    m_sure.fire(this);
}

void ConfirmationWindow::setTwiceAffirm(WyDataTransStream*) {}

void ConfirmationWindow::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (ui && !getParent()) ui->addChild(this);
}
