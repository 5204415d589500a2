#include "Scenes/MapLayer.h"

#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNode.h"
#include "World/MapObject.h"
#include "World/Pet.h"
#include "WyRole.h"
#include "scene2d/Array.h"
#include "scene2d/Director.h"

unsigned char MapLayer::serverLine = 0;
uint32_t MapLayer::nType = 0;

MapLayer* MapLayer::create() {
    MapLayer* layer = new MapLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MapLayer::onMsgHeroAttriueInfo(WyDataTransStream*) {}

void MapLayer::onMsgHeroBaseInfo(WyDataTransStream*) {}

void MapLayer::callBackEudemon(int) {}

void MapLayer::readySwitchMap() {}

void MapLayer::leaveMap(uint32_t) {}

WyRole* MapLayer::getPlayer(uint32_t roleId) {
    WySceneElement* element = getElementByTag(static_cast<int>(roleId));
    if (!element || element->getFlag() != kPlayerFlag) return nullptr;
    return dynamic_cast<WyRole*>(element);
}

namespace {

// The first element with the flag that the test accepts.
template <typename T, typename Test>
T* findElement(scene2d::Array* elements, int flag, Test test) {
    if (!elements) return nullptr;
    for (int i = 0; i < elements->count(); ++i) {
        auto* element = dynamic_cast<WySceneElement*>(elements->at(i));
        if (!element || element->getFlag() != flag) continue;
        if (T* found = dynamic_cast<T*>(element); found && test(found)) return found;
    }
    return nullptr;
}

}  // namespace

Pet* MapLayer::getPet(int ownerId) {
    return findElement<Pet>(getElements(), kPetFlag,
                            [ownerId](Pet* pet) { return pet->getOwnerID() == static_cast<uint32_t>(ownerId); });
}

MapObject* MapLayer::getPrincess(int ownerId) {
    return findElement<MapObject>(getElements(), kPrincessFlag, [ownerId](MapObject* role) {
        return role->MapObject::getOwnerID() == static_cast<uint32_t>(ownerId);
    });
}

MapObject* MapLayer::getNpcByPos(const scene2d::Point& point) {
    return findElement<MapObject>(getElements(), kNpcFlag, [&point](MapObject* npc) {
        return npc->getPosition().x == point.x && npc->getPosition().y == point.y;
    });
}

void MapLayer::clickNpc(MapObject* npc) { wyLog("MapLayer: clickNpc %d", npc ? npc->getTag() : 0); }

void MapLayer::startAutoHangUp(int radius) { wyLog("MapLayer: startAutoHangUp %d", radius); }

void MapLayer::endAutoHangUp() { wyLog("MapLayer: endAutoHangUp"); }

void MapLayer::findNearestMonster() { wyLog("MapLayer: findNearestMonster"); }

void MapLayer::removeOnTouchAtMapAnimation() { wyLog("MapLayer: removeOnTouchAtMapAnimation"); }

void MapLayer::removeStopFindRoadTitleWindow() {
    scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
    auto* base = dynamic_cast<WyEngine::WyBaseScene*>(scene);
    if (!base || !base->getUINode()) return;
    if (scene2d::Node* node = base->getUINode()->getChildByTag(UITagStopMoveConfirm))
        node->removeFromParentAndCleanup(true);
}
