// Seam of the item view (tag 3250): the detail it is opened or refilled with. The window itself
// comes with the item view's own work.
#pragma once
#include <string>

#include "Items/ItemRecords.h"
#include "Items/RecordingWindow.h"

class ItemView : public RecordingWindow {
public:
    enum : int { kWindowTag = 3250 };

    ItemView() : RecordingWindow(kWindowTag) {}

    bool init(const _ITEMDETAILINFO_& detail, int kind) {
        if (!RecordingWindow::init()) return false;
        record("init " + line(detail, kind));
        return true;
    }
    using RecordingWindow::init;
    void updateWndData(const _ITEMDETAILINFO_& detail, int kind) { record("updateWndData " + line(detail, kind)); }

private:
    static std::string line(const _ITEMDETAILINFO_& d, int kind) {
        return std::string(d.title.getData()) + " " + std::to_string(d.detailId) + " " + std::to_string(d.iconId) +
               " " + d.text1.getData() + " " + d.text2.getData() + " kind " + std::to_string(kind);
    }
};
