// Seam of the pet system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class PetSystem : public scene2d::Ref {
public:
    static PetSystem* _singleton;
    static PetSystem* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    PetSystem();
    ~PetSystem() override;
};
