// Seam of player trade: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class Business : public scene2d::Ref {
public:
    static Business* _singleton;
    static Business* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    Business();
    ~Business() override;
};
