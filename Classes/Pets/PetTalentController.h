// The pet talent window (tag and file 4500): the magic a pet can learn and its six active slots.
// The skill system sends the requests and hands every 1103 answer here; the window itself asks
// to open a slot (sub-code 27) and to add skill points (28).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Items/ItemInfoUI.h"
#include "Skills/SkillRecords.h"
#include "WyString.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyButton;
class WyTableBox;
}  // namespace WyEngine

// One active slot of 1103 sub-code 18.
struct _stEudMagicActiveInfo_ {
    uint32_t idMagic = 0;  // 0: empty slot
    WyString name;
    uint32_t icon = 0;
    uint16_t level = 0;
    WyString text;  // the tip of a locked slot
};

// 1103 sub-code 18: the open slot count, exactly six slots, and the pet.
struct _stEudActiveMagicList_ {
    static constexpr int kSlots = 6;
    uint8_t openCount = 0;
    _stEudMagicActiveInfo_ slots[kSlots];
    WyString reserve1;
    uint32_t idEudemon = 0;
    WyString reserve2;

    bool failed = false;

    explicit _stEudActiveMagicList_(WyDataTransStream* stream);
};

// The {magic id, state} a magic or slot button carries.
#pragma pack(push, 1)
struct PetMagicButtonContent {
    uint32_t idMagic = 0;
    uint8_t state = 0;  // learnable: 0 not learned, 2 in use, 3 learned; slot: 0 empty or locked, 1 holds one
    uint8_t unused[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(PetMagicButtonContent) == 8, "a magic button carries 8 bytes");

class PetTalentController : public WyEngine::WyWindowController, public ItemInfoUIDelegate {
public:
    enum : int {
        kWindowTag = 4500,
        kActiveTable = 2,
        kLearnTable = 6,
        kTalentButton = 1,
        kStudyButton = 8,
        kPointsText = 9,
        kAddPointsButton = 10,
        kLearnCell = 101,
        kSlotCell = 102,
        kImageTag = 1,
        kBadgeTag = 2,
        kShadeTag = 1,
        kMagicMessage = 1103,
        kOpenSlotCode = 27,
        kAddPointsCode = 28,
        kItemInfoTag = 3350,
        kFullSlots = 5,  // with five open slots an empty one asks to open the sixth
    };
    enum : uint8_t {
        kStateNone = 0,
        kStateSlotFilled = 1,
        kStateInUse = 2,
        kStateLearned = 3,
    };

    ~PetTalentController() override;

    // False when the study or the talent button is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    // Answers of 1103 from the skill system.
    void loadMagicList(const _stEudMagicList_* list);
    void loadActiveMagicList(WyDataTransStream* stream);
    void loadAddMagicInfo(WyDataTransStream* stream);
    void showRealizationSucess(int32_t id);
    void showUnRealization(int32_t newId, int32_t oldId);
    void showUseMagic(int32_t id, uint8_t slot);
    void showUnUseMagic(int32_t id);
    void updateMagicTypeId(int32_t magicId, int32_t typeId);
    void showMagiDetail(const _stEudMagicDetailInfo_& detail);
    void showTalentDetail(const _stEudTalentDetailInfo_& detail);

    void onMagicStudyBtnClick(scene2d::Node* button);
    void onTalentBtnClick(scene2d::Node* button);
    void onMagicBtnClick(scene2d::Node* button);
    void onAddMagicBtnClick(scene2d::Node* button);
    void onMenuBtnClick(uint32_t id, int index, WyString text) override;
    using ItemInfoUIDelegate::onMenuBtnClick;

    uint8_t getOpenSlotCount() const { return m_openCount; }
    uint32_t getPetId() const { return m_petId; }
    const std::vector<_stEudMagicInfo_>& learnable() const { return m_learnable; }
    const _stEudActiveMagicList_* activeList() const { return m_pActive.get(); }
    WyEngine::WyButton* learnButton(int index) const;
    WyEngine::WyButton* slotButton(int index) const;

private:
    WyEngine::WyTableBox* table(int tag) const;
    int learnableIndexOf(int32_t id) const;
    void showItemInfo(uint32_t id, uint32_t icon, const WyString& name, const std::vector<WyString>& menu,
                      const WyString& description);

    std::unique_ptr<_stEudActiveMagicList_> m_pActive;
    std::vector<_stEudMagicInfo_> m_learnable;  // at most the list's count
    uint8_t m_openCount = 0;
    uint32_t m_petId = 0;
};
