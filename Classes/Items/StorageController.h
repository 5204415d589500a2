// The storage window (tag 4900): the player's bag grid beside the storage pages. Items move one
// stack at a time, through an amount chooser (file 4999) for stacks; the storage can be tidied and
// extended. Every move is an item action that the item control sends and answers.
#pragma once
#include <cstdint>

#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "Items/BagNode.h"
#include "Items/ItemInfoUI.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyEdit;
class WyTableBox;
}  // namespace WyEngine

class StorageController : public WyEngine::WyWindowController, public BagNodeDelegate, public ItemInfoUIDelegate {
public:
    enum : int {
        kWindowTag = 4900,
        kGridHolder = 1,
        kStorageBox = 2,
        kTidyButton = 3,
        kExtendButton = 4,
        kCellFile = 101,  // a storage cell's part, and the tag of its item holder
        kItemTag = 1,     // the item image in a holder
        kGridPages = 5,
        kInfoWindowTag = 3350,
        kMaxPages = 100,  // a larger capacity is clamped to this many pages
        // The amount chooser, file 4999, and its nodes.
        kChooserFile = 4999,
        kAmountEdit = 1,
        kAddFive = 2,
        kAddTen = 3,
        kAddFifty = 4,
        kConfirm = 5,
        kCancel = 6,
    };

    ~StorageController() override;

    // Loads file 4900 with its bag grid; false without the file or one of its nodes.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    // Storage items into the cells of their grid index, every cell emptied first.
    void loadStorageItems();
    void clearStorageItems();
    void refreshStorageItems();
    // Pages for the capacity, hiding the last page's cells beyond it.
    void setStorageCapacity(int capacity);

    void onBagNodeTouch(WyEngine::WyButton* button, ItemEx* item, int index) override;
    void onFuntionRightBtnClick(scene2d::Node* node) override;
    void onMenuBtnClick(ItemEx* item, int index, WyString text) override;
    using ItemInfoUIDelegate::onMenuBtnClick;
    void onStorageNodeClick(scene2d::Node* button);
    void onClearUpBtnClick(scene2d::Node* button);
    void onDilatationBtnClick(scene2d::Node* button);

    void chooseNumWnd();
    void addOperator(scene2d::Node* button);

    WyEngine::WyTableBox* getStorageBox() const { return storageBox; }
    BagNode* getBagGrid() const { return bagGrid.get(); }
    WyEngine::WyNode* getChooser() const { return chooser.get(); }
    WyEngine::WyEdit* getAmountEdit() const { return amountEdit; }
    // The storage item a cell shows, looked up now; null for an empty cell.
    ItemEx* storageItemInCell(int index) const;
    bool getIsSave() const { return isSave; }

private:
    void sendMove(int amount);
    void closeChooser();
    void openInfo(ItemEx* item, const char* key);

    WyEngine::WyTableBox* storageBox = nullptr;  // part of the window
    scene2d::RefPtr<BagNode> bagGrid;
    scene2d::RefPtr<WyEngine::WyNode> chooser;  // the amount chooser while open
    WyEngine::WyEdit* amountEdit = nullptr;     // inside the chooser
    uint32_t chosenItemId = 0;
    bool isSave = true;
    int chosenAmount = 0;
};
