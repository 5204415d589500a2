// Seam of the society window (tag 2004): an empty window on the stack that records what the friend
// system asks of it ("refreshFriendInfo", "selectPage 1"); its lists and panels come with the
// window's own work.
#pragma once
#include "Items/RecordingWindow.h"

class FriendWindow : public RecordingWindow {
public:
    static constexpr int kWindowTag = 2004;

    FriendWindow() : RecordingWindow(kWindowTag) {}

    virtual void refreshFriendInfo() { record("refreshFriendInfo"); }
    virtual void refreshBlackInfo() { record("refreshBlackInfo"); }
    virtual void refreshTempInfo() { record("refreshTempInfo"); }
    // Selects a page of the multipage "1".
    virtual void selectPage(int page) { record("selectPage " + std::to_string(page)); }
};
