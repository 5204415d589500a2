// A page scroll box whose pages are tables, one per page, swiped horizontally. Table i is the
// content's child with tag i, standing at i x the viewport width.
#pragma once
#include "Game/src/WyPageScrollBox.h"

namespace WyEngine {

class WyTable;

class WyTableBox : public WyPageScrollBox {
    WY_DECLARE_RUNTIME_CLASS(WyTableBox)

public:
    // Autoreleased and initialised; null when initWithWidthHeight fails.
    static WyTableBox* boxWithWidthHeight(unsigned width, unsigned height);

    WyTableBox();
    ~WyTableBox() override;

    // The page scroll box's initialisation; table boxes page horizontally only.
    bool initWithWidthHeight(unsigned width, unsigned height) override;

    // The table becomes the next page. A null table adds nothing.
    void addTable(WyTable* table);
    WyTable* getTableByIndex(unsigned index);
    // Later tables move one page to the left and take tag - 1; the page-shown flags stay.
    void removeTableByIndex(unsigned index);
    void removeTable(WyTable* table);
    void removeAllTables();
};

}  // namespace WyEngine
