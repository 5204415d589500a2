// Seam of the bag window (tag 3000): the shared bag grid and the equipment refresh the item
// control calls. The window itself comes with the bag window's own work.
#pragma once
#include "Items/BagNode.h"
#include "Items/RecordingWindow.h"
#include "scene2d/RefPtr.h"

class HeroBagController : public RecordingWindow, public BagNodeDelegate {
public:
    enum : int {
        kWindowTag = 3000,
        kGridPages = 5,
    };
    // The bag grid shared by every opening of the window; ItemCtrl lets it go.
    static scene2d::RefPtr<BagNode> s_bagNode;

    HeroBagController() : RecordingWindow(kWindowTag) {}
    ~HeroBagController() override;

    void loadHeroEquip() { record("loadHeroEquip"); }
};
