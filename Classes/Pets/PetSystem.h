// Seam of the pet system: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set) and the calls the map makes, each
// recorded ("onMsgAddPet"); the pet lists come with the pet system's own work.
#pragma once
#include "World/CallRecord.h"
#include "World/GameSingleton.h"

class WyDataTransStream;

class PetSystem : public GameSingleton<PetSystem> {
public:
    // Message 1127 actions 1 and 50 with the rest of their stream.
    virtual void onMsgAddPet(WyDataTransStream* stream);
    virtual void onMsgLookface(WyDataTransStream* stream);
    virtual void refresh();
    // The hero's walking pet put back on a loaded map.
    virtual void showPet();

    const CallRecord& record() const { return m_record; }

private:
    CallRecord m_record;
};
