// Stand-in of the map-information bar: a node of the bar's size that records the map name and the
// hero cell it is given. The bar button, its labels and the map script come with the bar's own work.
#pragma once
#include "Game/src/WyNode.h"
#include "World/CallRecord.h"

class MapInfoNode : public WyEngine::WyNode {
public:
    static constexpr float kWidth = 100, kHeight = 30;  // engine points

    // Autoreleased and initialised; null when init fails.
    static MapInfoNode* mapInfoNode();
    bool init() override;

    // "setMapInfo <text>"; "setPos <x>,<y>".
    virtual void setMapInfo(const char* text);
    virtual void setPos(int x, int y);

    const CallRecord& record() const { return m_record; }

private:
    CallRecord m_record;
};
