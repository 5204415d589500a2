/*
 * Keeps tables side by side as pages, using the tag both as page index and as factor for the x
 * position. Adding and removing therefore have to keep the tags running from 0 without gaps, and
 * the content size has to follow the number of pages.
 */
#include "Game/src/WyTableBox.h"

#include "Game/src/WyTable.h"

using scene2d::Point;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyTableBox)

WyTableBox* WyTableBox::boxWithWidthHeight(unsigned width, unsigned height) {
    WyTableBox* box = new WyTableBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

WyTableBox::WyTableBox() = default;

WyTableBox::~WyTableBox() = default;

bool WyTableBox::initWithWidthHeight(unsigned width, unsigned height) {
    if (!WyPageScrollBox::initWithWidthHeight(width, height)) return false;
    setScrollVertical(false);
    return true;
}

void WyTableBox::addTable(WyTable* table) {
    if (!table) return;
    // The count before adding is the new index: with two pages 320 wide present, the table gets
    // tag 2 and x 640.
    const int tag = getPageCount();
    const float w = float(getWidth()), h = float(getHeight());
    table->setTag(tag);
    table->setPosition(Point(float(tag) * w, 0));
    addChild(table);
    setContentSize(Size(float(tag + 1) * w, h));
}

WyTable* WyTableBox::getTableByIndex(unsigned index) { return dynamic_cast<WyTable*>(getChildByTag(int(index))); }

void WyTableBox::removeTableByIndex(unsigned index) {
    WyNode* found = getChildByTag(int(index));
    if (!found) return;
    // Read before the removal, which may destroy the table.
    const int tag = found->getTag();
    getContentNode()->removeChild(found, true);
    const int left = getPageCount();
    if (left == 0) return;
    const float w = float(getWidth());
    setContentSize(Size(float(left) * w, float(getHeight())));
    for (scene2d::Node* child : getChildren()->snapshot()) {
        // Closes the gap: after page 1 of four goes, tags 2 and 3 become 1 and 2, each one width
        // further left.
        if (child->getTag() <= tag) continue;
        child->setTag(child->getTag() - 1);
        child->setPosition(Point(child->getPosition().x - w, child->getPosition().y));
    }
}

void WyTableBox::removeTable(WyTable* table) {
    // The pointer check keeps a table from another box from removing the page here that shares its
    // tag.
    if (table && getChildByTag(table->getTag()) == table) removeTableByIndex(unsigned(table->getTag()));
}

void WyTableBox::removeAllTables() {
    removeAllChildrenWithCleanup(true);
    setContentSize(Size(float(getWidth()), float(getHeight())));
}

}  // namespace WyEngine
