// A grid of cells with a height per row and a width per column. Row 0 is the top row; each cell
// stands at its bottom-left corner. The grid is rebuilt by reflashData: cells that still fit keep
// their contents, cells that no longer fit go and missing ones appear empty.
#pragma once
#include <vector>

#include "Game/src/WyDragNode.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WyTableCell;

class WyTable : public WyDragNode {
    WY_DECLARE_RUNTIME_CLASS(WyTable)

public:
    // Autoreleased and initialised; null when init fails.
    static WyTable* table();

    WyTable();
    ~WyTable() override;

    // Stored only; nothing is rebuilt until reflashData.
    virtual unsigned getNumberOfRows() const { return m_nRows; }
    virtual void setNumberOfRows(unsigned rows) { m_nRows = rows; }
    virtual unsigned getNumberOfColumns() const { return m_nColumns; }
    virtual void setNumberOfColumns(unsigned columns) { m_nColumns = columns; }

    // Value first, index second. Nothing for an index out of range; otherwise the list is first
    // brought to exactly the number of rows (columns).
    void setHeightForRow(unsigned height, unsigned row);
    void setWidthForColumn(unsigned width, unsigned column);
    // 0 for an index out of range.
    unsigned getHeightForRow(unsigned row) const;
    unsigned getWidthForColumn(unsigned column) const;
    // The sums of the whole lists (entries left from a larger count too, until the next set).
    unsigned getRowsHeight() const;
    unsigned getColumnsWidth() const;
    unsigned getRowHeightCount() const { return unsigned(m_rowHeights.size()); }
    unsigned getColumnWidthCount() const { return unsigned(m_columnWidths.size()); }

    // The cell's bottom-left corner; (0, 0) out of range.
    scene2d::Point getPositionForCell(unsigned row, unsigned column) const;
    // From the current cells; null out of range or before the first refresh.
    WyTableCell* cellForRowAndColumn(unsigned row, unsigned column) const;
    // The first child cell with this row and column, or null.
    WyTableCell* getCellFromChildren(unsigned row, unsigned column);

    void reflashData();

private:
    unsigned m_nRows = 0;
    unsigned m_nColumns = 0;
    std::vector<unsigned> m_rowHeights;
    std::vector<unsigned> m_columnWidths;
    scene2d::RefPtr<scene2d::Array> m_pCells;
};

}  // namespace WyEngine
