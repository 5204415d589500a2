#include "Game/src/WyBaseScene.h"

#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "scene2d/Director.h"

namespace WyEngine {

WyBaseScene* WyBaseScene::scene() {
    WyBaseScene* s = new WyBaseScene();
    s->autorelease();
    return s->init() ? s : nullptr;
}

WyBaseScene* WyBaseScene::getRunningScene() {
    return dynamic_cast<WyBaseScene*>(scene2d::Director::getInstance()->getRunningScene());
}

WyBaseScene::WyBaseScene() = default;

WyBaseScene::~WyBaseScene() {
    if (m_pNavigationController) {
        m_pNavigationController->bindScene(nullptr);
        m_pNavigationController->release();
    }
}

bool WyBaseScene::init() {
    if (!scene2d::Scene::init()) return false;
    WyNode* ui = new WyNode();
    if (!ui->init()) {
        ui->release();
        return false;
    }
    ui->setAnchorPoint(scene2d::Point(0, 0));
    ui->setPosition(scene2d::Point(0, 0));
    scene2d::Node::addChild(ui, kUINodeZOrder);
    ui->release();
    m_pUINode = ui;
    if (!m_pNavigationController) {
        m_pNavigationController = new WyNavigationController();
        m_pNavigationController->bindScene(this);
    }
    return true;
}

}  // namespace WyEngine
