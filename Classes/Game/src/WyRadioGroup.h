// A grid of radio buttons of which one is selected. A change of selection goes to the group's
// delegate (the old index unselected, then the new one selected) and then to a script handler with
// (tag, index, LuaRadioGroupItemUnselected or LuaRadioGroupItemSelected).
#pragma once
#include <vector>

#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyRadioButton.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

// What a radio group's script handler receives after its tag and the index.
enum EnumLuaRadioGroupEvent {
    LuaRadioGroupItemSelected = 0,
    LuaRadioGroupItemUnselected = 1,
};

class WyRadioGroup;

class WyRadioGroupDelegate {
public:
    virtual ~WyRadioGroupDelegate() = default;
    virtual void onRadioGroupItemSelected(WyRadioGroup*, int) {}
    virtual void onRadioGroupItemUnSelected(WyRadioGroup*, int) {}
};

class WyRadioGroup : public WyNode, public WyRadioButtonDelegate {
    WY_DECLARE_RUNTIME_CLASS(WyRadioGroup)

public:
    // A cell is this wide and high while no size of its own is set.
    static constexpr int kDefaultCellWidth = 50;
    static constexpr int kDefaultCellHeight = 30;

    static WyRadioGroup* group();

    WyRadioGroup();
    ~WyRadioGroup() override;

    virtual WyRadioGroupDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(WyRadioGroupDelegate* delegate) { m_pDelegate = delegate; }
    // A null node does nothing; a node outside the group counts as index 0.
    void onRadioButtonSelected(WyNode* node) override;
    // Selects the same button again, so the group never ends without a selection.
    void onRadioButtonUnSelected(WyNode* node) override;

    // Adds rows x columns new buttons, row by row, the first row highest; the last one ends selected.
    void setRowAndColumnCount(int rows, int columns);
    // Moves the grid's buttons to cells of this size and keeps the size for later grids.
    void setRowWidthAncColumnHeight(int width, int height);
    // The button joins the group (z 100) and becomes the selected one; null does nothing.
    void addRadioButton(WyRadioButton* button);
    // Leaves the selected index as it is; null does nothing.
    void removeRadioButton(WyRadioButton* button);

    // Index operations: an index outside the buttons does nothing.
    void setSelectIndex(int index);
    void setDescribe(int index, const char* text, const char* fontName, float size);
    void setDescribe(int index, const char* text, const char* fontName, float size, const scene2d::Color4B& colour);
    void setItemVisible(int index, bool visible);
    void setRadioBtnPostions(int index, int x, int y);
    // The button's description, " " outside the buttons.
    WyString getDescirbe(int index) const;
    // The first selected button's index, the number of buttons when none is.
    int getSelectIndex() const;

    // Takes over the reference (0 = none) and releases the one held before.
    void luaSetSelectorOnEvent(int handler);
    int getEventHandler() const { return m_event.getScriptHandler(); }

    int getButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // Null outside the buttons.
    WyRadioButton* getButton(int index) const;
    // The index as last reported.
    int getReportedIndex() const { return m_nSelectedIndex; }
    int getRows() const { return m_nRows; }
    int getColumns() const { return m_nColumns; }

private:
    int cellWidth() const { return m_nCellWidth ? m_nCellWidth : kDefaultCellWidth; }
    int cellHeight() const { return m_nCellHeight ? m_nCellHeight : kDefaultCellHeight; }

    WyRadioGroupDelegate* m_pDelegate = nullptr;
    std::vector<scene2d::RefPtr<WyRadioButton>> m_buttons;
    int m_nSelectedIndex = 0;
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    WyHandler m_event;
};

}  // namespace WyEngine
