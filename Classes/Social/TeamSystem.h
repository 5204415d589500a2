// Seam of the team system: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set), the refusal switch the stored settings
// set, and the calls the map and the game scene make, each recorded ("setUserBlood 1001 50").
#pragma once
#include "World/CallRecord.h"
#include "World/GameSingleton.h"

class TeamSystem : public GameSingleton<TeamSystem> {
public:
    // Team invitations are refused while set.
    bool autoRefuse = false;

    // A member's life and mana as the attribute message gives them.
    virtual void setUserBlood(int roleId, int value);
    virtual void setUserMaxBlood(int roleId, int value);
    virtual void setUserMana(int roleId, int value);
    virtual void setUserMaxMana(int roleId, int value);
    virtual void showTeamWindow(int page);

    const CallRecord& record() const { return m_record; }

private:
    void note(const char* call, int a, int b);

    CallRecord m_record;
};
