#include "Update/NoticeUpdate.h"

#include "Game/src/TraceLog.h"

bool NoticeUpdate::init() { return true; }

void NoticeUpdate::buildwindow() { wyLog("NoticeUpdate: buildwindow"); }
