#include "World/MapInfoNode.h"

#include <string>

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
    setContentSize(scene2d::Size(kWidth, kHeight));
    return true;
}

void MapInfoNode::setMapInfo(const char* text) { m_record.note(std::string("setMapInfo ") + (text ? text : "")); }

void MapInfoNode::setPos(int x, int y) { m_record.note("setPos " + std::to_string(x) + "," + std::to_string(y)); }
