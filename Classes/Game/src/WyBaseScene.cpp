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
    if (m_pNavigationController) m_pNavigationController->bindScene(nullptr);
    if (m_pUINode) m_pUINode->release();
}

bool WyBaseScene::init() {
    if (!scene2d::Scene::init()) return false;
    auto ui = scene2d::adoptRef(new WyNode());
    if (!ui->init()) return false;
    ui->setAnchorPoint(scene2d::Point(0, 0));
    ui->setPosition(scene2d::Point(0, 0));
    scene2d::Node::addChild(ui.get(), kUINodeZOrder);
    // The scene keeps a reference of its own: a script may take the UI node off the scene, and the
    // node the scene hands out must stay alive while the scene does.
    if (m_pUINode) m_pUINode->release();
    m_pUINode = ui.get();
    m_pUINode->retain();
    if (!m_pNavigationController) {
        m_pNavigationController = scene2d::adoptRef(new WyNavigationController());
        m_pNavigationController->bindScene(this);
    }
    return true;
}

}  // namespace WyEngine
