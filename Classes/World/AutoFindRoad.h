// Seam of the route follower: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set) and the check the hero's walk end makes,
// which writes one log line until routes are followed.
#pragma once
#include "World/GameSingleton.h"

class AutoFindRoad : public GameSingleton<AutoFindRoad> {
public:
    // Called at every end of a hero walk.
    virtual void destroyCurRoad();
};
