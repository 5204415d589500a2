/*
 * Turns stored row heights and column widths into a grid of child cells. The setters only record
 * numbers; reflashData prunes, creates, sizes and places the cells and lists them row by row in
 * m_pCells, where cellForRowAndColumn finds them by index. Set the counts first, then heights and
 * widths, then call reflashData, because a height or width for an index beyond the current count
 * is ignored.
 */
#include "Game/src/WyTable.h"

#include <numeric>

#include "Game/src/WyTableCell.h"
#include "WyDetectLog.h"

using scene2d::Point;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyTable)

namespace {
const char* const kTracePath = "Classes/Game/src/WyTable";

unsigned sum(const std::vector<unsigned>& values) { return std::accumulate(values.begin(), values.end(), 0u); }
}  // namespace

WyTable* WyTable::table() {
    WyTable* t = new WyTable();
    t->autorelease();
    return t->init() ? t : nullptr;
}

WyTable::WyTable() : m_pCells(scene2d::Array::create(4)) {}

WyTable::~WyTable() = default;

void WyTable::setHeightForRow(unsigned height, unsigned row) {
    if (row >= m_nRows) return;
    // Pads new rows with height 0 and drops heights left over from a larger row count.
    m_rowHeights.resize(m_nRows, 0);
    m_rowHeights[row] = height;
}

void WyTable::setWidthForColumn(unsigned width, unsigned column) {
    if (column >= m_nColumns) return;
    m_columnWidths.resize(m_nColumns, 0);
    m_columnWidths[column] = width;
}

unsigned WyTable::getHeightForRow(unsigned row) const {
    return row < m_nRows && row < m_rowHeights.size() ? m_rowHeights[row] : 0;
}

unsigned WyTable::getWidthForColumn(unsigned column) const {
    return column < m_nColumns && column < m_columnWidths.size() ? m_columnWidths[column] : 0;
}

unsigned WyTable::getRowsHeight() const { return sum(m_rowHeights); }

unsigned WyTable::getColumnsWidth() const { return sum(m_columnWidths); }

Point WyTable::getPositionForCell(unsigned row, unsigned column) const {
    if (row >= m_nRows || column >= m_nColumns) return Point(0, 0);
    unsigned x = 0, above = 0;
    for (unsigned j = 0; j < column; ++j) x += getWidthForColumn(j);
    // Includes the row itself, since y counts up from the bottom: with heights 20 and 30 and a
    // content height of 50, row 0 stands at 30 and row 1 at 0.
    for (unsigned i = 0; i <= row; ++i) above += getHeightForRow(i);
    return Point(float(x), getContentSize().height - float(above));
}

WyTableCell* WyTable::cellForRowAndColumn(unsigned row, unsigned column) const {
    if (row >= m_nRows || column >= m_nColumns) return nullptr;
    // Row by row, the order in which reflashData fills the array: with 3 columns, row 2 column 1
    // is index 7. The product is 64 bits wide so that large counts cannot wrap into a valid index.
    const unsigned long long index = 1ull * row * m_nColumns + column;
    if (index >= unsigned(m_pCells->count())) return nullptr;
    return static_cast<WyTableCell*>(m_pCells->at(int(index)));
}

WyTableCell* WyTable::getCellFromChildren(unsigned row, unsigned column) {
    for (scene2d::Node* child : *getChildren()) {
        auto* cell = dynamic_cast<WyTableCell*>(child);
        if (cell && cell->getRowIndex() == row && cell->getColumnIndex() == column) return cell;
    }
    return nullptr;
}

void WyTable::reflashData() {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 157);
    // Over a copy, so a removal does not skip the child after it.
    for (scene2d::Node* child : getChildren()->snapshot()) {
        auto* cell = dynamic_cast<WyTableCell*>(child);
        // Compares the exact class, so a child of a class derived from WyTableCell is not pruned
        // here.
        if (!cell || cell->getRuntimeClass() != &WyTableCell::classWyTableCell) continue;
        if (cell->getRowIndex() >= m_nRows || cell->getColumnIndex() >= m_nColumns) removeChild(cell, true);
    }
    m_pCells->clear();
    // Must come before the cells are placed, because getPositionForCell measures down from the
    // content height.
    setContentSize(Size(float(getColumnsWidth()), float(getRowsHeight())));
    for (unsigned i = 0; i < m_nRows; ++i) {
        for (unsigned j = 0; j < m_nColumns; ++j) {
            // A cell found here keeps its contents; below it only gets a new size and position.
            WyTableCell* cell = getCellFromChildren(i, j);
            if (!cell) {
                cell = new WyTableCell();
                cell->init();
                cell->setTag(int(j + i * m_nColumns));
                cell->setRowIndex(i);
                cell->setColumnIndex(j);
                WyNode::addChild(cell);
                // The child list holds the only reference now.
                cell->release();
            }
            cell->setContentSize(Size(float(getWidthForColumn(j)), float(getHeightForRow(i))));
            cell->setPosition(getPositionForCell(i, j));
            m_pCells->add(cell);
        }
    }
}

}  // namespace WyEngine
