// Escort: the escort objects that walk with their escorter on the map (message 1703), the escort
// requests on the quest message 1403 and the escort attack on the battle message 1158. Made by
// the game singletons, purged by finalization.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "World/GameSingleton.h"

class MapObject;
class Player;
class WyDataTransStream;

// One escort object on the map (1703 action 1).
struct _stGrilInfo_ {
    uint32_t idEscorter = 0;  // the role that escorts
    uint32_t idObject = 0;
    uint32_t look = 0;
    std::string name;
    uint32_t carried = 0;
    std::map<uint8_t, int32_t> equipment;  // slot to item; a repeated slot keeps the later item
    bool failed = false;

    explicit _stGrilInfo_(WyDataTransStream* stream);
};

// The equipment pairs of an escort record: a count byte, then (u8 slot, i32 item) pairs.
std::map<uint8_t, int32_t> readEscortEquipment(WyDataTransStream* stream);

class EscortMessageProcessor : public GameSingleton<EscortMessageProcessor> {
public:
    enum : int {
        kMsgGrilInfo = 1703,
        kMsgActQuest = 1403,
        kMsgBattle = 1158,
        kEscortWindowTag = 4400,
        kActionAdd = 1,
        kActionRemove = 2,
        kCodeOpen = 35,
        kCodeRefresh = 36,
        kCodeAccept = 37,
        kBattleAction = 5,
        kRefreshOrdinary = 0,
        kRefreshVip = 1,
    };

    // Registers 1703.
    EscortMessageProcessor();
    ~EscortMessageProcessor() override;

    // 1403 {i16 35}, then the busy indicator.
    void openEscorUI();
    // 1403 {i16 36, u8 kind}, then the busy indicator.
    void reFushEscortQuest(uint8_t kind);
    // 1403 {i16 37, u32 quest id}, then the busy indicator.
    void acceptEscortQuest(uint32_t idQuest);
    // 1158 {u16 5, u8 kind, i32 hero id, u32 target id}, without the busy indicator.
    void escortBattle(uint8_t kind, uint32_t target);

    // The 1703 handler: action 1 adds an escort object, 2 removes an escorter's.
    void escortObjMsg(WyDataTransStream* stream);
    // The escort object of a record beside its escorter. Only the hero's own object closes the
    // escort window and the busy indicator; a second object for one escorter is dropped.
    void addEscortObj(const _stGrilInfo_& info);
    // The hero for its own id, otherwise the player of that id on the map; null without a map.
    Player* getEscorter(uint32_t idRole);

private:
    void removeEscortObj(int32_t idEscorter);
};
