// Seams of the activity, bounty and escort windows the hub hands its answers to. The window
// factory makes none of them yet, so their answers are read and dropped.
#pragma once
#include "Game/src/WyWindowController.h"

class WyDataTransStream;
struct _stBountyTaskList_;
struct _stTaskView_;

// The activity list (window 2800).
class EventUI : public WyEngine::WyWindowController {
public:
    virtual void loadEvent(WyDataTransStream*) {}
};

// The details of one activity (window 2450); pushed only when init takes the answer.
class EventDetailUI : public WyEngine::WyWindowController {
public:
    using WyEngine::WyWindowController::init;
    virtual bool init(WyDataTransStream*) { return false; }
};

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
