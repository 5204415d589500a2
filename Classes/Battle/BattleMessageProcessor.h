// Seam of the battle message processor: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class BattleMessageProcessor : public scene2d::Ref {
public:
    static BattleMessageProcessor* _singleton;
    static BattleMessageProcessor* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    BattleMessageProcessor();
    ~BattleMessageProcessor() override;
};
