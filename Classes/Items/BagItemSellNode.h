// The bag window's sell list: ten slots showing the items chosen for sale, their total price and
// two buttons. It keeps item ids, never records, and reports every click to its delegate.
#pragma once
#include <cstdint>

#include "Game/src/WyNode.h"

struct ItemEx;

namespace WyEngine {
class WyButton;
class WyLabel;
class WyTableBox;
}  // namespace WyEngine

class BagItemSellNodeDelegate {
public:
    virtual void onLeftBtnClick(scene2d::Node* node);
    virtual void onRightBtnClick(scene2d::Node* node);
    // A slot showing an item was clicked.
    virtual void onItemNodeTouch(uint32_t itemId, int slot);

protected:
    ~BagItemSellNodeDelegate() = default;
};

class BagItemSellNode : public WyEngine::WyNode {
public:
    enum : int {
        kWindowFile = 3000,  // file 3000, element 1036
        kRoot = 1036,
        kSlotBox = 3,
        kLeftButton = 4,
        kRightButton = 5,
        kMoneyLabel = 8,
        kSlotButton = 101,
        kItemIcon = 1,  // an item shown in a slot
        kSlots = 10,
    };
    static constexpr float kTitleFontSize = 15;

    // Autoreleased and initialised; null when init fails.
    static BagItemSellNode* sellNode(const char* leftTitle, const char* rightTitle);
    // False without file 3000/1036, its two buttons or its money label.
    bool init(const char* leftTitle, const char* rightTitle);
    using WyEngine::WyNode::init;

    virtual BagItemSellNodeDelegate* getBagItemSellDelegate() const { return m_pDelegate; }
    virtual void setBagItemSellDelegate(BagItemSellNodeDelegate* delegate) { m_pDelegate = delegate; }

    void clearAndInitItemNode();
    WyEngine::WyButton* getItemBagCellBtn(int slot);
    void addItemNodeToWyButton(ItemEx* item, WyEngine::WyButton* button);
    void removeItemFromWyButton(WyEngine::WyButton* button);
    // The id of the item a slot shows, 0 for an empty slot.
    static uint32_t getItemFromBtn(WyEngine::WyButton* button);

    void onBtnClick(scene2d::Node* button);
    void onLeftBtnClick(scene2d::Node* node);
    void onRightBtnClick(scene2d::Node* node);

    WyEngine::WyTableBox* getTextBox() const { return m_pSlotBox; }
    WyEngine::WyLabel* getMoneyLab() const { return m_pMoneyLabel; }
    WyEngine::WyButton* getLeftButton() const { return m_pLeftButton; }
    WyEngine::WyButton* getRightButton() const { return m_pRightButton; }
    int64_t getTotalMoney() const { return totalMoney; }
    // The total shown in decimal.
    void setTotalMoney(int64_t money);

private:
    int64_t totalMoney = 0;
    BagItemSellNodeDelegate* m_pDelegate = nullptr;  // not owned
    // Children of the loaded file, which the node holds.
    WyEngine::WyNode* m_pRoot = nullptr;
    WyEngine::WyTableBox* m_pSlotBox = nullptr;
    WyEngine::WyLabel* m_pMoneyLabel = nullptr;
    WyEngine::WyButton* m_pLeftButton = nullptr;
    WyEngine::WyButton* m_pRightButton = nullptr;
};
