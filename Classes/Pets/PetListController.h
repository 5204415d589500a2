// The pet list window (tag and file 3910): the three battle positions with their pets, the pets on
// standby, the offers to open positions 2 and 3, and the way to the current-pet window; while the
// chat window is open a chosen pet becomes a link in the chat input instead.
#pragma once
#include <cstdint>

#include "Game/src/WyListBox.h"
#include "Game/src/WyWindowController.h"
#include "scene2d/RefPtr.h"

class Pet;
class WyDataTransStream;
namespace WyEngine {
class WyButton;
}

class PetListController : public WyEngine::WyWindowController, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kWindowTag = 3910,
        kContentPart = 2,       // file 3910/2, the content
        kStandbyRowPart = 100,  // file 3910/100, one standby row
        kContentX = 4,
        kContentY = 4,
        kFirstPositionButton = 4,  // "4", "5", "6": positions 1, 2, 3
        kPositionLabelOffset = 6,  // "10", "11", "12" inside them
        kNameLabelOffset = 16,     // "20", "21", "22": the button's tag + 16
        kFigureTag = 100,
        kOpenButtonStep = 100,  // open buttons 200 on "5", 300 on "6"
        kStandbyList = 8,
        kRowHidden = 1,
        kRowName = 2,
        kRowLevel = 3,
        kFigureY = 20,
        kCurrentPetWindowTag = 1012,
        kPetAttrWindowTag = 1013,
        kPetMessage = 1130,
        kOpenPositionAction = 97,
        kGuideFirst = 3,
        kGuideLast = 6,
    };

    ~PetListController() override;

    // Builds the window and fills it; false without the window, the content, a position button or
    // a section label.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    void loadPetAndSetPlace();
    void clearAllPetNode();
    // Refills, then closes the attribute and current-pet windows.
    void refreshPetList();
    // 1130 action 98: {u8 open count, u8 position-2 flag, u8 position-3 flag}.
    void setBattlePosQuery(WyDataTransStream* stream);
    // The chosen pet's name, re-read after a rename.
    void changeName();
    uint8_t getBattlePosNum() const { return m_openCount; }
    void setPetStatus(unsigned) {}

    void onClickBattlePetBtn(scene2d::Node* button);
    void onClickBattlePosOpenBtn(scene2d::Node* button);
    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned) override {}
    void addPetToWyButton(Pet* pet, WyEngine::WyButton* button);

    WyEngine::WyNode* getContent() const { return m_pContent.get(); }
    uint32_t getChosenPetId() const { return m_chosenPetId; }
    WyEngine::WyNode* getChosenNode() const { return m_pChosen.get(); }

private:
    WyEngine::WyNode* node(int tag) const;
    WyEngine::WyListBox* standbyList() const;
    // True when the pet became a chat link (the window then closes).
    bool pickForChat(Pet* pet);
    void addOpenButton(WyEngine::WyNode* position, int tag);

    scene2d::RefPtr<WyEngine::WyNode> m_pContent;
    scene2d::RefPtr<WyEngine::WyNode> m_pChosen;
    uint32_t m_chosenPetId = 0;
    uint8_t m_openCount = 0;
};
