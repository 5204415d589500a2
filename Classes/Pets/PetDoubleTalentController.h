// The double talent window (tag and file 1704): a pet's two talents side by side with their values
// and percentage bars, which one is in use, whether the second is still locked, and a countdown.
// Switching sends 93 (then 87 so the remodel tab follows); opening the locked talent sends 94.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"
#include "WyString.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyButton;
class WyNode;
}  // namespace WyEngine

// One talent: three values, three percentages and its state.
struct __EudPointInfo2__ {
    uint32_t uAttack = 0;
    uint32_t uDefence = 0;
    uint32_t uPhysique = 0;
    uint8_t ucAttackPercent = 0;
    uint8_t ucDefencePercent = 0;
    uint8_t ucPhysiquePercent = 0;
    uint8_t ucState = 0;  // 0 available, 1 in use, 2 locked
};

// 1130 action 92: the pet, the countdown, the opening price, exactly two talents and the markup.
struct __EudTalentSwitch__ {
    static constexpr int kTalents = 2;
    uint32_t idEudemon = 0;
    uint32_t uCountDown = 0;
    uint32_t uPrice = 0;
    __EudPointInfo2__ talents[kTalents];
    WyString strText;

    bool failed = false;

    explicit __EudTalentSwitch__(WyDataTransStream* stream);
};

// The price a locked talent's button carries.
#pragma pack(push, 1)
struct PetTalentPriceContent {
    uint32_t uPrice = 0;
};
#pragma pack(pop)

class PetDoubleTalentController : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 1704,
        kCountDownNode = 1,  // holds the countdown
        kPanel = 50,
        kFirstButton = 12,  // use, or open when locked
        kSecondButton = 13,
        kExplanation = 501,  // markup text
        kBarWidth = 70,
        kBarY = -20,  // the bar under its value label
        kCountDownFont = 18,
        kCountDownMode = 2,  // HH:MM:SS
        kAttackIcon = 8500,
        kDefenceIcon = 8502,
        kPhysiqueIcon = 8501,
    };
    enum : uint8_t {
        kStateAvailable = 0,
        kStateInUse = 1,
        kStateLocked = 2,
    };
    // The longest countdown the two-digit hours show (99:59:59).
    static constexpr uint32_t kLongestCountDown = 99 * 3600 + 59 * 60 + 59;

    ~PetDoubleTalentController() override;

    // False when the window file or a required node is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    // Answer 92; a record cut short changes nothing (false).
    bool fillDoubleTalent(WyDataTransStream* stream);

    void onClickUseBtn(scene2d::Node* button);
    void onClickUseSecondTalentBtn(scene2d::Node* confirmation);
    void onClickOpenTalentBtn(scene2d::Node* button);
    void onClickAffirmOpen(scene2d::Node* confirmation);

    uint32_t getPetId() const { return m_petId; }
    // The value label paths of a talent (0 or 1) and attribute (0 attack, 1 defence, 2 physique).
    static WyString valueLabelPath(int talent, int attribute);

private:
    WyEngine::WyNode* node(const char* path) const;
    void showTalent(int talent, const __EudPointInfo2__& info, uint32_t price);

    uint32_t m_petId = 0;
};
