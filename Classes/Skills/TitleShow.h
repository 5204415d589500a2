// Seam of the title window: its tag and the list rebuild the skill system asks for. The window
// comes with the title window's own work.
#pragma once
#include "Game/src/WyWindowController.h"

class TitleShow : public WyEngine::WyWindowController {
public:
    enum : int {
        kTag = 4411,
    };
    // Shows the skill system's title list as received so far.
    virtual void buildTitleList();
};
