// Seam of equipment cultivation: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class EquipCultivationSystem : public scene2d::Ref {
public:
    static EquipCultivationSystem* _singleton;
    static EquipCultivationSystem* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    EquipCultivationSystem();
    ~EquipCultivationSystem() override;
};
