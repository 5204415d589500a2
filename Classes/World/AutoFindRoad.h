// The route follower: walks the hero along the waypoints the server computes across maps (1145),
// drops each point when the hero arrives, lets the portal check carry the hero to the next map and
// goes on after each load; at a point where an NPC stands the hero's walk end clicks it. It also
// keeps the current map's NPC directory (1141) that window 4888 lists.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyListBox.h"
#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;

// One waypoint: the next target comes first.
struct RoutePoint {
    int32_t idMap = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t askAgain = 0;  // 1: on arrival ask the server for a fresh route to the final point
};

// One entry of message 1141.
struct NpcFindRoadEntry {
    int32_t id = 0;
    WyString name;  // " " when the message has none
    uint8_t reserve1 = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t mode = 0;
    int32_t reserve2 = 0;
    int32_t idMap = 0;  // 0: the current map
    WyString description;
};

class AutoFindRoad : public GameSingleton<AutoFindRoad>, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kMsgAutoFindRoad = 1145,  // _MSG_AUTOFINDROAD
        kMsgMapFindRoad = 1141,   // _MSG_MAPFINDROAD
        kActionRoute = 2,         // the only 1145 answer handled
        kAskTarget = 0,           // 1145 requests
        kAskNpc = 1,
        kDirectoryWindow = 4888,
        kRowWindow = 2001,  // a directory row: file 2001/109
        kRowFile = 109,
        kRowName = 1,  // nodes of a row
        kRowDescription = 2,
        kGuideStep = 10,  // the tutorial step that points at the drug seller
    };
    static constexpr const char* kListPath = "10-108-6";  // the list inside window 4888
    static constexpr const char* kRowImage = "img/missionNormalBar.png";
    static constexpr const char* kGuideName = "yaopinshangren";
    static constexpr const char* kNearLog = "--------------------isNearNpc------------------------------------";

    // Registers 1145 and 1141.
    AutoFindRoad();
    // Empties both lists, unregisters, and leaves a directory list that still names it.
    ~AutoFindRoad() override;

    void processAutoFindRoad(WyDataTransStream* stream);
    void processFindRoadCmd(WyDataTransStream* stream);
    // Asks for a route to the NPC.
    void findRoadByNpcId(int npcId);
    // Continues along the route.
    virtual void autoFindRoadCtrl();
    // Called at every end of a hero walk: drops the reached point, or asks again at an ask-again point.
    virtual void destroyCurRoad();
    virtual void destroyAllRoad();
    virtual void interruptFindRoad();
    virtual void reStartFindRoad();
    // The hero walks towards exactly one of the route's points.
    virtual bool isFindRoading();
    virtual void clearNpcFindRoad();
    // Fills the open directory window.
    virtual void loadNpcFindRoadInfo();
    void mapFindRoadInit();
    // Closes the windows a route leaves behind.
    void removeCurWnd();

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;

    const std::vector<RoutePoint>& getRoute() const { return m_route; }
    const std::vector<NpcFindRoadEntry>& getDirectory() const { return m_directory; }
    bool isInterrupted() const { return m_bInterrupted; }
    uint8_t getMode() const { return m_mode; }

private:
    static void askRoute(int32_t map, uint8_t x, uint8_t y);
    WyEngine::WyListBox* directoryList() const;

    std::vector<RoutePoint> m_route;
    std::vector<NpcFindRoadEntry> m_directory;
    uint8_t m_mode = 1;
    bool m_bInterrupted = false;
};
