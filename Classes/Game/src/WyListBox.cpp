/*
 * Stacks rows downwards in a scroll box and turns taps into selections. The item array, the child
 * nodes, the row positions and the tags are changed together, so that an index, a tag and a place
 * in the stack agree. A touch runs from touchesBegan, which notes where the content stood, through
 * touchesMoved, which rules out a tap once the content has moved too far, to touchesEnded, which
 * looks for the row under the finger and passes it to select.
 */
#include "Game/src/WyListBox.h"

#include <cmath>

#include "scene2d/Touch.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyListBox)

void WyListBoxDelegate::onListBoxItemSelected(WyListBox*, WyNode*, unsigned) {}

void WyListBoxDelegate::onListBoxItemUnSelected(WyListBox*, WyNode*, unsigned) {}

void WyListBoxDelegate::onListBoxScrollToEnd(WyListBox*) {}

WyListBox* WyListBox::boxWithWidthHeight(unsigned width, unsigned height) {
    WyListBox* box = new WyListBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

// The array exists from construction on, because itemCount reads it without a null check.
WyListBox::WyListBox() : m_pItems(scene2d::Array::create()) {}

WyListBox::~WyListBox() = default;

bool WyListBox::initWithWidthHeight(unsigned width, unsigned height) {
    if (!WyScrollBox::initWithWidthHeight(width, height)) return false;
    setScrollHorizontal(false);
    return true;
}

WyNode* WyListBox::itemAt(unsigned index) const {
    return index < itemCount() ? static_cast<WyNode*>(m_pItems->at(int(index))) : nullptr;
}

void WyListBox::addItem(WyNode* item) { insertItemAtIndex(item, itemCount()); }

void WyListBox::insertItemAtIndex(WyNode* item, unsigned index) {
    // A row another tree holds stays there; one the box cannot hold (itself, an ancestor) is not
    // kept as a row either, or the box would hold itself.
    if (!item || index > itemCount() || item->getParent()) return;
    addChild(item);
    if (!item->getParent()) return;
    item->setAnchorPoint(Point(0, 1));
    // Each row hangs from the bottom edge of the one before. In a box 200 high, rows of 30 and 40
    // put the tops of the first three rows at y 200, 170 and 130.
    if (index == 0) {
        item->setPosition(Point(0, float(getHeight())));
    } else {
        WyNode* before = itemAt(index - 1);
        item->setPosition(Point(0, before->getPosition().y - before->getContentSize().height));
    }
    item->setTag(int(index));
    m_pItems->insert(item, int(index));
    const float height = item->getContentSize().height;
    // The new row is already in the array, so the rows it displaced start at index + 1. They move
    // down by its height and their tags rise by one.
    for (unsigned i = index + 1; i < itemCount(); ++i) {
        WyNode* later = itemAt(i);
        later->setPosition(Point(later->getPosition().x, later->getPosition().y - height));
        later->setTag(later->getTag() + 1);
    }
    resetContentSize();
}

void WyListBox::removeItemAtIndex(unsigned index) {
    if (index >= itemCount()) return;
    // Keeps the row alive until both the node tree and the array have let go of it.
    scene2d::RefPtr<WyNode> item(itemAt(index));
    const float height = item->getContentSize().height;
    // Runs while the array is still unchanged, so the rows to close up start at index + 1.
    for (unsigned i = index + 1; i < itemCount(); ++i) {
        WyNode* later = itemAt(i);
        later->setPosition(Point(later->getPosition().x, later->getPosition().y + height));
        later->setTag(later->getTag() - 1);
    }
    if (item.get() == m_pSelectedItem) m_pSelectedItem = nullptr;
    removeChild(item.get(), true);
    m_pItems->removeAt(int(index));
    resetContentSize();
}

void WyListBox::removeItem(WyNode* item) {
    if (!item) return;
    const int index = m_pItems->indexOf(item);
    if (index >= 0) removeItemAtIndex(unsigned(index));
}

void WyListBox::removeAllItems() {
    m_pItems->clear();
    removeAllChildrenWithCleanup(true);
    m_pSelectedItem = nullptr;
}

void WyListBox::resetContentSize() {
    const float w = float(getWidth()), h = float(getHeight());
    if (itemCount() == 0) {
        setContentSize(Size(w, h));
        return;
    }
    WyNode* last = itemAt(itemCount() - 1);
    // The lower edge of the last row; below 0 it lies outside the viewport. With a height of 200
    // and rows adding up to 260 it is -60, which gives an extent of 260.
    const float bottom = last->getPosition().y - last->getContentSize().height;
    if (bottom < 0) setContentSize(Size(w, std::fabs(bottom) + h));
}

void WyListBox::touchesBegan(scene2d::TouchSet* touches) {
    WyScrollBox::touchesBegan(touches);
    // A touch the scroll box does not track arms nothing.
    if (!isTouching()) return;
    m_bTapCandidate = true;
    m_bScrollToEndArmed = true;
    m_pressContentPosition = getContentNode()->getPosition();
}

void WyListBox::touchesMoved(scene2d::TouchSet* touches) {
    WyScrollBox::touchesMoved(touches);
    if (!isTouching()) return;
    const Point& now = getContentNode()->getPosition();
    // Measures how far the content moved, not the finger. The flag is not set again during the
    // touch, so dragging back does not turn a scroll into a tap.
    if (std::fabs(now.x - m_pressContentPosition.x) > kTapSlop ||
        std::fabs(now.y - m_pressContentPosition.y) > kTapSlop) {
        m_bTapCandidate = false;
    }
    // With a box 200 high and content of 260 this fires once the offset passes 80. It is disarmed
    // before the handlers run, so further moves of the same touch do not ask again.
    if (m_bScrollToEndArmed && getOffset().y + float(getHeight()) > getContentSize().height + kScrollToEndPull) {
        m_bScrollToEndArmed = false;
        // The handlers may close the window holding the list.
        scene2d::RefPtr<WyListBox> hold(this);
        m_scrollToEnd.runScript(getTag());
        if (m_pDelegate) m_pDelegate->onListBoxScrollToEnd(this);
    }
}

void WyListBox::touchesEnded(scene2d::TouchSet* touches) {
    if (!isTouching() || !m_bTapCandidate || itemCount() == 0) {
        WyScrollBox::touchesEnded(touches);
        return;
    }
    if (!touches || touches->empty()) return;
    const Point p = touchToNodeSpace(touches->first());
    const float contentY = getContentNode()->getPosition().y;
    const float width = float(getWidth());
    for (unsigned i = 0; i < itemCount(); ++i) {
        WyNode* item = itemAt(i);
        const float height = item->getContentSize().height;
        // A row's position is its top edge, so its height is subtracted to get the lower one, and
        // contentY adds the scroll. A row at 170, 30 high, with the content at 20 covers y 160 to
        // 190. The full box width counts, so a narrow row can be tapped beside its content.
        if (Rect(0, item->getPosition().y - height + contentY, width, height).containsPoint(p)) {
            select(item, i);
            return;
        }
    }
}

void WyListBox::select(WyNode* item, unsigned index) {
    scene2d::RefPtr<WyListBox> hold(this);
    scene2d::RefPtr<WyNode> keep(item);
    if (m_pSelectedItem) {
        scene2d::RefPtr<WyNode> old(m_pSelectedItem);
        // Looked up afresh, because rows inserted or removed since the selection may have shifted
        // it.
        const int found = m_pItems->indexOf(old.get());
        const unsigned oldIndex = found >= 0 ? unsigned(found) : 0;
        // During these calls getSelectedItem still returns the old row. Tapping the selected row
        // again reports it as unselected and then as selected.
        if (m_pDelegate) m_pDelegate->onListBoxItemUnSelected(this, old.get(), oldIndex);
        m_unselected.runScript(getTag(), old->getTag(), int(oldIndex));
    }
    m_pSelectedItem = item;
    if (m_pDelegate) m_pDelegate->onListBoxItemSelected(this, item, index);
    m_selected.runScript(getTag(), item->getTag(), int(index));
}

}  // namespace WyEngine
