// The dungeon copy system on message 1170. Made on first use, kept by the game singletons, purged
// by finalization.
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"

class CopySystem : public GameSingleton<CopySystem> {
public:
    enum : int { kMsgCopy = 1170, kMopUpCode = 9 };

    // Asks for the mop-up award of a copy ({i16 9, u32 id}), then shows the busy indicator.
    void requestMopUpCopyAward(uint32_t idCopy);
};
