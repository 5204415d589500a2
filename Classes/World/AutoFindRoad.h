// Seam of the route follower: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class AutoFindRoad : public scene2d::Ref {
public:
    static AutoFindRoad* _singleton;
    static AutoFindRoad* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    AutoFindRoad();
    ~AutoFindRoad() override;
};
