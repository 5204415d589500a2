// One cell of a table: a drag node that knows its row and column.
#pragma once
#include "Game/src/WyDragNode.h"

namespace WyEngine {

class WyTable;

class WyTableCell : public WyDragNode {
    WY_DECLARE_RUNTIME_CLASS(WyTableCell)

public:
    // Autoreleased and initialised; null when init fails.
    static WyTableCell* cell();

    WyTableCell();
    ~WyTableCell() override;

    virtual unsigned getRowIndex() const { return m_nRowIndex; }
    virtual void setRowIndex(unsigned row) { m_nRowIndex = row; }
    virtual unsigned getColumnIndex() const { return m_nColumnIndex; }
    virtual void setColumnIndex(unsigned column) { m_nColumnIndex = column; }

    // The table holding the cell, or null.
    WyTable* boundForTable() const;

private:
    unsigned m_nRowIndex = 0;
    unsigned m_nColumnIndex = 0;
};

}  // namespace WyEngine
