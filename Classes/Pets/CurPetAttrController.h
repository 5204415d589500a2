// The pet attribute window (tag and file 1013): one pet's figure, name, attributes, description and
// strengthen state with its cool-down bar; renames, releases, shows or recalls the pet and asks for
// its cultivation, fight attributes, talents, strengthen attributes and magic fruit view.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyNode;
}

class CurPetAttrController : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 1013,
        kRenamePanel = 101,      // file 1013/101
        kFightPanel = 102,       // file 1013/102
        kStrengthenPart = 1044,  // part 1044 of file 1040
        kStrengthenFile = 1040,
        kCultivateButton = 1,
        kFightAttrButton = 2,
        kTalentButton = 3,
        kMagicFruitButton = 4,
        kHiddenFive = 5,
        kHiddenSix = 6,
        kRenameButton = 7,
        kReleaseButton = 8,
        kViewButton = 9,
        kDetailPanel = 10,
        kStrengthenPanel = 13,
        kPhantomButton = 40,
        kPanelText = 1,   // the text node of the fight panel and of the strengthen window
        kRenameEdit = 1,  // in the rename panel
        kRenameSure = 2,
        kFigureTag = 100,
        kBarTag = 1,
        kFigureY = 20,
        kBarMaximum = 60,
        kPetMessage = 1130,
        kMagicFruitMessage = 1181,
        kStrengthenAction = 104,
        kSpeedUpAction = 105,
        kStrengthenAttrAction = 106,
    };
    static constexpr float kTimerInterval = 1.0f;
    static constexpr float kStartPosition = 60.0f;

    ~CurPetAttrController() override;

    // Builds the window and asks for the detail attributes; false when the window, a button or a
    // panel is missing.
    bool init(uint32_t petId);
    using WyEngine::WyWindowController::init;
    // The end of the push asks for the strengthen state.
    void onPushEnded() override;

    // Answers of 1130 from the pet system.
    void fillPetDetailInfo(WyDataTransStream* stream);
    void fillPetFightInfo(WyDataTransStream* stream);
    void fillPetStrengthCDInfo(WyDataTransStream* stream);
    void fillPetStrengthInfo(WyDataTransStream* stream);
    void changeName();
    void refreshLookface();
    void setPetViewStatus();

    // The 1.0 s strengthen timer.
    void update(float dt) override;

    void onClickAttrBtn(scene2d::Node* button);
    void onClickFightAttrBtn(scene2d::Node* button);
    void onClickTalentBtn(scene2d::Node* button);
    void onClickChangeNameBtn(scene2d::Node* button);
    void onClickFreeLiveBtn(scene2d::Node* button);
    void onClickViewBtn(scene2d::Node* button);
    void onMagicFruitBtnClicked(scene2d::Node* button);
    void onClickPhantom(scene2d::Node* button);
    void onClickStrengthenInfoBtn(scene2d::Node* button);
    void onClickStrengthenBtn(scene2d::Node* button);
    void onClickCDBtn(scene2d::Node* button);
    void onClickSureBtn(scene2d::Node* button);

    uint32_t getPetId() const { return m_petId; }
    bool isTimerRunning() const { return m_timerFlag != 0; }
    float getProgressPosition() const { return m_progressPos; }
    int getStrengthenLevel() const { return m_strengthenLevel; }

private:
    WyEngine::WyNode* node(const char* path) const;
    void stopTimer();
    void sendWithZero(int16_t action);

    uint32_t m_petId = 0;
    uint8_t m_timerFlag = 0;
    float m_progressPos = kStartPosition;
    float m_progressStep = 0;
    int32_t m_strengthenLevel = 0;
};
