// The item picker (tag 3040): a bag grid of the items to choose from, handing the item the player
// chooses to whoever opened it. One grid is shared by every picker; the item control lets it go.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"
#include "Items/BagNode.h"
#include "Items/ItemCtrl.h"
#include "World/StringList.h"
#include "scene2d/RefPtr.h"

class TempBagDelegate {
public:
    virtual void onTempBagItemChoose(ItemEx* item);
    virtual void onTempBagFunctionBtnTouch(ItemEx* item, scene2d::Node* button);

protected:
    ~TempBagDelegate() = default;
};

class TempBag : public WyEngine::WyWindowController, public BagNodeDelegate, public StringListDelegate {
public:
    enum : int {
        kWindowTag = 3040,
        kChoose = 0,  // the pop-up's entries
        kView = 1,
        kGridX = 10,  // where the shared grid stands in the window
        kGridY = 10,
    };
    // The picker's grid, shared by every opening; ItemCtrl lets it go.
    static scene2d::RefPtr<BagNode> s_bagNode;

    ~TempBag() override;

    // Loads file 3040 and shows the items in the shared grid (by list order or by grid index);
    // false without the file or the grid. Titles only count for the grid's first making.
    bool init(int pages, const char* rightTitle, const char* leftTitle, bool hideMoneyButton, const ItemList& items,
              bool byOrder);
    using WyEngine::WyWindowController::init;

    virtual TempBagDelegate* getTempBagDelegate() const { return m_pDelegate; }
    virtual void setTempBagDelegate(TempBagDelegate* delegate) { m_pDelegate = delegate; }
    void setDelegate(TempBagDelegate* delegate) { setTempBagDelegate(delegate); }
    TempBagDelegate* getDelegate() const { return m_pDelegate; }
    // An opener going away: forgotten when it is the delegate, and the picker closes.
    void clearTempBagDelegate(TempBagDelegate* owner);

    // The item touched last, looked up now; null before a touch or once it has gone.
    ItemEx* getSelectedItem() const;

    void onBagNodeDragToPosition(ItemEx* item, const scene2d::Point& point) override;
    void onBagNodeTouch(WyEngine::WyButton* button, ItemEx* item, int index) override;
    void onFuntionRightBtnClick(scene2d::Node* node) override;
    void onStringListSelected(StringList* list, int index, const char* text) override;
    void onBagNodeTouchSel(int index) override;
    void onFuntionLeftBtnClick(scene2d::Node* node) override;
    void cleanup() override;

private:
    void close();

    TempBagDelegate* m_pDelegate = nullptr;  // not owned
    uint32_t m_nSelectedItemId = 0;
    bool m_bHasSelection = false;
};
