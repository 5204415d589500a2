// Seam of the store control: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class StoreCtrl : public scene2d::Ref {
public:
    static StoreCtrl* _singleton;
    static StoreCtrl* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    StoreCtrl();
    ~StoreCtrl() override;
    // Runs on every initialization, also on an instance that already existed.
    bool init();
};
