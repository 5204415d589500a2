// Seam of the friends system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class FriendSystem : public scene2d::Ref {
public:
    static FriendSystem* _singleton;
    static FriendSystem* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    FriendSystem();
    ~FriendSystem() override;
    // Runs on every initialization, also on an instance that already existed.
    bool init();
};
