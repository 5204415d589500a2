#include "World/AutoFindRoad.h"

#include "Game/src/TraceLog.h"

void AutoFindRoad::destroyCurRoad() { wyLog("AutoFindRoad: destroyCurRoad"); }
