// Seams of the three pet windows whose material amounts follow every bag change: evolution (4027),
// batch remodel (1015) and the evolution part of 4027 (1016). The windows come with their own work.
#pragma once
#include "Items/RecordingWindow.h"

class PetEvolutionUI : public RecordingWindow {
public:
    enum : int { kWindowTag = 4027 };
    PetEvolutionUI() : RecordingWindow(kWindowTag) {}
    void refreshMaterialAmount() { record("refreshMaterialAmount"); }
};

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
};
