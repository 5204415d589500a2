/*
 * Creates table cells and finds a cell's table by casting its parent, which gives null when the
 * parent is no table.
 */
#include "Game/src/WyTableCell.h"

#include "Game/src/WyTable.h"

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyTableCell)

WyTableCell* WyTableCell::cell() {
    WyTableCell* c = new WyTableCell();
    c->autorelease();
    return c->init() ? c : nullptr;
}

WyTableCell::WyTableCell() = default;

WyTableCell::~WyTableCell() = default;

WyTable* WyTableCell::boundForTable() const { return dynamic_cast<WyTable*>(getParent()); }

}  // namespace WyEngine
