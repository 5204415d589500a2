// The calendar windows the hub hands its answers to; the escort window is a seam the window factory
// makes none of yet, so its answers are read and dropped.
#pragma once
#include "Game/src/WyWindowController.h"
#include "Quests/BountyMissionUI.h"
#include "Quests/EventDetailUI.h"
#include "Quests/EventUI.h"

class WyDataTransStream;

// The escort window (4400); pushed only when init takes the answer.
class EscortUiController : public WyEngine::WyWindowController {
public:
    using WyEngine::WyWindowController::init;
    virtual bool init(WyDataTransStream*) { return false; }
    virtual void reFushEscortObj(WyDataTransStream*) {}
};
