// The calendar windows the hub hands its answers to; the bounty and escort windows are seams the
// window factory makes none of yet, so their answers are read and dropped.
#pragma once
#include "Game/src/WyWindowController.h"
#include "Quests/EventDetailUI.h"
#include "Quests/EventUI.h"

class WyDataTransStream;
struct _stBountyTaskList_;
struct _stTaskView_;

// The bounty missions (window 4025).
class BountyMissionUI : public WyEngine::WyWindowController {
public:
    virtual void createTaskWnd(const _stBountyTaskList_&) {}
    virtual void onView(const _stTaskView_&) {}
};

// The escort window (4400); pushed only when init takes the answer.
class EscortUiController : public WyEngine::WyWindowController {
public:
    using WyEngine::WyWindowController::init;
    virtual bool init(WyDataTransStream*) { return false; }
    virtual void reFushEscortObj(WyDataTransStream*) {}
};
