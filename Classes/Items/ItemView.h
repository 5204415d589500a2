// The item view (tag 3250): the detail the server sends for an item detail query, with a button
// asking for the gem information when the detail is a gem's. A new answer refills the open view.
#pragma once
#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "Items/ItemRecords.h"

class ItemView : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 3250,
        kTitleLabel = 3,
        kIconNode = 2,
        kGemButton = 15,  // carries the detail id; shown for gems only
        kText = 4,
        kIcon = 1,  // the icon in the icon node
        kGemKind = 8,
    };

    // Loads file 3250 and fills it; false when the file is missing.
    bool init(const _ITEMDETAILINFO_& detail, int kind);
    using WyEngine::WyWindowController::init;
    // Fills the item view on the current scene's stack; nothing when none is open.
    static void updateWndData(const _ITEMDETAILINFO_& detail, int kind);
    void onClickPreciouStoneInfoBtn(scene2d::Node* button);

private:
    void fill(const _ITEMDETAILINFO_& detail, int kind);
    WyEngine::WyNode* node(int tag) const;
};
