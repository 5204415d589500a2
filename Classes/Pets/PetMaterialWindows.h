// The three pet windows whose material amounts follow every bag change: the cultivation window
// (4027), and the seams of batch remodel (1015) and the evolution part of 4027 (1016), whose
// windows come with their own work.
#pragma once
#include <cstdint>
#include <string>

#include "Items/RecordingWindow.h"
#include "Pets/PetEvolutionUI.h"

class WyDataTransStream;

class PetBatchWashPulpController : public RecordingWindow {
public:
    enum : int { kWindowTag = 1015 };
    PetBatchWashPulpController() : RecordingWindow(kWindowTag) {}
    void refreshMaterialAmount() { record("refreshMaterialAmount"); }
};

class PetEvolution : public RecordingWindow {
public:
    enum : int { kWindowTag = 1016 };
    PetEvolution() : RecordingWindow(kWindowTag) {}
    void refreshMaterialAmount() { record("refreshMaterialAmount"); }
    // The cultivation window opens it for its pet and hands it the answer 85.
    bool init(uint32_t petId) {
        record("init " + std::to_string(petId));
        return RecordingWindow::init();
    }
    using RecordingWindow::init;
    void loadEvolutionData(WyDataTransStream*) { record("loadEvolutionData"); }
};
