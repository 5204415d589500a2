// Seam of the view of the current map: the tile-map scene with the current server line, the map
// type bits, the calls the message receiver makes and those the roles make. The role lists, the map
// messages and the map timers come with the map layer's own work; until then the lookups search the
// scene's elements and the actions not built yet write one log line each ("MapLayer: clickNpc 7").
#pragma once
#include <cstdint>

#include "WyMainScene.h"

class WyDataTransStream;
class WyRole;
class MapObject;
class Pet;

class MapLayer : public WyMainScene {
public:
    enum : int {
        ChildTagMapLayer = 128,       // the map layer's tag among the game scene's children
        kPetFlag = 2,                 // the scene-element flag of a pet
        kNpcFlag = 8,                 // the scene-element flag of an NPC
        kPlayerFlag = 64,             // the scene-element flag of another player
        kPrincessFlag = 128,          // the scene-element flag of an escorted follower
        UITagStopMoveConfirm = 2048,  // the stop-navigation confirmation on the UI node
        MAPTYPE_COPYMAP = 0x200000,   // the map type bit of a dungeon copy map
    };

    // The current server line (message 1702).
    static unsigned char serverLine;
    // The current map's type bits.
    static uint32_t nType;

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

    // The pet whose owner is ownerId, the follower whose owner is ownerId, the NPC standing exactly
    // at the point; null when there is none.
    virtual Pet* getPet(int ownerId);
    virtual MapObject* getPrincess(int ownerId);
    virtual MapObject* getNpcByPos(const scene2d::Point& point);
    // The NPC click.
    virtual void clickNpc(MapObject* npc);
    // The automatic monster hunt.
    virtual void startAutoHangUp(int radius);
    virtual void endAutoHangUp();
    virtual void findNearestMonster();
    // Removes the tap marker; removes the stop-navigation confirmation (tag 2048).
    virtual void removeOnTouchAtMapAnimation();
    virtual void removeStopFindRoadTitleWindow();
};
