// The paged grid of item cells that the bag, storage, picker and trade windows embed: items as
// icons in numbered cells over several pages, three function buttons titled by the owner, and the
// hero's money with a button to the money window. Everything the player does on it goes to one
// delegate; the grid sends nothing itself.
#pragma once
#include <cstdint>

#include "Game/src/WyDragNode.h"
#include "Game/src/WyNode.h"
#include "Items/ItemCtrl.h"

namespace WyEngine {
class WyButton;
class WyLabel;
class WyTableBox;
}  // namespace WyEngine

class BagNodeDelegate : public WyEngine::WyDragNodeDelegate {
public:
    // An item cell was dragged and let go at the point (UI-node coordinates).
    virtual void onBagNodeDragToPosition(ItemEx* item, const scene2d::Point& point);
    // An occupied cell was clicked.
    virtual void onBagNodeTouch(WyEngine::WyButton* button, ItemEx* item, int index);
    // An empty cell was clicked.
    virtual void onBagNodeTouchSel(int index);
    virtual void onFuntionLeftBtnClick(scene2d::Node* node);
    virtual void onFuntionRightBtnClick(scene2d::Node* node);
    virtual void onFuntionLeftMostBtnClick(scene2d::Node* node);

protected:
    ~BagNodeDelegate() = default;
};

// What an item cell carries as script content: the item's id and the ItemCtrl list it came from,
// looked up each time the cell is used.
struct BagCellItem {
    uint32_t itemId = 0;
    int32_t list = -1;  // ItemCtrl::ListKind
};

class BagNode : public WyEngine::WyNode, public WyEngine::WyDragNodeDelegate {
public:
    enum : int {
        kWindowFile = 100,    // the grid's window file
        kCellFile = 101,      // one cell button
        kItemCellFile = 102,  // one item cell (a drag node)
        kPageBox = 3,         // the paged table box
        kRightButton = 8,
        kMoneyLabel = 9,
        kEmoneyLabel = 10,
        kLeftButton = 21,
        kCouponLabel = 24,
        kMoneyInfoButton = 25,
        kLeftMostButton = 87,
        kCellButton = 101,  // the button inside each cell
        kItemCell = 1,      // the item cell inside a cell button
        kMoneyWindowTag = 1035,
        kGuideStep = 100,  // the tutorial step that points at the first item
        kGuideSide = 2,
    };
    static constexpr float kTitleFontSize = 15;
    static constexpr float kPlusFontSize = 12;
    static constexpr float kMoneyButtonWidth = 320;
    static constexpr float kMoneyButtonHeight = 35;

    // Autoreleased and initialised; null when init fails. Null titles count as empty.
    static BagNode* bagNode(int pages, const char* rightTitle, const char* leftTitle, const char* leftMostTitle,
                            bool hideMoneyButton);
    // The grids alive now.
    static int liveCount();

    BagNode();
    ~BagNode() override;

    // False when file 100 or one of its required nodes is missing, or its first page has no cell.
    bool init(int pages, const char* rightTitle, const char* leftTitle, const char* leftMostTitle,
              bool hideMoneyButton);
    using WyEngine::WyNode::init;

    virtual BagNodeDelegate* getBagDelegate() const { return m_pBagDelegate; }
    virtual void setBagDelegate(BagNodeDelegate* delegate) { m_pBagDelegate = delegate; }
    // Forgets the delegate only while it is `owner`: an owner going away calls it.
    void clearBagDelegate(BagNodeDelegate* owner);

    // Moves the grid under `parent` (a no-op when it is there): taken from its old window without
    // cleanup, so that window may go on animating out.
    void moveToParent(WyEngine::WyNode* parent);

    void loadBagItemEx(const ItemList& items, bool byOrder, bool dragEnabled, bool clearFirst);
    void clearAndInitItemNode();
    WyEngine::WyButton* getItemBagCellBtn(int index);
    // The item a cell button shows, looked up by its id now; null for an empty cell or a removed item.
    static ItemEx* getItemOfCellButton(WyEngine::WyButton* button);
    static ItemEx* getItemOfItemCell(WyEngine::WyNode* itemCell);
    // The cell index whose button contains the world point, or -1.
    int getItemExByPoint(const scene2d::Point& worldPoint);
    void addItemNodeToWyButton(ItemEx* item, WyEngine::WyButton* button, bool dragEnabled);
    void copyTable(int pages);
    void refreshMoney();

    int getCellsPerPage() const { return m_nRows * m_nColumns; }
    int getPageCount() const;
    WyEngine::WyTableBox* getPageBox() const { return m_pPageBox; }
    WyEngine::WyButton* getRightButton() const { return m_pRightButton; }
    WyEngine::WyButton* getLeftButton() const { return m_pLeftButton; }
    WyEngine::WyButton* getLeftMostButton() const { return m_pLeftMostButton; }
    WyEngine::WyButton* getMoneyInfoButton() const { return m_pMoneyInfoButton; }
    WyEngine::WyLabel* getMoneyLabel() const { return m_pMoneyLabel; }
    WyEngine::WyLabel* getEmoneyLabel() const { return m_pEmoneyLabel; }
    WyEngine::WyLabel* getCouponLabel() const { return m_pCouponLabel; }

    void onBtnClick(scene2d::Node* button);
    void onFuntionLeftBtnClick(scene2d::Node* node);
    void onFuntionRightBtnClick(scene2d::Node* node);
    void onFuntionLeftMostBtnClick(scene2d::Node* node);
    void onMoneyInfoBtnClick(scene2d::Node* node);

    void onNodeBeginDrag(WyEngine::WyDragNode* node) override;
    void onNodeEndDrag(WyEngine::WyDragNode* node, const scene2d::Point& drop) override;

private:
    BagNodeDelegate* m_pBagDelegate = nullptr;  // not owned
    // Children of the loaded file, which the grid holds.
    WyEngine::WyTableBox* m_pPageBox = nullptr;
    WyEngine::WyButton* m_pRightButton = nullptr;
    WyEngine::WyButton* m_pLeftButton = nullptr;
    WyEngine::WyButton* m_pLeftMostButton = nullptr;
    WyEngine::WyButton* m_pMoneyInfoButton = nullptr;
    WyEngine::WyLabel* m_pMoneyLabel = nullptr;
    WyEngine::WyLabel* m_pEmoneyLabel = nullptr;
    WyEngine::WyLabel* m_pCouponLabel = nullptr;
    int m_nRows = 0;
    int m_nColumns = 0;
};
