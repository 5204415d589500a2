// The vertical list of the toolkit: rows stacked from the top edge down inside a scroll box. A tap
// on a row selects it; pulling the list beyond its last row tells the owner to load more.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyScrollBox.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WyListBox;

// What a list tells its owner; every operation does nothing by default.
class WyListBoxDelegate {
public:
    virtual ~WyListBoxDelegate() = default;
    virtual void onListBoxItemSelected(WyListBox* box, WyNode* item, unsigned index);
    virtual void onListBoxItemUnSelected(WyListBox* box, WyNode* item, unsigned index);
    virtual void onListBoxScrollToEnd(WyListBox* box);
};

class WyListBox : public WyScrollBox {
    WY_DECLARE_RUNTIME_CLASS(WyListBox)

public:
    // A touch that moves the content further than this on either axis is a scroll, not a tap.
    static constexpr float kTapSlop = 10;
    // Pulled this far beyond the last row, the list asks for more rows (once per touch).
    static constexpr float kScrollToEndPull = 20;

    // Autoreleased and initialised; null when initWithWidthHeight fails.
    static WyListBox* boxWithWidthHeight(unsigned width, unsigned height);

    WyListBox();
    ~WyListBox() override;

    // The scroll box's initialisation; lists scroll vertically only.
    bool initWithWidthHeight(unsigned width, unsigned height) override;
    virtual WyListBoxDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(WyListBoxDelegate* delegate) { m_pDelegate = delegate; }

    scene2d::Array* getItems() const { return m_pItems.get(); }
    unsigned itemCount() const { return unsigned(m_pItems->count()); }
    WyNode* getSelectedItem() const { return m_pSelectedItem; }
    WyNode* itemAt(unsigned index) const;

    // Rows are anchored at their top-left corner, stacked downwards, tagged with their index.
    // A null item, an index beyond the count or an item not in the list does nothing.
    void addItem(WyNode* item);
    void insertItemAtIndex(WyNode* item, unsigned index);
    void removeItemAtIndex(unsigned index);
    void removeItem(WyNode* item);
    void removeAllItems();
    // The extent covers every row; with all rows in view it stays as it is.
    void resetContentSize();

    // Called with (list tag, item tag, index), (list tag, item tag, index) and (list tag).
    void luaSetSelectorOnItemSelected(int handler) { m_selected.setScriptHandler(handler); }
    void luaSetSelectorOnItemUnSelected(int handler) { m_unselected.setScriptHandler(handler); }
    void luaSetSelectorOnScrollToEnd(int handler) { m_scrollToEnd.setScriptHandler(handler); }
    int getItemSelectedHandler() const { return m_selected.getScriptHandler(); }
    int getItemUnSelectedHandler() const { return m_unselected.getScriptHandler(); }
    int getScrollToEndHandler() const { return m_scrollToEnd.getScriptHandler(); }

    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;

private:
    void select(WyNode* item, unsigned index);

    WyListBoxDelegate* m_pDelegate = nullptr;
    bool m_bTapCandidate = false;
    bool m_bScrollToEndArmed = false;
    WyNode* m_pSelectedItem = nullptr;  // one of the items
    scene2d::RefPtr<scene2d::Array> m_pItems;
    WyHandler m_selected;
    WyHandler m_unselected;
    WyHandler m_scrollToEnd;
    scene2d::Point m_pressContentPosition;
};

}  // namespace WyEngine
