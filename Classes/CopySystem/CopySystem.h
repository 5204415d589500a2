// Seam of the dungeon copy system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class CopySystem : public scene2d::Ref {
public:
    static CopySystem* _singleton;
    static CopySystem* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    CopySystem();
    ~CopySystem() override;
};
