// The hero's pets and mounts and the pet protocol: the roster that 1127 records fill, every pet
// request of 1130, the dispatch of each 1130 answer to the open pet window, the attribute changes
// of 1134, the hero's pet beside him on the map and the card of another player's pet.
#pragma once
#include <cstdint>
#include <vector>

#include "World/GameSingleton.h"
#include "scene2d/RefPtr.h"

class Pet;
class WyDataTransStream;
namespace WyEngine {
class WyNode;
}

class PetSystem : public GameSingleton<PetSystem> {
public:
    enum : int {
        _MSG_EUDEMON = 1130,
        _MSG_EUDEMONATTRIB = 1134,
        _MSG_SHOP = 1033,
        kPetListWindowTag = 3910,
        kCurrentPetWindowTag = 1012,
        kPetAttrWindowTag = 1013,
        kStrengthenWindowTag = 1040,  // its part 1044 is the strengthen attributes
        kPetCardWindowTag = 4650,
        kCultivationWindowTag = 4027,
        kChatInfoViewTag = 4750,
        kBatchWashWindowTag = 1015,
        kDoubleTalentWindowTag = 1704,
        kPetCardFigureNode = 1,
        kPetCardTextNode = 2,
        kPetCardFightButton = 3,
        kPetCardFigureY = 30,
        kPetElementFlag = 2,  // the map element flag of pets
        kMountType = 1,
        kLuaKeyChangeInfo = 26,    // action 100
        kLuaKeyChangeDetail = 27,  // action 102
    };
    // Attribute codes of 1134.
    enum : uint32_t {
        kAttrLookface = 1,
        kAttrViewFlag = 7,
        kAttrLife = 15,
        kAttrMana = 16,
    };

    PetSystem();
    ~PetSystem() override;

    // 1127 action 1: a pet of the hero's added or updated (other owners change nothing).
    virtual void onMsgAddPet(WyDataTransStream* stream);
    // 1127 action 50: a pet's look and equipment rebuilt.
    virtual void onMsgLookface(WyDataTransStream* stream);
    // After a look change: the open attribute and pet list windows show the new look.
    virtual void refresh();
    // The first pet whose view flag is 1 beside the hero on a loaded map.
    virtual void showPet();
    // The pet list window pushed and the battle positions asked for, unless it is open.
    virtual void showPetListWnd();
    // One map pet per owner: nothing when the map already shows the owner's pet.
    void showHeroPet(Pet* pet);
    void updataPetViewFlag(uint32_t flag, Pet* pet);
    void cleanupPet();

    // Handlers of 1130 and 1134, given the stream after the id.
    void processPetEudemon(WyDataTransStream* stream);
    void processPetEudemonAttrib(WyDataTransStream* stream);
    // The card's fight-attribute button: action 95 with the pet id it carries.
    void onPetFightAttrBtnClick(scene2d::Node* button);

    // Lookups; the id lookups, drop, rename and attribute changes see the pet list only.
    Pet* getPetById(int id) const;
    Pet* getHorseById(int id) const;
    int getPetByIndexById(unsigned id) const;
    int getHorseIndexById(unsigned id) const;
    // The pet at that place of the pet list (mounts not counted), null out of range.
    Pet* getPetByIndex(int index) const;
    Pet* getEudemonWithPos(int index) const { return getPetByIndex(index); }
    Pet* getHorseByIndex(int index) const;
    int getEudemonVecSize() const { return static_cast<int>(m_pets.size()); }
    int getHorseVecSize() const { return static_cast<int>(m_horses.size()); }

    // Requests of 1130 (pet ids as 32-bit fields).
    void sendFreeLiveInfo(uint32_t id);
    void sendChangeNameInfo(uint32_t id, const char* name);
    void sendViewSetFlag(uint32_t id, uint8_t flag);
    void sendPetBattlePosAdd(uint32_t id, uint8_t position);
    void sendPetBattlePosDel(uint8_t position);
    void queryGrownRequest(uint32_t id);
    void sendPromoteGrownRequest(uint32_t id);
    void queryBaseAttrRequest(uint32_t id);
    void queryQualRequest(uint32_t id, uint8_t b);
    void promoteQualRequest(uint32_t id, uint8_t b, uint8_t c);
    void sendPetEvolutionWnd(uint32_t id);
    void sendPetAffirmEvolutionInfo(uint32_t id);
    void sendRequestPetWashWnd(uint32_t id);
    void sendWashAffirmInfo(uint32_t id);
    void sendRequestBatchWashWnd(uint32_t id);
    void sendBatchWashAffirmInfo(uint32_t id);
    void sendRemodeBatchUse(uint32_t id, uint8_t index);
    void sendRequestPetDoubleTalentWnd(uint32_t id);
    void sendTalentSwitchOK(uint32_t id);
    void sendSecondTalentOpen(uint32_t id);
    void sendRequestFightAttr(uint32_t id);
    void sendRequestDetailAttr(uint32_t id);
    void sendRequestPetStrengthenInfo(uint32_t id);
    // 1033 {u16 7, u32 item type, u16 amount}.
    void sendPurchaseRequest(uint32_t itemType, uint16_t amount);

private:
    void onMsgDropEud(WyDataTransStream* stream);
    void onMsgChangeName(WyDataTransStream* stream);
    // 89 and 92: the window filled when open, else made, filled, then pushed.
    void onMsgBatchWash(WyDataTransStream* stream);
    void onMsgDoubleTalent(WyDataTransStream* stream);
    void onMsgChangePetAttr(uint32_t code, uint32_t value, Pet* pet);
    void showOtherPetCard(WyDataTransStream* stream);
    // 82: the cultivation window, made and pushed when it is not open, fills from the answer.
    void showCultivationWindow(WyDataTransStream* stream);
    void showFightAttr(WyDataTransStream* stream);
    void refreshOpenPetList();

    std::vector<scene2d::RefPtr<Pet>> m_pets;
    std::vector<scene2d::RefPtr<Pet>> m_horses;
};
