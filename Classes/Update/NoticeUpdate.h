// Seam of the edition notices: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "World/GameSingleton.h"

class NoticeUpdate : public GameSingleton<NoticeUpdate> {
public:
    // Runs on every initialization, also on an instance that already existed.
    bool init();
    // Shows the waiting edition notices on a loaded map; writes one log line until they are built.
    virtual void buildwindow();
};
