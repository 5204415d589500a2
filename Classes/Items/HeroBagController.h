// The bag window (tag 3000): the hero's figure with the equipped items around it, the shared bag
// grid, tabs to other hero windows, and the sell mode with its ten-slot sell list. Every change is
// a request; the window redraws from the server's answers through the item control.
#pragma once
#include <cstdint>
#include <map>

#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"
#include "Items/BagItemSellNode.h"
#include "Items/BagNode.h"
#include "Items/ItemInfoUI.h"
#include "scene2d/RefPtr.h"

class HeroBagController : public WyEngine::WyWindowController,
                          public BagNodeDelegate,
                          public ItemInfoUIDelegate,
                          public WyEngine::WyMultiPageDelegate,
                          public BagItemSellNodeDelegate,
                          public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kWindowTag = 3000,
        kGridPages = 5,
        kTabs = 1,            // node "1", the tab bar
        kGridHolder = 2,      // node "2"
        kFigure = 1,          // the role node in "1-103-1"
        kSlotHolder = 1,      // each equipment node's child holding the picture and the item cell
        kEquipCell = 1,       // the item cell in a holder
        kSellNodeTag = 1996,  // the sell list on the window
        kInfoWindowTag = 3350,
        kExplainFile = 1038,      // the "guan wu" explanation
        kTargetWindowTag = 1047,  // who an item is used on: the hero or a pet in battle
        kTargetRowFile = 101,
        kTargetList = 10,
        kSlots = 9,           // positions 1..9 are shown
        kFirstEquipNode = 2,  // equipment nodes "1-103-2".."1-103-14"
        kLastEquipNode = 14,
        kSellSlots = 10,
        kPlaceFigureDy = 20,
    };
    static constexpr const char* kPanelPath = "1-103";
    static constexpr const char* kTidyButtonPath = "100-8";
    static constexpr const char* kCellBackground = "img/ItemNullBg.png";
    static constexpr const char* kCellSelected = "img/ItemNullSelect.png";
    static constexpr float kPlusFontSize = 15;

    // The bag grid shared by every opening of the window; ItemCtrl lets it go.
    static scene2d::RefPtr<BagNode> s_bagNode;
    // The node number of an equipment position 1..9, 0 for any other.
    static int equipNodeOfPosition(int position);

    HeroBagController() = default;
    ~HeroBagController() override;

    // False without file 3000 or its nodes "1-103-1", "2" and "1".
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;
    void onPopBegan() override;

    void loadHeroEquip();
    void clearHeroEquipNode();
    // Ends the sell marks.
    void refresh();
    void createShowInfoMenu(ItemEx* item);
    void createShowInfoForSell(ItemEx* item);
    // The target window 1047 for an item used on the hero or a pet.
    void createInfoListMenu(ItemEx* item);
    void showItemGuide();

    // Sell mode.
    void clearAndInitSellNode();
    void sellItemEx(ItemEx* item);
    bool isSelling(ItemEx* item);
    // The item's sell price from the store's rates, in 64 bits.
    static int64_t getDiscountMoney(const ItemEx* item);
    void sendSellItemInfo();
    static void sendSellItemInfo(uint32_t itemId, int16_t amount);

    // Button handlers.
    void onEquipBtnClick(scene2d::Node* node);
    void onSellClick(scene2d::Node* node);
    void onRaityItemDropClikced(scene2d::Node* node);

    // The grid.
    void onBagNodeDragToPosition(ItemEx* item, const scene2d::Point& point) override;
    void onBagNodeTouch(WyEngine::WyButton* button, ItemEx* item, int index) override;
    void onBagNodeTouchSel(int index) override;
    void onNodeBeginDrag(WyEngine::WyDragNode* node) override;
    void onNodeEndDrag(WyEngine::WyDragNode* node, const scene2d::Point& point) override;
    void onFuntionLeftBtnClick(scene2d::Node* node) override;
    void onFuntionRightBtnClick(scene2d::Node* node) override;
    void onFuntionLeftMostBtnClick(scene2d::Node* node) override;
    // The item info window.
    void onMenuBtnClick(ItemEx* item, int index, WyString text) override;
    using ItemInfoUIDelegate::onMenuBtnClick;
    // The tabs.
    void onPageSelected(WyEngine::WyMultiPage* page, int index) override;
    // The sell list.
    void onLeftBtnClick(scene2d::Node* node) override;
    void onRightBtnClick(scene2d::Node* node) override;
    void onItemNodeTouch(uint32_t itemId, int slot) override;
    // The target window's list: uses the item on the chosen row, then closes the window.
    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* row, unsigned index) override;

    bool getIsSellMode() const { return isSellMode; }
    BagItemSellNode* getSellNode() const { return sellNode; }
    uint32_t getMoveSourceItemId() const { return moveSourceItemId; }
    // Sell slot -> the bag cell, the item's id and the price it added.
    struct SellEntry {
        int cellIndex = -1;
        uint32_t itemId = 0;
        int64_t price = 0;
    };
    const std::map<int, SellEntry>& getSellSlots() const { return sellSlots; }

private:
    WyEngine::WyNode* node(const char* path) const;
    WyEngine::WyNode* equipNode(int number) const;
    void placeSlotPictures();
    void askFirst(ItemEx* item, const char* key, scene2d::NodeFn onSure);
    void removeSellEntry(int slot);
    // Drops the sell entries whose item left the bag.
    void dropGoneSellEntries();
    void endSellMode(bool sell);
    void setCellBackground(int cellIndex, const char* image);
    void showTidyButtonAndPanel(bool visible);
    ItemEx* bagItem(uint32_t itemId) const;
    WyEngine::WyNode* targetRow(const WyString& name, int32_t id) const;
    WyEngine::WyListBox* openTargetList() const;

    uint32_t moveSourceItemId = 0;
    BagItemSellNode* sellNode = nullptr;  // a child of the window while sell mode is on
    bool isSellMode = false;
    std::map<int, SellEntry> sellSlots;
    int selectedSellSlot = -1;
};
