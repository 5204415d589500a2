// The trade window (tag 1002): the player's bag grid, the own offer of items and money, the
// partner's offer, and the lock, confirm and cancel buttons. Offer cells carry item ids; the own
// offer keeps copies of the offered items.
#pragma once
#include <cstdint>

#include "Game/src/WyDragNode.h"
#include "Game/src/WyWindowController.h"
#include "Items/BagNode.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemInfoUI.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyButton;
class WyTableBox;
class WyNode;
}  // namespace WyEngine
struct __stLockObjList__;

class BusinessController : public WyEngine::WyWindowController, public BagNodeDelegate, public ItemInfoUIDelegate {
public:
    enum : int {
        kWindowTag = 1002,
        kLockButton = 2,
        kConfirmButton = 3,
        kCancelButton = 4,
        kPutInLabel = 6,
        kMoneyEdit = 7,
        kMoneyButton = 9,
        kGridHolder = 10,
        kOwnOffer = 12,
        kPartnerOffer = 13,
        kHintLabel = 31,
        kOwnMoneyLabel = 45,
        kPartnerMoneyLabel = 46,
        kGridPages = 5,
        kOfferNode = 1,   // in a cell button: the item (drag node or image)
        kNameLabel = 2,   // in a cell button: the item's name
        kOfferIcon = 11,  // in the drag node: the icon
        kLockOverlayZ = 100,
        kInfoWindowTag = 3350,
        kInfoRetag = 1011,
        kMaxTradeMoney = 200000000,
    };
    static constexpr const char* kFrameImage = "img/item_frame.png";
    static constexpr const char* kFrameSelectImage = "img/item_frame_select.png";

    ~BusinessController() override;
    // False without the hero's user info or window file 1002.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;
    void onPopBegan() override;

    void initItemBusinessBag(WyEngine::WyNode* window);
    void reFlushBagScreen(const char* path);
    // The cell button of an index of a box; null when its page does not exist.
    WyEngine::WyButton* getItemBagCellBtn(WyEngine::WyTableBox* box, int index) const;
    // The offered item a cell holds, looked up by id among the offered copies.
    ItemEx* getItemFromWyButton(WyEngine::WyButton* button) const;
    void addItemNodeToWyButton(ItemEx* item, WyEngine::WyButton* button, bool dragEnabled);

    void onBagNodeDragToPosition(ItemEx* item, const scene2d::Point& point) override;
    void onBagNodeTouch(WyEngine::WyButton* button, ItemEx* item, int index) override;
    void onMenuBtnClick(ItemEx* item, int index, WyString text) override;
    void onMenuBtnClick(uint32_t typeId, int index, WyString text) override;

    void onAddBtn(ItemEx* item);
    void onDelLockBagItemClicked(uint32_t itemId);
    void operateOwnerItem(scene2d::Node* button);
    void operateOtherPlayerItem(scene2d::Node* button);
    void onBusinessLockBtnClicked(scene2d::Node* button);
    void onBusinessSureBtnClicked(scene2d::Node* button);
    void onBusinessCancelBtnClicked(scene2d::Node* button);
    void onMoneyInputSureBtnClicked(scene2d::Node* button);
    // The partner's offer into the free partner cells; items beyond them are dropped.
    void showPartnerOffer(const __stLockObjList__& offer);
    // Sub-code 5 heard: the partner confirmed.
    void showPartnerConfirmed();
    static void closeWindow(int tag);

    const ItemList& getOfferItems() const { return offerItems; }
    bool isLocked() const { return locked; }
    int32_t getOfferMoney() const { return m_nOfferMoney; }
    BagNode* getBagGrid() const { return bagGrid.get(); }
    WyEngine::WyTableBox* box(int tag) const;
    WyEngine::WyNode* node(int tag) const;

private:
    void putIntoOffer(ItemEx* item);
    void openInfo(ItemEx* item, uint32_t itemId, const char* entryKey);
    void titleButton(int tag, const char* key);
    int cellCount(WyEngine::WyTableBox* box) const;
    static uint32_t offeredId(WyEngine::WyButton* button, bool& has);

    ItemList offerItems;  // copies, owned
    bool locked = false;
    int32_t m_nOfferMoney = 0;
    scene2d::RefPtr<BagNode> bagGrid;
};
