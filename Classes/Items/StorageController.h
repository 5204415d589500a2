// Seam of the storage window (tag 4900): the three calls the item control makes. The window itself
// comes with the storage window's own work.
#pragma once
#include <string>

#include "Items/RecordingWindow.h"

class StorageController : public RecordingWindow {
public:
    enum : int { kWindowTag = 4900 };

    StorageController() : RecordingWindow(kWindowTag) {}

    void loadStorageItems() { record("loadStorageItems"); }
    void refreshStorageItems() { record("refreshStorageItems"); }
    void setStorageCapacity(int capacity) { record("setStorageCapacity " + std::to_string(capacity)); }
};
