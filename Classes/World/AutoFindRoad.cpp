#include "World/AutoFindRoad.h"

#include "Game/src/TraceLog.h"

void AutoFindRoad::note(const char* call) {
    wyLog("AutoFindRoad: %s", call);
    m_record.note(call);
}

void AutoFindRoad::destroyCurRoad() { note("destroyCurRoad"); }

bool AutoFindRoad::isFindRoading() { return false; }

void AutoFindRoad::destroyAllRoad() { note("destroyAllRoad"); }

void AutoFindRoad::autoFindRoadCtrl() { note("autoFindRoadCtrl"); }

void AutoFindRoad::clearNpcFindRoad() { note("clearNpcFindRoad"); }

void AutoFindRoad::interruptFindRoad() { note("interruptFindRoad"); }

void AutoFindRoad::reStartFindRoad() { note("reStartFindRoad"); }

void AutoFindRoad::loadNpcFindRoadInfo() { note("loadNpcFindRoadInfo"); }
