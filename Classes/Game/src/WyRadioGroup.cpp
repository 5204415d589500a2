/*
 * Keeps one of several radio buttons selected and reports each change as a pair of old and new
 * index. The group is the delegate of its buttons: a button's onSelect calls back into the group,
 * which clears the others, tells its own delegate and script, and last stores the new index.
 * Adding a button or selecting by index takes this same path, so both are reported like any other
 * change.
 */
#include "Game/src/WyRadioGroup.h"

#include <algorithm>

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyRadioGroup)

namespace {
// Above whatever else a script puts into the group.
constexpr int kButtonZ = 100;
}  // namespace

WyRadioGroup* WyRadioGroup::group() {
    WyRadioGroup* g = new WyRadioGroup();
    g->autorelease();
    return g->init() ? g : nullptr;
}

WyRadioGroup::WyRadioGroup() = default;

// Buttons hold the group as a plain pointer. One that has since been given another delegate is
// left alone.
WyRadioGroup::~WyRadioGroup() {
    // A button that outlives the group (held elsewhere) must not report to it.
    for (auto& button : m_buttons)
        if (button->getDelegate() == this) button->setDelegate(nullptr);
}

// The index operations below rely on this range check and simply skip a null result.
WyRadioButton* WyRadioGroup::getButton(int index) const {
    if (index < 0 || index >= getButtonCount()) return nullptr;
    return m_buttons[static_cast<size_t>(index)].get();
}

void WyRadioGroup::onRadioButtonSelected(WyNode* node) {
    if (!node) return;
    scene2d::RefPtr<WyRadioGroup> hold(this);
    int index = 0;
    for (int i = 0; i < getButtonCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].get() == node) {
            index = i;
            break;
        }
    }
    // The others are cleared with setSelect, not onSelect: onSelect(false) would come back through
    // onRadioButtonUnSelected and select them again.
    for (auto& button : m_buttons)
        if (button.get() != node) button->setSelect(false);
    // With button 0 selected before and 2 now, the delegate hears unselected 0 and then selected
    // 2; the script gets (tag, 0, 1) and (tag, 2, 0).
    const int previous = m_nSelectedIndex;
    if (m_pDelegate) {
        m_pDelegate->onRadioGroupItemUnSelected(this, previous);
        m_pDelegate->onRadioGroupItemSelected(this, index);
    }
    m_event.runScript(getTag(), previous, static_cast<int>(LuaRadioGroupItemUnselected));
    m_event.runScript(getTag(), index, static_cast<int>(LuaRadioGroupItemSelected));
    // Stored last, so during the callbacks getReportedIndex still gives the old index.
    m_nSelectedIndex = index;
}

void WyRadioGroup::onRadioButtonUnSelected(WyNode* node) {
    // Only a radio button can be selected again.
    if (!node || !node->isKindOfClass(&WyRadioButton::classWyRadioButton)) return;
    // Going through onSelect also repeats the report: unselecting button 1 while it is the current
    // one sends unselected 1 and then selected 1.
    static_cast<WyRadioButton*>(node)->onSelect(true);
}

void WyRadioGroup::setRowAndColumnCount(int rows, int columns) {
    const int width = cellWidth(), height = cellHeight();
    m_nRows = rows;
    m_nColumns = columns;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            WyRadioButton* button = WyRadioButton::button();
            if (!button) continue;
            button->setContentSize(scene2d::Size(static_cast<float>(width), static_cast<float>(height)));
            button->setAnchorPoint(scene2d::Point(0, 0));
            // Rows count down from the top: with 2 rows of height 30 the first sits at y = 60 and
            // the second at 30, so the lowest row starts one cell above 0.
            button->setPosition(scene2d::Point(static_cast<float>(c * width), static_cast<float>((rows - r) * height)));
            addRadioButton(button);
        }
    }
}

void WyRadioGroup::setRowWidthAncColumnHeight(int width, int height) {
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            // Finds a button by its place in the list, row by row: with 3 columns, row 1 and
            // column 2 is index 5. This fits only while the grid's buttons stand first in the
            // list.
            WyRadioButton* button = getButton(c + m_nColumns * r);
            if (button) {
                button->setPosition(
                    scene2d::Point(static_cast<float>(c * width), static_cast<float>((m_nRows - r) * height)));
            }
        }
    }
    // A stored 0 means that later grids use the default cell size again.
    m_nCellWidth = width;
    m_nCellHeight = height;
}

void WyRadioGroup::addRadioButton(WyRadioButton* button) {
    if (!button) return;
    // The delegate and the list entry must be in place before onSelect, because the callback looks
    // the button up in the list to find its index; a button not yet there would be reported as 0.
    button->setDelegate(this);
    addChild(button, kButtonZ);
    m_buttons.emplace_back(button);
    button->onSelect(true);
}

void WyRadioGroup::removeRadioButton(WyRadioButton* button) {
    if (!button) return;
    // Keeps the button alive while the node tree and the list both let go of it.
    scene2d::RefPtr<WyRadioButton> keep(button);
    removeChild(button, true);
    auto it = std::find_if(m_buttons.begin(), m_buttons.end(), [button](const auto& b) { return b.get() == button; });
    if (it != m_buttons.end()) m_buttons.erase(it);
}

void WyRadioGroup::setSelectIndex(int index) {
    // Selecting the button that is already current is reported again as well.
    if (WyRadioButton* button = getButton(index)) button->onSelect(true);
}

void WyRadioGroup::setDescribe(int index, const char* text, const char* fontName, float size) {
    setDescribe(index, text, fontName, size, scene2d::Color4B(255, 255, 255, 255));
}

void WyRadioGroup::setDescribe(int index, const char* text, const char* fontName, float size,
                               const scene2d::Color4B& colour) {
    if (WyRadioButton* button = getButton(index)) button->setDescribe(text, fontName, size, colour);
}

void WyRadioGroup::setItemVisible(int index, bool visible) {
    if (WyRadioButton* button = getButton(index)) button->setIsVisible(visible);
}

void WyRadioGroup::setRadioBtnPostions(int index, int x, int y) {
    if (WyRadioButton* button = getButton(index))
        button->setPosition(scene2d::Point(static_cast<float>(x), static_cast<float>(y)));
}

WyString WyRadioGroup::getDescirbe(int index) const {
    if (WyRadioButton* button = getButton(index)) return button->getDescribe();
    return WyString(" ");
}

// Asks the buttons themselves, so inside a change callback it already gives the new index, unlike
// getReportedIndex. After the selected button is removed it gives the button count until another
// is selected.
int WyRadioGroup::getSelectIndex() const {
    for (int i = 0; i < getButtonCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)]->isSelect()) return i;
    return getButtonCount();
}

void WyRadioGroup::luaSetSelectorOnEvent(int handler) { m_event.setScriptHandler(handler); }

}  // namespace WyEngine
