// Seam of the owner of the item lists: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class ItemCtrl : public scene2d::Ref {
public:
    static ItemCtrl* _singleton;
    static ItemCtrl* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    ItemCtrl();
    ~ItemCtrl() override;
};
