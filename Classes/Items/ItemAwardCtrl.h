// Seam of the award window (factory tag 4514, window tag 4977): the calls of the award message.
// The window itself comes with the award window's own work.
#pragma once
#include <string>

#include "Items/RecordingWindow.h"

class WyDataTransStream;

class ItemAwardCtrl : public RecordingWindow {
public:
    enum : int { kWindowTag = 4977 };

    ItemAwardCtrl() : RecordingWindow(kWindowTag) {}

    bool initTreasureBox(WyDataTransStream*, uint32_t itemId) {
        record("initTreasureBox " + std::to_string(itemId));
        return RecordingWindow::init();
    }
    bool initGiftBox(WyDataTransStream*, uint32_t itemId) {
        record("initGiftBox " + std::to_string(itemId));
        return RecordingWindow::init();
    }
    void setBtnInvisible() { record("setBtnInvisible"); }
    void showResult(int result) { record("showResult " + std::to_string(result)); }
};
