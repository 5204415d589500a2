// Seam of the pet system: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set), the roster of the hero's pets that
// 1127 action 1 fills, and the calls the map makes, each recorded ("onMsgAddPet"); the pet windows
// and the pet protocol come with the pet system's own work.
#pragma once
#include <vector>

#include "World/CallRecord.h"
#include "World/GameSingleton.h"
#include "scene2d/RefPtr.h"

class Pet;
class WyDataTransStream;

class PetSystem : public GameSingleton<PetSystem> {
public:
    PetSystem();
    ~PetSystem() override;

    // Message 1127 actions 1 and 50 with the rest of their stream. Action 1 adds a pet of the
    // hero's to its list (a mount to the mounts) or updates the one it names.
    virtual void onMsgAddPet(WyDataTransStream* stream);
    virtual void onMsgLookface(WyDataTransStream* stream);
    virtual void refresh();
    // The hero's walking pet put back on a loaded map.
    virtual void showPet();
    // The pet list window; recorded until the pet windows come.
    virtual void showPetListWnd();

    // The pet at that place of the pet list (mounts not counted), null out of range.
    Pet* getPetByIndex(int index) const;
    Pet* getPetById(int id) const;
    int getEudemonVecSize() const { return static_cast<int>(m_pets.size()); }
    Pet* getHorseByIndex(int index) const;

    const CallRecord& record() const { return m_record; }

private:
    std::vector<scene2d::RefPtr<Pet>> m_pets;
    std::vector<scene2d::RefPtr<Pet>> m_horses;
    CallRecord m_record;
};
