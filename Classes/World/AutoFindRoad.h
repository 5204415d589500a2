// Seam of the route follower: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set) and the calls the hero and the map make.
// Until routes are followed there is never a route: each call is recorded and writes one log line
// ("AutoFindRoad: destroyCurRoad").
#pragma once
#include "World/CallRecord.h"
#include "World/GameSingleton.h"

class AutoFindRoad : public GameSingleton<AutoFindRoad> {
public:
    // Called at every end of a hero walk.
    virtual void destroyCurRoad();
    // True while the hero walks a route; never, so far.
    virtual bool isFindRoading();
    virtual void destroyAllRoad();
    virtual void autoFindRoadCtrl();
    virtual void clearNpcFindRoad();
    virtual void interruptFindRoad();
    virtual void reStartFindRoad();
    // Fills the open NPC directory (4888).
    virtual void loadNpcFindRoadInfo();

    const CallRecord& record() const { return m_record; }

private:
    void note(const char* call);

    CallRecord m_record;
};
