#include "Scenes/MapLayer.h"

#include "WyRole.h"

unsigned char MapLayer::serverLine = 0;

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
