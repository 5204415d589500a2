// The view of the current map and the owner of everything standing on it: the tile-map scene with
// typed lists of the pets, players, NPCs and followers on it, the portals, the half-second update
// (map bar, portal check, far roles dropped), the tap that walks the hero, the monster hunt, the NPC
// click, and the map messages that put roles on the map and change them. The current map's identity
// lives in the statics.
#pragma once
#include <cstdint>
#include <vector>

#include "World/StringList.h"
#include "WyMainScene.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class WyDataTransStream;
class WyRole;
class WySceneElement;
class MapObject;
class Npc;
class Pet;
class Player;
namespace scene2d {
class Array;
}  // namespace scene2d

// A portal of message 1126: its id and whole cell.
struct _MAPPORTAL_ {
    uint8_t chgIndex = 0;
    uint8_t ux = 0;
    uint8_t uy = 0;
    WyString chgMapName;
};
using MAPPORTAL = _MAPPORTAL_;

// The radius of the automatic monster hunt in cells, 0 while it is off; shared by all map layers.
extern int m_radius;

class MapLayer : public WyMainScene, public StringListDelegate {
public:
    enum : int {
        ChildTagMapLayer = 128,  // the map layer's tag among the game scene's children
        kHeroFlag = 1,           // the scene-element flags
        kPetFlag = 2,
        kNpcFlag = 8,
        kPlayerFlag = 64,
        kPrincessFlag = 128,
        UITagStopMoveConfirm = 2048,  // the stop-navigation confirmation on the UI node
        UITagBattleLayer = 256,       // the battle layer on the UI node
        UITagRoleInfo = 2012,         // the role info window
        MAPTYPE_COPYMAP = 0x200000,   // the map type bit of a dungeon copy map
        kDropCells = 14,              // roles farther than this from the hero go
        kMonsterNearCells = 2,        // a monster this near in both axes asks for a battle
        kTapMarkerAnimation = 7520,   // description file and key of the tap marker
        kPortalAnimationGroup = 7490,
        kMaxHuntDraws = 10,  // random hunt targets drawn per search
        kActionChangeMap = 130,
        // Messages
        kMsgWalk = 1005,
        kMsgPlayer = 1014,
        kMsgUserAttrib = 1017,
        kMsgTeamWalk = 1038,
        kMsgMapPortal = 1126,
        kMsgEudemonInfo = 1127,
        kMsgActNpc = 1142,
        kMsgEquipPhoto = 1603,
        kMsgNpcInfo = 2030,
        kMsgTaskNpc = 2031,
        kMsgCastTime = 2405,
    };
    static constexpr float kUpdateInterval = 0.5f;

    // The current map, stored by the map message 1110 once its file has been started.
    static uint32_t idMap;
    static uint32_t idMapDoc;  // the map file is "map_<idMapDoc>"
    static uint32_t nType;
    static uint32_t nVersion;
    static uint8_t idMapArea;
    // The current server line (message 1702).
    static unsigned char serverLine;
    static uint32_t getCurMap() { return nType; }

    // Autoreleased; null when init fails.
    static MapLayer* create();
    // Makes the four lists, registers the map messages, then loads the stored settings.
    MapLayer();
    // Releases the lists and unregisters the messages.
    ~MapLayer() override;

    // Empties the map of every element, then loads the file.
    bool launchMap(const char* name) override;
    void didFinishLaunching() override;
    void didLaunchingError(const char* text) override;
    void onTouchAtMap(const scene2d::Point& mapPoint) override;
    void addElement(WySceneElement* element) override;
    // Files pets, players, NPCs and followers into their list by flag.
    void addElement(WySceneElement* element, int tag) override;
    void removeElement(WySceneElement* element) override;
    void removeElementWithTag(int tag) override;
    void removeAllElements() override;

    scene2d::Array* getArrayOfPet() const { return m_pPets.get(); }
    scene2d::Array* getArrayOfPlayer() const { return m_pPlayers.get(); }
    scene2d::Array* getArrayOfNpc() const { return m_pNpcs.get(); }
    scene2d::Array* getArrayOfPrincess() const { return m_pPrincesses.get(); }
    const std::vector<_MAPPORTAL_>& getPortals() const { return switchPointsList; }
    // The tap marker, null while none is shown.
    MapObject* getTapMarker() const { return m_pTapMarker; }

    // No player menu opens on the map: nothing happens.
    void onStringListSelected(StringList* list, int index, const char* text) override;

    // Lookups, from the last of their list to the first; null when none matches.
    virtual Player* getPlayer(uint32_t roleId);
    virtual Pet* getPet(int ownerId);
    virtual Npc* getNpc(int npcId);
    virtual MapObject* getPrincess(int ownerId);
    virtual MapObject* getNpcByPos(const scene2d::Point& point);

    // The role leaves with its pet and its follower.
    virtual void leaveMap(uint32_t roleId);
    virtual void callBackEudemon(int ownerId);
    void showPlayer();
    void shieldPlayer();

    // The monster hunt.
    virtual void startAutoHangUp(int radius);
    virtual void endAutoHangUp();
    virtual void findNearestMonster();

    // Ready for the next map: walk report and update stopped, windows closed, loading window shown.
    virtual void readySwitchMap();
    // The portal check of the update.
    void switchMap();
    void upDate(float dt);
    // The click selector of NPC elements: the dialogue's title, then 2405 for the talking types.
    virtual void clickNpc(MapObject* npc);
    void clickNpcElement(scene2d::Ref* npc);
    void clickPet(scene2d::Ref* pet);
    void clickPlayer(scene2d::Ref* player);
    // The OK of the stop-navigation confirmation.
    void stopAutoFindRoad(scene2d::Node* node);
    virtual void removeOnTouchAtMapAnimation();
    virtual void removeStopFindRoadTitleWindow();

    // The portals of the last 1126, in arrival order (scripts read and replace it).
    std::vector<_MAPPORTAL_> switchPointsList;
    // The player a script picked; not retained (scripts read it only while the player is on the map).
    Player* m_curClickPlayer = nullptr;

    // The map messages.
    void processNpcInfo(WyDataTransStream* stream);
    void processTaskNpc(WyDataTransStream* stream);
    void processPlayer(WyDataTransStream* stream);
    void processUserAttriCmd(WyDataTransStream* stream);
    void processWalkCmd(WyDataTransStream* stream);
    void processMapPortalCmd(WyDataTransStream* stream);
    void processTeamWalk(WyDataTransStream* stream);
    void processUpdataNpcInfo(WyDataTransStream* stream);
    void processEquipPhoto(WyDataTransStream* stream);
    void processPetInfoCmd(WyDataTransStream* stream);
    // Called by other message handlers with their stream.
    void updateSynName(WyDataTransStream* stream);
    virtual void onMsgHeroAttriueInfo(WyDataTransStream* stream);
    virtual void onMsgHeroBaseInfo(WyDataTransStream* stream);
    void showPet(WyDataTransStream* stream);

private:
    scene2d::Array* arrayOfFlag(int flag) const;
    void unfile(WySceneElement* element);
    // True while the hero follows a team leader (member, not leader, not away).
    static bool heroFollows();
    static bool inBattle();
    // Farther than the drop distance from the hero's last reported point, in cells.
    bool isFar(const scene2d::Point& point) const;
    // Grades above 2 show the strength mark, the others remove it.
    static void showStrength(MapObject* role, int grade);

    scene2d::RefPtr<scene2d::Array> m_pPets;
    scene2d::RefPtr<scene2d::Array> m_pPlayers;
    scene2d::RefPtr<scene2d::Array> m_pNpcs;
    scene2d::RefPtr<scene2d::Array> m_pPrincesses;
    MapObject* m_pTapMarker = nullptr;  // an element of the map while set
};
