// Seam of the equipment appearance of roles: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class SetEquipmentCtrl : public scene2d::Ref {
public:
    static SetEquipmentCtrl* _singleton;
    static SetEquipmentCtrl* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    SetEquipmentCtrl();
    ~SetEquipmentCtrl() override;
};
