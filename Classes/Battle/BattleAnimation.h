// Seam of the battle animation store: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class BattleAnimation : public scene2d::Ref {
public:
    static BattleAnimation* _singleton;
    static BattleAnimation* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    BattleAnimation();
    ~BattleAnimation() override;
};
