// Seam of the skill-study window: its tag, the page choice the shortcut gate makes and what the
// skill system hands it. The window comes with the skill windows' own work.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"

class WyDataTransStream;

class SkillStudyUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kTag = 4022,  // the window's tag and definition file
    };
    virtual void setMultipageSelect(unsigned page);
    // A page of the study list; pushes the window when it is not on the stack yet.
    virtual void showSkillList(WyDataTransStream* stream);
    // A skill was studied.
    virtual void updateStudySkill(int32_t magicId);
};
