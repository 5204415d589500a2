// Seam of the view of the current map: the tile-map scene with the current server line and the
// calls the message receiver makes. The role lists, the map messages and the map timers come with
// the map layer's own work.
#pragma once
#include <cstdint>

#include "WyMainScene.h"

class WyDataTransStream;
class WyRole;

class MapLayer : public WyMainScene {
public:
    enum : int {
        ChildTagMapLayer = 128,  // the map layer's tag among the game scene's children
        kPlayerFlag = 64,        // the scene-element flag of another player
    };

    // The current server line (message 1702).
    static unsigned char serverLine;

    // Autoreleased; null when init fails.
    static MapLayer* create();

    // 1006 sub-code 21: the role window's base information; 22: its attributes and equipment.
    virtual void onMsgHeroAttriueInfo(WyDataTransStream* stream);
    virtual void onMsgHeroBaseInfo(WyDataTransStream* stream);
    // 1010: the pet of that owner goes; the map switch is ready; the role leaves the map.
    virtual void callBackEudemon(int ownerId);
    virtual void readySwitchMap();
    virtual void leaveMap(uint32_t roleId);
    // The other player with that role id on the map, or null.
    virtual WyRole* getPlayer(uint32_t roleId);
};
