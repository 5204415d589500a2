// Seam of the skill-study window: its tag and the page choice the shortcut gate makes. The window
// comes with the skill windows' own work.
#pragma once
#include "Game/src/WyWindowController.h"

class SkillStudyUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kTag = 4022,  // the window's tag and definition file
    };
    virtual void setMultipageSelect(unsigned page);
};
