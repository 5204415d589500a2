/*
 * Builds the map picture from the point list that WyMsgRecive keeps, with a button for each point,
 * and turns button clicks into a script request or the window's removal. openWorldMap attaches the
 * window to the running scene's UI node only after init succeeds, so the point list must have
 * arrived before. Each button carries its area id as its tag, and that tag is all the click
 * handler needs.
 */
#include "World/WorldMapWindow.h"

#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/ScriptRequest.h"
#include "World/AutoFindRoad.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"
#include "WyAnimationFactory.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"

bool WorldMapWindow::init() {
    if (!WyWindow::init()) return false;
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    setContentSize(win);
    setFrameVisibled(false);
    setCloseButtonVisibled(false);

    const __World_Map_Info__* info = WyMsgRecive::getSingleton()->getWorldMapInfo();
    const WyString dot = resourceImagePath(kDotImage);
    const WyString dotSelected = resourceImagePath(kDotSelectedImage);
    // These checks come before the map nodes are added, so a refused window holds no half-built
    // map.
    if (!info || dot.isEmpty() || !WyEngine::WyBaseScene::getRunningScene()) return false;
    WyEngine::WyImage* map = resourceImage(kMapImage);
    if (!map) return false;

    map->setPosition(scene2d::Point(0, 0));
    map->setContentSize(win);
    addChild(map, 0, kMapImageTag);

    if (WyEngine::WyButton* close = WyEngine::WyButton::button()) {
        setNodeContentSize(close, kCloseSize, kCloseSize);
        setNodePostion(close, 0, kCloseY);
        close->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&WorldMapWindow::onCloseBtnClicked));
        map->addChild(close);
    }

    // The list counts y down from the top in pixels, while nodes count it up from the bottom in
    // scaled units. With k = 2 and a window 320 high, point (300, 200) lands at (150, 220).
    const float k = scene2d::Director::getInstance()->getContentScaleFactor();
    const int markedArea = MapLayer::idMapArea + kAreaOffset;
    for (const __World_Map_Info__::Point& point : info->points) {
        const scene2d::Point at(point.x / k, win.height - point.y / k);
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) continue;
        button->setBackgroundImage(dot.getData());
        // A missing selected picture does not stop the window; the dot is made without one.
        if (!dotSelected.isEmpty()) button->setSelectedImage(dotSelected.getData());
        button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        button->setPosition(at);
        button->setTouchRectScale(kDotTouchScale, kDotTouchScale);
        button->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&WorldMapWindow::onMapPosBtnClicked));
        map->addChild(button, 0, static_cast<int>(point.idArea));
        // Compared in 64 bits, so a very large unsigned id cannot match a negative map area.
        if (static_cast<int64_t>(point.idArea) != markedArea) continue;
        WyAnimation* animation =
            WyAnimationFactory::getInstance()->generateAnimationById(kMarkerAnimation, kMarkerGroup);
        // The marker is optional: without its animation the hero's dot is still there and works.
        if (WyEngine::WyAnimationNode* marker =
                animation ? WyEngine::WyAnimationNode::nodeWithAnimation(animation) : nullptr) {
            marker->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            marker->setPosition(scene2d::Point(at.x, at.y + getUIScale().y * kMarkerRise));
            map->addChild(marker);
        }
    }
    setIsTouchEnabled(true);
    return true;
}

void WorldMapWindow::onMapPosBtnClicked(scene2d::Node* button) {
    if (button) ScriptRequest::getSingleton()->requestScript(kTravelWindow, button->getTag());
}

void WorldMapWindow::onCloseBtnClicked(scene2d::Node*) {
    // Leaving the parent may drop the last reference, and the touch call below still needs the
    // object.
    scene2d::RefPtr<WorldMapWindow> keep(this);
    removeFromParentAndCleanup(true);
    setIsTouchEnabled(false);
}

void openWorldMap() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (!ui) return;
    scene2d::RefPtr<WorldMapWindow> window(new WorldMapWindow());
    window->release();  // the RefPtr holds the one reference
    window->setTag(WorldMapWindow::kTag);
    // On failure the RefPtr gives up its reference on return, and nothing is added to the UI node.
    if (!window->init()) return;
    ui->addChild(window.get(), 0, WorldMapWindow::kTag);
}

void findRoadAndWorldMap() { AutoFindRoad::getSingleton()->loadNpcFindRoadInfo(); }
