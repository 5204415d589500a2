// Seam of the skill detail window: its tag and what the skill system hands it. The window comes
// with the skill windows' own work.
#pragma once
#include "Game/src/WyWindowController.h"

class WyDataTransStream;

class SkillDetailUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kTag = 4044,
    };
    using WyEngine::WyWindowController::init;
    // Reads one skill's details; false when nothing may be shown.
    virtual bool init(WyDataTransStream* stream);
    // The preview of the skill at its highest level.
    virtual void showPreViewMaxLevInfo(WyDataTransStream* stream);
};
