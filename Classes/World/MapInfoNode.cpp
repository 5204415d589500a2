/*
 * Shows the map name and a cell position on one button that fills the node, and opens the map
 * through a global script function. The labels are children of the button, and init must run
 * before the setters have anything to write to.
 */
#include "World/MapInfoNode.h"

#include <string>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "scene2d/ScriptEngine.h"

MapInfoNode* MapInfoNode::mapInfoNode() {
    auto* bar = new MapInfoNode();
    if (!bar->init()) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool MapInfoNode::init() {
    if (!WyNode::init()) return false;
    const WyString path = resourceImagePath(kBarImage);
    if (path.isEmpty()) return false;
    // The node takes its size from the button, so the background image has to be set before
    // getContentSize is read.
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return false;
    button->setBackgroundImage(path.getData());
    button->setAnchorPoint(scene2d::Point(0, 0));
    button->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&MapInfoNode::onMapInterFaceClicked));
    const scene2d::Size size = button->getContentSize();
    setContentSize(size);
    addChild(button);
    m_pButton.reset(button);

    const float font = static_cast<float>(gFontSizeMake(kFontSize));
    // A label that cannot be made is skipped without failing init, which is why setMapInfo and
    // setPos test their pointers.
    if (WyEngine::WyLabel* name = WyEngine::WyLabel::labelWithStringFont("", "Arial", font)) {
        name->setAnchorPoint(scene2d::Point(0.5f, 0));
        name->setPosition(scene2d::Point(size.width / 2, size.height / 2));
        button->addChild(name);
        m_pName.reset(name);
    }
    if (WyEngine::WyLabel* pos = WyEngine::WyLabel::labelWithStringFont("", "Arial", font)) {
        pos->setPosition(scene2d::Point(size.width / 2 + 5, 2));
        button->addChild(pos);
        m_pPos.reset(pos);
    }
    return true;
}

void MapInfoNode::setMapInfo(const char* text) {
    if (m_pName) m_pName->setText(text ? text : "");
}

void MapInfoNode::setPos(int x, int y) {
    if (m_pPos) m_pPos->setText((std::to_string(x) + "," + std::to_string(y)).c_str());
}

// A team member who is neither leader nor temporarily away gets no map. For others the guide
// pointer is removed first, even when there is no script engine to run.
void MapInfoNode::onMapInterFaceClicked(scene2d::Node*) {
    Hero* hero = Hero::getSingleton();
    if (hero->isATeamMember() && !hero->iSATeamLeader() && !hero->isTempLeaveTeam()) return;
    hero->delGuide();
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(kMapScript);
}
