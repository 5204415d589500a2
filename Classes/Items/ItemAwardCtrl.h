// The box window (factory tag 4514, window tag 4977), built in code: a treasure box lets the player
// pick one of several closed boxes and then reveals what each held; a gift box either opens on one
// button or lets the player choose one of its items.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Items/ItemServiceRecords.h"

class WyDataTransStream;
namespace WyEngine {
class WyButton;
class WyWindow;
}  // namespace WyEngine

class ItemAwardCtrl : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4977,
        kAwardMessage = 1148,
        kPickSubCode = 4,  // [u8 0][u32 box]
        kGiftSubCode = 6,  // [u32 box][u32 chosen type, 0 for none]
        kPromptLabel = 200,
        kExtraLabel = 300,
        kOpenButton = 1,     // the gift button of a box that simply opens
        kConfirmButton = 2,  // the gift button of a box to choose from
        kDarkNode = 10,      // over the picked box or the chosen gift
        kPerRow = 5,
        kWideDeviceType = 3,
    };
    static constexpr float kTitleFontSize = 15;
    static constexpr float kTextFontSize = 12;
    static constexpr float kChooseMessageSeconds = 3;

    ~ItemAwardCtrl() override;

    // Read the record and build the window; false, building nothing, when the record is cut short.
    bool initTreasureBox(WyDataTransStream* stream, uint32_t itemId);
    bool initGiftBox(WyDataTransStream* stream, uint32_t itemId);
    void setBtnInvisible();
    // Reveals the boxes once the server names the awarded item type.
    void showResult(int result);
    void endWindow();

    void onClickTreasureBoxItem(scene2d::Node* button);
    void onClickMustGetItem(scene2d::Node* button);
    void onClickGiftBoxItem(scene2d::Node* button);
    void onClickGiftBoxButton(scene2d::Node* button);

    const std::vector<WyEngine::WyButton*>& getBoxes() const { return m_boxes; }
    const std::vector<WyEngine::WyButton*>& getCells() const { return m_cells; }
    WyEngine::WyButton* getGiftButton() const { return m_pGiftButton; }
    uint32_t getChosenGift() const { return chosenGift; }
    int getPickedBox() const { return pickedBox; }

private:
    WyEngine::WyWindow* makeFrame(float width, float height, const char* titleKey);
    WyEngine::WyButton* makeCell(int column, int row, float top, float offset);
    void showEntry(WyEngine::WyButton* cell, const AwardEntry& entry);
    void darken(WyEngine::WyButton* cell);

    uint32_t giftBoxItemId = 0;
    uint32_t treasureBoxItemId = 0;
    uint32_t chosenGift = 0;
    int pickedBox = -1;
    std::unique_ptr<Drop_Item_Name_Bag> treasureBox;
    std::unique_ptr<GiftBoxRecord> giftBox;
    // Children of the window, which the controller keeps.
    std::vector<WyEngine::WyButton*> m_boxes;
    std::vector<WyEngine::WyButton*> m_cells;
    WyEngine::WyButton* m_pGiftButton = nullptr;
    WyEngine::WyButton* m_pChosenCell = nullptr;
};
